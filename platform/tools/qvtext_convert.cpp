// qvtext_convert: converts a text file between the code pages the system meets, with the
// platform's conversion (text_convert.h), so that fixtures kept as UTF-8 can be turned into the
// GBK or BIG5 files the system reads.
//
//   qvtext_convert <from code page> <to code page> INPUT OUTPUT
//
// Code pages by number: 936 (GBK), 950 (BIG5), 1252, 65001 (UTF-8), 1200 (UTF-16LE). A character
// the target cannot hold or an invalid sequence of the source is refused rather than replaced.
// Exit status: 0 done, 1 failed, 2 usage.
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "qvplatform/file_system.h"
#include "qvplatform/text_convert.h"

namespace {

int Usage() {
  std::fputs("usage: qvtext_convert <from code page> <to code page> INPUT OUTPUT\n", stderr);
  return 2;
}

bool ParseCodePage(std::string_view text, uint32_t* codePage) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *codePage);
  return error == std::errc() && end == text.data() + text.size() &&
         platform::IsSupportedCodePage(*codePage) && *codePage != platform::kCodePageAcp;
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "qvtext_convert: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) return Usage();
  uint32_t from = 0, to = 0;
  if (!ParseCodePage(argv[1], &from) || !ParseCodePage(argv[2], &to)) return Usage();
  platform::FileSystem& fs = platform::DefaultFileSystem();
  std::string text;
  if (platform::FsStatus s = fs.ReadFile(argv[3], &text); !s.ok()) return Fail(s.error());
  platform::ConversionReport report;
  const std::string converted = platform::ConvertText(text, from, to, {}, &report);
  if (report.invalid_input) return Fail(std::string(argv[3]) + " holds an invalid sequence");
  if (report.used_default_char) {
    return Fail(std::string(argv[3]) + " holds a character code page " + argv[2] + " cannot hold");
  }
  if (platform::FsStatus s = fs.WriteFile(argv[4], converted); !s.ok()) return Fail(s.error());
  return 0;
}
