// The library's state per thread.
//
// - The last error text belongs to each thread alone (ordinal 40 reads it).
// - The login state (the installation's global key handed over by ordinal 48, and the user's
//   private key once InitFSE opened it with the PIN) belongs to the thread that set it up, its
//   "main thread"; another thread shares it through ordinal 31 by naming that thread's id. A state
//   lives while a thread holds it.
//
// All functions are thread-safe.
#pragma once

#include <openssl/types.h>

#include <cstdint>
#include <memory>
#include <string>

namespace qvcrypt {

void SetLastError(const std::string& text) noexcept;
void ClearLastError() noexcept;
std::string LastError();

// Gives the calling thread a fresh login state holding the global key and makes it the state that
// other threads can share under the calling thread's id.
void InitLoginState(const std::string& globalKey);

// Makes the calling thread share the login state of the thread with that id; throws CryptError
// when that thread has none.
void ShareLoginState(uint32_t mainThreadId);

// Whether the calling thread has a login state (its own or a shared one).
bool HasLoginState();

// Keeps the opened private key in the calling thread's login state (a fresh state is made when the
// thread has none), where every thread that shares the state finds it; null forgets it.
void SetOpenedKey(std::shared_ptr<EVP_PKEY> key);

// The private key opened in the calling thread's login state, or null.
std::shared_ptr<EVP_PKEY> OpenedKey();

}  // namespace qvcrypt
