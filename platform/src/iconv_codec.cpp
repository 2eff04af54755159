// The 8-bit code pages through glibc's iconv tables. An iconv descriptor keeps conversion state
// and may not be used by two threads at once, so each thread opens its own descriptors on first
// use and closes them when it ends. The code points cross as UTF-32LE.
#include <errno.h>
#include <iconv.h>

#include <cstring>
#include <string>
#include <vector>

#include "qvplatform/log.h"
#include "text_codec.h"

namespace platform::detail {
namespace {

constexpr const char* kUtf32 = "UTF-32LE";
const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);

// The descriptors of one thread, keyed by (from, to) converter names.
class ThreadIconvDescriptors {
 public:
  ThreadIconvDescriptors() = default;
  ThreadIconvDescriptors(const ThreadIconvDescriptors&) = delete;
  ThreadIconvDescriptors& operator=(const ThreadIconvDescriptors&) = delete;
  ~ThreadIconvDescriptors() {
    for (const Entry& entry : entries_) {
      if (entry.descriptor != kNoDescriptor) iconv_close(entry.descriptor);
    }
  }

  // The descriptor, reset to its initial state; kNoDescriptor when iconv lacks the converter
  // (logged once per thread and pair).
  iconv_t Get(const char* from, const char* to) {
    for (const Entry& entry : entries_) {
      if (std::strcmp(entry.from, from) == 0 && std::strcmp(entry.to, to) == 0) {
        if (entry.descriptor != kNoDescriptor)
          iconv(entry.descriptor, nullptr, nullptr, nullptr, nullptr);
        return entry.descriptor;
      }
    }
    const iconv_t descriptor = iconv_open(to, from);
    if (descriptor == kNoDescriptor) {
      LogError(std::string("iconv cannot convert from ") + from + " to " + to);
    }
    entries_.push_back({from, to, descriptor});
    return descriptor;
  }

 private:
  struct Entry {
    const char* from;
    const char* to;
    iconv_t descriptor;
  };
  std::vector<Entry> entries_;
};

ThreadIconvDescriptors& Descriptors() {
  thread_local ThreadIconvDescriptors descriptors;
  return descriptors;
}

// How many bytes an invalid sequence at text[0] spans (see text_convert.h): a lead byte with a
// byte of the trail range is one character of two bytes; anything else is one byte.
size_t InvalidSequenceLength(std::string_view text, const CodePageInfo& info) {
  if (info.kind != CodecKind::kDoubleByte || text.size() < 2) return 1;
  const unsigned char lead = static_cast<unsigned char>(text[0]);
  const unsigned char trail = static_cast<unsigned char>(text[1]);
  if (lead >= info.lead_min && lead <= info.lead_max && info.is_trail(trail)) return 2;
  return 1;
}

}  // namespace

std::u32string DecodeWithIconv(std::string_view text, const CodePageInfo& info,
                               ConversionReport& report) {
  std::u32string out;
  const iconv_t descriptor = Descriptors().Get(info.iconv_name, kUtf32);
  if (descriptor == kNoDescriptor) {
    report.unsupported_code_page = true;
    return out;
  }
  // Every byte gives at most one code point, and a replacement stands for at least one byte.
  out.resize(text.size());
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* out_start = reinterpret_cast<char*>(out.data());
  char* out_next = out_start;
  size_t out_left = out.size() * sizeof(char32_t);
  while (in_left > 0) {
    if (iconv(descriptor, &in, &in_left, &out_next, &out_left) != static_cast<size_t>(-1)) break;
    if (errno != EILSEQ && errno != EINVAL) {
      LogError(std::string("iconv failed decoding ") + info.iconv_name);
      report.unsupported_code_page = true;
      return {};
    }
    // EILSEQ: an invalid sequence at `in`; EINVAL: a sequence cut short by the end of the text.
    const size_t skip = InvalidSequenceLength(std::string_view(in, in_left), info);
    const char32_t replacement = kReplacementChar;
    std::memcpy(out_next, &replacement, sizeof replacement);
    out_next += sizeof replacement;
    out_left -= sizeof replacement;
    in += skip;
    in_left -= skip;
    report.invalid_input = true;
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(static_cast<size_t>(out_next - out_start) / sizeof(char32_t));
  return out;
}

std::string EncodeWithIconv(std::u32string_view code_points, const CodePageInfo& info,
                            std::string_view default_char, ConversionReport& report) {
  std::string out;
  const iconv_t descriptor = Descriptors().Get(kUtf32, info.iconv_name);
  if (descriptor == kNoDescriptor) {
    report.unsupported_code_page = true;
    return out;
  }
  out.resize(code_points.size() * 2 + 16);
  char* in = const_cast<char*>(reinterpret_cast<const char*>(code_points.data()));
  size_t in_left = code_points.size() * sizeof(char32_t);
  size_t used = 0;
  while (in_left > 0) {
    char* out_next = out.data() + used;
    size_t out_left = out.size() - used;
    const size_t result = iconv(descriptor, &in, &in_left, &out_next, &out_left);
    used = static_cast<size_t>(out_next - out.data());
    if (result != static_cast<size_t>(-1)) break;
    if (errno == E2BIG) {
      out.resize(out.size() * 2);
      continue;
    }
    if (errno != EILSEQ) {
      LogError(std::string("iconv failed encoding ") + info.iconv_name);
      report.unsupported_code_page = true;
      return {};
    }
    // A character the code page cannot hold: one default character per UTF-16 unit, as
    // WideCharToMultiByte gives.
    char32_t unmappable;
    std::memcpy(&unmappable, in, sizeof unmappable);
    const size_t copies = unmappable >= 0x10000 ? 2 : 1;
    out.resize(used);
    for (size_t i = 0; i < copies; ++i) out.append(default_char);
    out.resize(out.size() + (in_left / sizeof(char32_t)) * 2 + 16);
    in += sizeof(char32_t);
    in_left -= sizeof(char32_t);
    used += copies * default_char.size();
    report.used_default_char = true;
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
  }
  out.resize(used);
  return out;
}

}  // namespace platform::detail
