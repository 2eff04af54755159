/*
 * Converts between bytes and Base64 text in two layers. The lower pair works on caller-supplied
 * buffers with int sizes and reports its result as a count, 0 standing for both empty and failed.
 * The string versions allocate a work buffer, call the lower pair and keep just the counted bytes.
 */
#include "framework/types/base64.h"

#include <climits>
#include <vector>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Lies outside 0 to 63, so it cannot be mistaken for a symbol's value.
constexpr int kNotInAlphabet = 65;

// The lower pair counts in int; a larger size is capped here, since a plain cast could turn it
// negative.
int ClampedSize(size_t n) { return n > INT_MAX ? INT_MAX : static_cast<int>(n); }

}  // namespace

int Base64::IndexOfTAB(unsigned char ch) {
  if (ch >= 'A' && ch <= 'Z') return ch - 'A';
  if (ch >= 'a' && ch <= 'z') return ch - 'a' + 26;
  if (ch >= '0' && ch <= '9') return ch - '0' + 52;
  if (ch == '+') return 62;
  if (ch == '/') return 63;
  return kNotInAlphabet;
}

int Base64::base64_Encoding(const unsigned char* data, int dataLen, char* out, int outLen) {
  if (data == nullptr || dataLen <= 0 || out == nullptr) return 0;
  int written = 0;
  int i = 0;
  while (dataLen - i >= 3 && written + 4 <= outLen) {
    const unsigned b0 = data[i], b1 = data[i + 1], b2 = data[i + 2];
    // Three bytes become four 6-bit values: "Man" (77, 97, 110) gives 19, 22, 5, 46, which is
    // "TWFu".
    out[written] = kAlphabet[b0 >> 2];
    out[written + 1] = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
    out[written + 2] = kAlphabet[((b1 & 15) << 2) | (b2 >> 6)];
    out[written + 3] = kAlphabet[b2 & 63];
    written += 4;
    i += 3;
  }
  if (i == dataLen) {
    // The zero is optional and not counted, so callers must go by the returned length and not
    // search for the end.
    if (written < outLen - 1) out[written] = '\0';
    return written;
  }
  // The loop also ends when room runs out. Groups already written stay in out, though the result
  // is 0.
  if (written + 4 > outLen) return 0;
  const unsigned b0 = data[i];
  out[written] = kAlphabet[b0 >> 2];
  if (dataLen - i == 1) {
    out[written + 1] = kAlphabet[(b0 & 3) << 4];
    out[written + 2] = '=';
  } else {
    const unsigned b1 = data[i + 1];
    out[written + 1] = kAlphabet[((b0 & 3) << 4) | (b1 >> 4)];
    out[written + 2] = kAlphabet[(b1 & 15) << 2];
  }
  out[written + 3] = '=';
  if (written + 4 < outLen - 1) out[written + 4] = '\0';
  return written + 4;
}

int Base64::base64_Decoding(const char* text, int textLen, unsigned char* out, int outLen) {
  if (text == nullptr || textLen <= 0 || out == nullptr) return 0;
  int written = 0;
  int symbols = 0;
  unsigned accumulator = 0;
  int pos = 0;
  bool endedAtPad = false;
  // A full group needs three bytes, so the room is checked before each symbol. This also covers
  // the one or two bytes the switch writes afterwards, as written does not change within a group.
  for (; pos < textLen && written < outLen - 2; ++pos) {
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    if (c == '=') {
      endedAtPad = true;
      break;
    }
    const int value = IndexOfTAB(c);
    if (value == kNotInAlphabet) continue;
    accumulator = (accumulator << 6) | static_cast<unsigned>(value);
    if (++symbols % 4 == 0) {
      out[written++] = static_cast<unsigned char>(accumulator >> 16);
      out[written++] = static_cast<unsigned char>(accumulator >> 8);
      out[written++] = static_cast<unsigned char>(accumulator);
      accumulator = 0;
    }
  }
  switch (symbols % 4) {
    case 0:
      return written;
    case 2:
      // Two symbols left (12 bits) stand for one byte, and only with the double pad "==".
      if (!endedAtPad || pos + 1 >= textLen || text[pos + 1] != '=') return 0;
      // The low four of the 12 bits are filler: "YQ==" gives 24 * 64 + 16 = 1552, and 1552 >> 4 =
      // 97, "a".
      out[written++] = static_cast<unsigned char>(accumulator >> 4);
      return written;
    case 3:
      // Three symbols hold 18 bits, two bytes and two filler bits. Unlike the case above, no "="
      // is asked for.
      out[written++] = static_cast<unsigned char>(accumulator >> 10);
      out[written++] = static_cast<unsigned char>(accumulator >> 2);
      return written;
    default:
      return 0;
  }
}

std::string Base64::Encode(const std::string& data) {
  const size_t n = data.size();
  // (4n+2)/3 - n mod 4 + 8 bytes always hold the 4*ceil(n/3) characters and a terminating zero.
  std::vector<char> work((4 * n + 2) / 3 - n % 4 + 8, '\0');
  const int length = base64_Encoding(reinterpret_cast<const unsigned char*>(data.data()),
                                     ClampedSize(n), work.data(), ClampedSize(work.size()));
  return std::string(work.data(), static_cast<size_t>(length));
}

std::string Base64::Decode(const std::string& text) {
  std::vector<unsigned char> work(text.size(), 0);
  const int length =
      base64_Decoding(text.data(), ClampedSize(text.size()), work.data(), ClampedSize(work.size()));
  return std::string(reinterpret_cast<const char*>(work.data()), static_cast<size_t>(length));
}

// Hides the base version and does not override it, so a call through Base64 adds no zero. The
// inherited Decode hands the zero back, making a round trip one byte longer.
std::string QVAsBase64::Encode(const std::string& data) {
  return Base64::Encode(data + std::string(1, '\0'));
}
