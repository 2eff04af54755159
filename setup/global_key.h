// The installation key `GlobalKey` and the codecs setup carries itself for it: RC4 under a key
// text and its own Base64 with caller buffers. The key is 28 characters of Base64 text encoding
// the RC4 encipherment, under the codec key, of 20 characters drawn from 0-9 and a-z; the rest of
// the system deciphers it with the same codec key (setting TextCodecKey). Stateless; any thread.
#pragma once

#include <cstddef>
#include <string>

// A new installation key, its 20 characters drawn from the system's cryptographic random source.
std::string MakeGlobalKey();

// RC4 of `length` bytes of data into output (as long) under the key text; a key text shorter
// than 2 characters is replaced by the codec key.
void Rc4Crypt(const unsigned char* data, size_t length, unsigned char* output,
              const std::string& keyText);

// Standard Base64 with "=" padding into a caller buffer of `size` bytes; a terminating zero
// follows when room remains. The number of characters; 0 for no input and 0 when the room ran
// out before the last group.
size_t Base64Encode(const unsigned char* bytes, size_t length, char* output, size_t size);

// Decodes up to `length` characters into a buffer of `size` bytes: characters outside the
// alphabet are skipped, "=" ends the input; a final group of three characters gives two bytes, of
// two characters one byte only when "==" ended the input, and anything else malformed gives 0.
size_t Base64Decode(const char* text, size_t length, unsigned char* output, size_t size);
