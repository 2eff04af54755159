// A scratch folder for the tests of the text and file units that write files, with byte-exact
// reads and writes that bypass the code under test.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "../../platform/scratch_folder.h"

namespace text_test {

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class TextFileTest : public ::testing::Test {
 protected:
  // A path in the scratch folder, removed with everything in it when the test ends.
  std::string Path(const std::string& name) const { return scratch_.path() + name; }

  platform_test::ScratchFolder scratch_;
};

}  // namespace text_test
