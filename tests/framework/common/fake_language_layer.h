// A language layer for tests: a settable charset, messages from a table, and the simplified to
// traditional conversion of the text utilities under charset 950. Install it with
// ScopedLanguageLayer for one test.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "framework/common/language_layer.h"
#include "framework/text/code_page_text.h"

class FakeLanguageLayer final : public LanguageLayer {
 public:
  explicit FakeLanguageLayer(int charset) : charset_(charset) {}

  // A message template by id; "%1", "%2"... are filled with the values after the id.
  void AddMessage(const std::string& id, const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    messages_[id] = message;
  }
  // The string map used under a charset other than 936 and 950.
  void AddStringMapEntry(const std::string& text, const std::string& translated) {
    std::lock_guard<std::mutex> lock(mutex_);
    stringMap_[text] = translated;
  }
  std::vector<std::string> Big5ToGbCalls() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return big5ToGbCalls_;
  }

  int CurrentCharset() override { return charset_; }

  std::string TextInCurrentCharset(const std::string& text) override {
    if (charset_ == 936) return text;
    if (charset_ == 950) return GBToBig5(text);
    std::lock_guard<std::mutex> lock(mutex_);
    const auto found = stringMap_.find(text);
    return found == stringMap_.end() ? text : found->second;
  }

  std::string CurrentMessageText(const std::string& text, bool withId) override {
    const std::string id = text.substr(0, 7);
    std::string message;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      const auto found = messages_.find(id);
      if (found == messages_.end()) return text;
      message = found->second;
    }
    // Values follow the id, each introduced by " ;".
    std::vector<std::string> values;
    size_t at = text.find(" ;", 7);
    while (at != std::string::npos) {
      const size_t next = text.find(" ;", at + 2);
      values.push_back(text.substr(at + 2, next == std::string::npos ? next : next - at - 2));
      at = next;
    }
    for (size_t i = 0; i < values.size(); ++i) {
      const std::string mark = "%" + std::to_string(i + 1);
      const size_t place = message.find(mark);
      if (place != std::string::npos) message.replace(place, mark.size(), values[i]);
    }
    return withId ? id + ": " + message : message;
  }

  std::string Big5ToGbText(const std::string& text) override {
    std::lock_guard<std::mutex> lock(mutex_);
    big5ToGbCalls_.push_back(text);
    return Big5ToGB(text);
  }

 private:
  const int charset_;
  mutable std::mutex mutex_;
  std::map<std::string, std::string> messages_;
  std::map<std::string, std::string> stringMap_;
  std::vector<std::string> big5ToGbCalls_;
};

// Installs a layer for one scope and puts the previous one back.
class ScopedLanguageLayer {
 public:
  explicit ScopedLanguageLayer(std::shared_ptr<LanguageLayer> layer)
      : previous_(InstallLanguageLayer(std::move(layer))) {}
  ScopedLanguageLayer(const ScopedLanguageLayer&) = delete;
  ScopedLanguageLayer& operator=(const ScopedLanguageLayer&) = delete;
  ~ScopedLanguageLayer() { InstallLanguageLayer(std::move(previous_)); }

 private:
  std::shared_ptr<LanguageLayer> previous_;
};
