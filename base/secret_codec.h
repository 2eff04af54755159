// The codec of the login password and key PIN that the base module keeps in the store
// ("SYS:USER:ONLINEPWD", "SYS:USER:ICCPWD") so that a later login can repeat the last one without
// a dialog: RC4 (through the crypto binding g_QVCrypt) under a random key made once per process
// and held only in this module's memory, then Base64. A value written by another process, or
// before the key was wiped, does not decode to the secret. The key is printable (hexadecimal),
// since the binding reads an RC4 key up to its first zero byte.
//
// Never logs. TException from the crypto binding (the message id QVFR048 without it).
// Threads: the key is made under a lock; the codec may run on any thread.
#pragma once

#include <string>

namespace base {

// Empty for an empty text.
std::string EncodeSecret(const std::string& text);
// Empty for an empty text; the bytes up to the first zero byte.
std::string DecodeSecret(const std::string& text);
// Overwrites and forgets the key; the next use makes a new one.
void WipeSecretKey();

}  // namespace base
