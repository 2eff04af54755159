// The calling thread's language converter seen through the codec's conversion seam, so that the
// packet writer and reader convert texts the way the thread's language asks. Without a converter
// texts pass unchanged. Lives on the caller's stack for one exchange; the converter it points to
// is kept alive by the thread's state meanwhile.
#pragma once

#include <string>

#include "comm/codec/host_text_converter.h"
#include "comm/language/language_converter.h"

namespace qvcom {

class StateTextConverter : public HostTextConverter {
 public:
  explicit StateTextConverter(const LanguageConverter* converter) : converter_(converter) {}
  std::string Convert(const std::string& text, int direction) override {
    return converter_ != nullptr ? converter_->Convert(text, direction) : text;
  }

 private:
  const LanguageConverter* converter_;
};

}  // namespace qvcom
