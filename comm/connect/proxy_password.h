// The proxy setting of InitCom in its stored form, and its clear form for one request (the forms:
// framework/config/proxy_setting.h), the password deciphered through the crypto library's RC4.
//
// The stored form is what the thread keeps: the clear password exists only while one request is
// built (ClearProxyForRequest), so it never lies in long-lived state and never reaches a log.
#pragma once

#include <string>

#include "qvcrypt/qvcrypt_ordinals.h"

namespace qvcom {

// Empty becomes "PROXYAUTO"; anything else stays as stored.
std::string NormaliseProxySetting(const std::string& stored);

// The clear password of its stored form: the Base64 bytes deciphered with RC4 under the codec
// key, up to their first zero byte; empty when the text decodes to nothing or RC4 fails.
std::string DecodeProxyPassword(const std::string& stored, QvCryptRc4CryptFn rc4);

// The setting for one request: a setting of exactly three ";"-separated fields (empty fields
// count) gets its third field decoded; "NONEPROXY", "PROXYAUTO" and every other form stay.
std::string ClearProxyForRequest(const std::string& stored, QvCryptRc4CryptFn rc4);

}  // namespace qvcom
