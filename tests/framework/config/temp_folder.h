// A temporary folder for the file tests of the configuration formats, removed with its content:
// the platform tests' scratch folder, with helpers to name, write and read its files.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

#include "../../platform/scratch_folder.h"

class TempFolder : public platform_test::ScratchFolder {
 public:
  std::string File(const std::string& name) const { return path() + name; }

  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};
