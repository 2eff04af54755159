// The text encodings of request and response packets: the code the request reader reports for a
// request's declared encoding, and the conversions that bring a request's names and values into
// the system's code page and a response's back into the request's encoding.
//
// Encoding codes: 0 GBK or GB2312, 1 BIG5, 2 UTF-8 (also when no encoding is declared).
//
// Every conversion works on one name or value at a time and on its whole length (a zero byte is
// an ordinary character), so that no separator or markup around it can be swallowed by a broken
// double-byte character. Stateless and thread-safe.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/config/qv_ini_plus.h"
#include "framework/text/short_bytes.h"
#include "framework/types/qv_string.h"
#include "qvplatform/text_convert.h"

inline constexpr int kPacketEncodingGbk = 0;
inline constexpr int kPacketEncodingBig5 = 1;
inline constexpr int kPacketEncodingUtf8 = 2;

// The code of a declared encoding value: upper-cased and stripped of blanks at both ends, "GBK" and
// "GB2312" give 0, "BIG5" 1, "UTF-8" or the empty value 2. False, code untouched, for any other
// value; normalized receives the upper-cased, stripped value in every case.
bool PacketEncodingCode(const std::string& declared, int& code, std::string& normalized);

// One text converter, chosen once per packet.
using PacketTextConverter = std::string (*)(const std::string& text);

// The conversion that brings request text of the given encoding into the system's text: GBK text on
// a system whose language is traditional Chinese becomes BIG5 (GBToBig5), BIG5 text on any other
// system becomes GBK (Big5ToGB), UTF-8 text becomes the active ANSI code page. Null when the text
// stays as it is.
PacketTextConverter RequestTextConverter(int encoding);

// The conversion of a response's names and values: with utf8 (layout "2" of a UTF-8 request) the
// active ANSI code page to UTF-8; otherwise GBToBig5 for a BIG5 request on a system whose language
// is not traditional Chinese, Big5ToGB for any other request on a system whose language is. Null
// when the text stays as it is.
PacketTextConverter ResponseTextConverter(bool big5, bool utf8);

// RequestTextConverter(encoding) and ResponseTextConverter(big5, utf8) in the direct form of
// platform::DirectTranscoder, where they are the conversion between UTF-8 and the active ANSI code
// page and that form serves it; not ready otherwise (the converter is then used).
platform::DirectTranscoder RequestTranscoder(int encoding);
platform::DirectTranscoder ResponseTranscoder(bool big5, bool utf8);

// Whether text goes through convert: not with a null convert, and not when every byte is below
// 0x80, because such text reads the same in every code page the packets use (GBK, BIG5, UTF-8).
inline bool NeedsConversion(PacketTextConverter convert, std::string_view text) {
  return convert != nullptr && short_bytes::AnyHigh(text);
}
// text passed through convert where NeedsConversion, else text itself.
std::string ConvertedText(PacketTextConverter convert, std::string text);

// Many texts converted together; the i-th converted text is Text(i), which stays valid as long
// as this object is neither changed nor destroyed.
class ConvertedTexts {
 public:
  size_t Size() const { return spans_.size(); }
  std::string_view Text(size_t i) const {
    return std::string_view(all_).substr(spans_[i].first, spans_[i].second);
  }

 private:
  friend ConvertedTexts ConvertTexts(PacketTextConverter convert, const std::string_view* texts,
                                     size_t count);
  std::string all_;
  std::vector<std::pair<size_t, size_t>> spans_;  // offset and length in all_
};

// Each of texts passed through convert (which may not be null), as one call of convert on the
// texts joined by zero bytes: every conversion turns a zero byte into one zero byte and nothing
// else into one, and no broken character swallows one, so the result splits back at the zero
// bytes. Should a conversion ever break that rule (the count of zero bytes differs), each text is
// converted by itself instead.
ConvertedTexts ConvertTexts(PacketTextConverter convert, const std::string_view* texts,
                            size_t count);
inline ConvertedTexts ConvertTexts(PacketTextConverter convert,
                                   const std::vector<std::string_view>& texts) {
  return ConvertTexts(convert, texts.data(), texts.size());
}

// packet with every section name, field name and value passed through convert (records and their
// order kept; names that become equal merge as when inserted in order). Unchanged with a null
// convert.
QVIniPlus ConvertPacketText(QVIniPlus packet, PacketTextConverter convert);
// The same for the section and field names alone, for a packet whose values are converted already.
QVIniPlus ConvertPacketNames(QVIniPlus packet, PacketTextConverter convert);
