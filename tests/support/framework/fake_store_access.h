// A store access double for the framework's tests: properties, integers and texts in maps,
// guarded for use from many threads, with a switch that makes every call fail as an unreachable
// store does.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "framework/bindings/store_access.h"
#include "framework/types/t_exception.h"

namespace qvtest {

// Answers store calls from three separate maps, so one key can hold properties, an integer and a
// text independently. The overriding methods throw while the failing switch is on; the others,
// which tests use to seed and inspect the maps, ignore it and work even then. One mutex guards the
// maps, the switch and the read count.
class FakeStoreAccess final : public StoreAccess {
 public:
  std::string GetPropertyItem(const std::string& key, const std::string& name) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failing_) throw TException("store down");
    // Counted after the failure check, so a call that throws leaves the count unchanged; GetString
    // does not count at all.
    ++reads_;
    // An unknown key or name reads as an empty text, and operator[] adds the empty entry to the
    // map.
    return properties_[key][name];
  }
  void SetInt(const std::string& key, int32_t value) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failing_) throw TException("store down");
    ints_[key] = value;
  }

  std::string GetString(const std::string& key) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (failing_) throw TException("store down");
    auto it = strings_.find(key);
    // Unlike a property, a missing text is an error; one set to an empty text is returned as such.
    if (it == strings_.end()) throw TException("GDMGDMD01 key is not exist.key=" + key);
    return it->second;
  }

  void SetString(const std::string& key, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    strings_[key] = value;
  }
  void ClearString(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    strings_.erase(key);
  }
  void SetPropertyItem(const std::string& key, const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> lock(mutex_);
    properties_[key][name] = value;
  }
  void ClearProperty(const std::string& key) {
    std::lock_guard<std::mutex> lock(mutex_);
    properties_.erase(key);
  }
  bool GetInt(const std::string& key, int32_t* value) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = ints_.find(key);
    // Leaves *value untouched when no integer was set under the key.
    if (it == ints_.end()) return false;
    *value = it->second;
    return true;
  }
  void SetFailing(bool failing) {
    std::lock_guard<std::mutex> lock(mutex_);
    failing_ = failing;
  }
  int reads() {
    std::lock_guard<std::mutex> lock(mutex_);
    return reads_;
  }

 private:
  std::mutex mutex_;
  std::map<std::string, std::map<std::string, std::string>> properties_;
  std::map<std::string, int32_t> ints_;
  std::map<std::string, std::string> strings_;
  bool failing_ = false;
  int reads_ = 0;
};

}  // namespace qvtest
