// The installation key `GlobalKey` and the RC4 that setup carries itself for it (its Base64 is the
// framework's). The key is 28 characters of Base64 text encoding the RC4 encipherment, under the
// codec key, of 20 characters drawn from 0-9 and a-z; the rest of the system deciphers it with the
// same codec key (setting TextCodecKey). Stateless; any thread.
#pragma once

#include <cstddef>
#include <string>

// A new installation key, its 20 characters drawn from the system's cryptographic random source.
std::string MakeGlobalKey();

// RC4 of `length` bytes of data into output (as long) under the key text; a key text shorter
// than 2 characters is replaced by the codec key. Throws std::runtime_error when that is empty too.
void Rc4Crypt(const unsigned char* data, size_t length, unsigned char* output,
              const std::string& keyText);
