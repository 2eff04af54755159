// The platform's user-interface seam over Qt widgets. TApplication::Initialize installs it.
//
// Every call may come from any thread: its widget (a message box, a file or folder dialog) runs
// on the GUI thread while the caller waits; the GUI thread's loop goes on meanwhile, so other
// threads' calls and the forms keep running. Without a GUI (never started, or stopped while the
// caller waited) a box answers its cancel button and a dialog is cancelled; so does every box and
// dialog once the program's end began (TApplication::EndModalLoops), open or asked for later.
// Posts and sends go to the application's main form (TApplication::SetMainForm), whose OnMessage
// handles them.
#pragma once

#include "qvplatform/user_interface.h"

namespace vcl {

class QtUserInterface final : public platform::UserInterface {
 public:
  platform::MessageBoxButton ShowMessageBox(const platform::MessageBoxRequest& request) override;
  std::optional<platform::FileDialogChoice> ShowFileDialog(
      const platform::FileDialogRequest& request) override;
  std::optional<std::string> ShowFolderDialog(
      const platform::FolderDialogRequest& request) override;
  // Shows the balloon at the tray icon when there is one, else as a tip beside the focused
  // control.
  void ShowBalloonTip(const platform::BalloonTipRequest& request) override;
  bool PostToMainForm(platform::PostedMessage message) override;
  int64_t SendToMainForm(uint32_t number, int64_t argument, std::string_view text) override;
};

// The Qt filter text of a dialog filter ("Text files (*.txt);;All (*.*)"), one entry per
// filter entry; the descriptions are in the active code page.
std::string QtFilterOf(std::string_view filter);

}  // namespace vcl
