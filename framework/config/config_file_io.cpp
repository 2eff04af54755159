#include "config/config_file_io.h"

#include <cstdio>
#include <memory>

namespace config_file_io {
namespace {

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

}  // namespace

bool ReadWholeFile(const std::string& path, bool createWhenMissing, std::string& content) {
  FileHandle file(std::fopen(path.c_str(), createWhenMissing ? "a+b" : "rb"));
  if (!file) return false;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return false;
  const long length = std::ftell(file.get());
  if (length < 0 || std::fseek(file.get(), 0, SEEK_SET) != 0) return false;
  std::string bytes(static_cast<size_t>(length), '\0');
  const size_t read = bytes.empty() ? 0 : std::fread(bytes.data(), 1, bytes.size(), file.get());
  if (read != bytes.size()) return false;
  content.swap(bytes);
  return true;
}

bool WriteWholeFile(const std::string& path, const std::string& text) {
  std::FILE* raw = std::fopen(path.c_str(), "wb");
  if (raw == nullptr) return false;
  const size_t written = text.empty() ? 0 : std::fwrite(text.data(), 1, text.size(), raw);
  const bool closed = std::fclose(raw) == 0;
  return written == text.size() && closed;
}

std::string TextUpToNul(const std::string& bytes) {
  const size_t nul = bytes.find('\0');
  return nul == std::string::npos ? bytes : bytes.substr(0, nul);
}

}  // namespace config_file_io
