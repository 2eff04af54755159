/*
 * Fills a message box request and returns the button that closed the box; the three-button
 * question is a fixed form of the same call.
 */
#include "setup/setup_boxes.h"

platform::MessageBoxButton ShowSetupBox(const std::string& text, platform::MessageBoxIcon icon,
                                        platform::MessageBoxButtons buttons,
                                        uint32_t defaultButton) {
  platform::MessageBoxRequest request;
  request.text = text;
  request.icon = icon;
  request.buttons = buttons;
  request.default_button = defaultButton;
  return platform::ShowMessageBox(request);
}

// The default button 1 counts from 0: Abort is 0, Retry is 1.
platform::MessageBoxButton AskAbortRetryIgnore(const std::string& text) {
  return ShowSetupBox(text, platform::MessageBoxIcon::kInformation,
                      platform::MessageBoxButtons::kAbortRetryIgnore, 1);
}
