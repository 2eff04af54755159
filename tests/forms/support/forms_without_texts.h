// The form base without form texts for a test's scope: every class has no rows to apply, the
// current charset is 936 and failures are not reported; the settings before come back at the end.
#pragma once

#include <string>

#include "forms/vcl_forms/form_base_settings.h"

namespace forms_test {

class FormsWithoutTexts {
 public:
  FormsWithoutTexts() {
    forms::FormBaseSettings settings;
    settings.load = [](const std::string&, forms::FormTextMap& map) { map.clear(); };
    settings.currentCharset = [] { return 936; };
    settings.report = [](const std::string&) {};
    previous_ = forms::SetFormBaseSettings(settings);
  }
  ~FormsWithoutTexts() { forms::SetFormBaseSettings(previous_); }
  FormsWithoutTexts(const FormsWithoutTexts&) = delete;
  FormsWithoutTexts& operator=(const FormsWithoutTexts&) = delete;

 private:
  forms::FormBaseSettings previous_;
};

}  // namespace forms_test
