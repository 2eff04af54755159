// Base64: bytes to Base64 text and back, standard alphabet (A-Z, a-z, 0-9, "+", "/") with "="
// padding, no line breaks. Used for every value that must travel or be stored as printable text
// (log lines, RC4 cipher texts, uploaded file contents, digests). All members are static and
// re-entrant; strings are byte containers, so NUL bytes are carried like any other byte.
//
// QVAsBase64 is the update program's build: identical but for Encode, which encodes the text's
// terminating zero byte as well ("a" gives "YQA=" instead of "YQ==").
#pragma once

#include <string>

class Base64 {
 public:
  // Encodes dataLen bytes into out. Groups of three bytes are written while four characters of
  // room remain; the last one or two bytes are padded with "=". Returns the number of characters
  // written, 0 for no input, and 0 when input remains but room for four more characters does
  // not. A terminating zero is written behind the text when room for it remains (written <
  // outLen - 1 after the full groups; written + 4 < outLen - 1 after a padded group).
  static int base64_Encoding(const unsigned char* data, int dataLen, char* out, int outLen);

  // Decodes textLen characters into out while fewer than outLen - 2 bytes have been written.
  // Bytes outside the alphabet (CR, LF, blanks) are skipped; the first "=" ends the text. Returns
  // the number of bytes written, or 0 on bad input: one symbol left over, or two without "==".
  // The caller provides outLen >= 3 * ceil(textLen / 4) + 2.
  static int base64_Decoding(const char* text, int textLen, unsigned char* out, int outLen);

  // The value of ch in the alphabet (0 to 63); 65 for every other byte, "=" included.
  static int IndexOfTAB(unsigned char ch);

  // The Base64 text of all bytes of data.
  static std::string Encode(const std::string& data);
  // The bytes that text stands for; empty on bad input. The work buffer has textLen bytes, so
  // the walk stops once fewer than three bytes of room remain ("YWJjZ" decodes to "abc", while
  // "YWJjYWJjZ", one symbol left over, decodes to nothing).
  static std::string Decode(const std::string& text);
};

class QVAsBase64 : public Base64 {
 public:
  // The Base64 text of the bytes of data followed by one zero byte.
  static std::string Encode(const std::string& data);
};
