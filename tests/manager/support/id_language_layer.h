// A language layer whose message texts are their ids with the values as given ("SDKM042  ;ann"
// stays that text), so that tests compare the texts the manager builds without the databases.
// Install it with ScopedIdLanguageLayer for one test.
#pragma once

#include <memory>
#include <string>

#include "framework/common/language_layer.h"

class IdLanguageLayer final : public LanguageLayer {
 public:
  explicit IdLanguageLayer(int charset = 936) : charset_(charset) {}
  int CurrentCharset() override { return charset_; }
  std::string TextInCurrentCharset(const std::string& text) override { return text; }
  std::string CurrentMessageText(const std::string& text, bool withId) override {
    return withId ? text.substr(0, 7) + ": " + text : text;
  }
  std::string Big5ToGbText(const std::string& text) override { return text; }

 private:
  const int charset_;
};

class ScopedIdLanguageLayer {
 public:
  explicit ScopedIdLanguageLayer(int charset = 936)
      : previous_(InstallLanguageLayer(std::make_shared<IdLanguageLayer>(charset))) {}
  ~ScopedIdLanguageLayer() { InstallLanguageLayer(previous_); }
  ScopedIdLanguageLayer(const ScopedIdLanguageLayer&) = delete;
  ScopedIdLanguageLayer& operator=(const ScopedIdLanguageLayer&) = delete;

 private:
  std::shared_ptr<LanguageLayer> previous_;
};
