// The process-wide records that the login functions keep beside the store's per-thread values:
//   LoginSessions         login name -> session record (its one key MAINTHREADID: the decimal id
//                         of the thread that logged in), so that another thread of the process
//                         can attach to that login. A record is never removed; a later login
//                         under the same name replaces it.
//   ServerPublicKeyCache  the bank host's public key (hex text, as the host sent it), fetched on
//                         the first signature check without a key of its own and emptied by
//                         every bank login.
//
// Threads: every operation is guarded; readers get copies.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>

inline constexpr char kMainThreadIdKey[] = "MAINTHREADID";

class LoginSessions {
 public:
  using Record = std::map<std::string, std::string>;

  // Replaces the record of the name as a whole.
  static void Put(const std::string& loginName, const Record& record);
  // A copy of the name's record (exact comparison); nothing when the name has none.
  static std::optional<Record> Find(const std::string& loginName);
  // Removes every record (module unload, tests).
  static void Clear();
};

class ServerPublicKeyCache {
 public:
  static std::string Get();
  static void Set(const std::string& key);
  // The lock that serialises a fetch of the key, so that threads checking at once ask the host
  // once (held around the host exchange, never while calling back into the caller).
  static std::mutex& FetchLock();
};
