#include "framework/common/library_texts.h"

#include <array>
#include <string_view>

namespace {

// A known text: its fixed beginning and end, and the id of its message. A text with something
// between the two has it as the message's value %1; a message without %1 takes no value, so its
// text must be the beginning and end alone.
struct LibraryText {
  std::string_view begins;
  std::string_view ends;
  const char* id;
  bool takesValue;
};

constexpr std::array<LibraryText, 6> kLibraryTexts{{
    {"QVCrypt: the PIN is wrong", "", "QVFR042", false},
    {"QVCrypt: no key is inserted (no key store in ", ")", "QVFR043", true},
    {"QVCrypt: the key is not open: InitFSE with the PIN comes first", "", "QVFR044", false},
    {"QVCrypt: the host's certificate chain is not trusted: ", "", "QVFR045", true},
    {"QVCrypt: no bank root certificate is configured (setting ", "", "QVFR046", true},
    {"QVCrypt: the stream is damaged or was written with another key", "", "QVFR047", false},
}};

}  // namespace

std::string LibraryMessageOf(const std::string& text) {
  const std::string_view view(text);
  for (const LibraryText& known : kLibraryTexts) {
    if (view.size() < known.begins.size() + known.ends.size() ||
        view.substr(0, known.begins.size()) != known.begins ||
        view.substr(view.size() - known.ends.size()) != known.ends) {
      continue;
    }
    const std::string_view value =
        view.substr(known.begins.size(), view.size() - known.begins.size() - known.ends.size());
    if (!known.takesValue) {
      if (value.empty()) return known.id;
      continue;
    }
    return std::string(known.id) + "  ;" + std::string(value);
  }
  return std::string();
}
