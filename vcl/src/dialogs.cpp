/*
 * Passes a dialog's settings to the platform's file dialog and takes the user's choice back into
 * the same fields.
 */
#include "vcl/dialogs.h"

#include "qvplatform/user_interface.h"

namespace vcl {

bool TOpenDialog::Execute() { return Run(false); }

bool TOpenDialog::Run(bool save) {
  platform::FileDialogRequest request;
  request.kind = save ? platform::FileDialogKind::kSave : platform::FileDialogKind::kOpen;
  request.title = title_;
  request.initial_folder = initial_dir_;
  request.file_name = file_name_;
  request.filter = filter_;
  request.filter_index = filter_index_;
  request.default_extension = default_ext_;
  // Several files can be picked only when opening, even if multi_select_ is set.
  request.multi_select = multi_select_ && !save;
  request.owner = owner_window_;
  const auto choice = platform::ShowFileDialog(request);
  // Without a chosen path the earlier file name, file list and filter index stay.
  if (!choice || choice->paths.empty()) return false;
  file_name_ = choice->paths.front();
  files_.Assign(choice->paths);
  filter_index_ = choice->filter_index;
  return true;
}

}  // namespace vcl
