// The proxy setting of the host connection (the value Proxy of the application's key Comm, which
// InitCom receives as its parameter Proxy) in its stored form, and its clear form:
//
//   "NONEPROXY"                   direct connection
//   "PROXYAUTO", or empty         the system's settings (empty is normalised to "PROXYAUTO")
//   server ";" user ";" password  a named proxy; the stored password is RC4-enciphered under the
//                                 text codec's key (setting TextCodecKey) and Base64-encoded
//   anything else                 passed on unchanged
#pragma once

#include <functional>
#include <string>

namespace proxy_setting {

inline constexpr char kAutomatic[] = "PROXYAUTO";
inline constexpr char kNone[] = "NONEPROXY";

// Empty becomes "PROXYAUTO"; anything else stays as stored.
std::string Normalised(const std::string& stored);

// The clear form: a setting of exactly three ";"-separated fields (empty fields count) gets its
// third field replaced by decodePassword's clear password; every other form is Normalised.
std::string Cleared(const std::string& stored,
                    const std::function<std::string(const std::string&)>& decodePassword);

}  // namespace proxy_setting
