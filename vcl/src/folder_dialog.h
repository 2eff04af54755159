// The folder browser over Qt's file dialog (internal to the layer). Qt's folder mode takes only
// folders that exist; this one also takes a folder typed into its name field that is not made
// yet, as an installer asks for its install folder, which it then makes itself, and the folder it
// was opened with when that is not made yet (shown as its nearest existing folder and the rest of
// its path in the name field). A path below a file is still refused. GUI thread only.
#pragma once

#include <QFileDialog>
#include <QString>

#include "window_hold.h"

class QPushButton;

namespace vcl::internal {

class FolderDialog final : public Holdable<QFileDialog> {
 public:
  FolderDialog(QWidget* parent, const QString& caption, const QString& folder);

  // The chosen folder, once the dialog was accepted.
  QString ChosenFolder() const;

  // The folder the name field names when it does not exist yet and can be made (its nearest
  // existing ancestor is a folder); empty otherwise.
  QString NewFolder() const;

 protected:
  void accept() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Qt disables its accept button for a folder that does not exist: it is enabled again when the
  // name field names a new folder.
  void KeepAcceptable();

  QPushButton* accept_button_ = nullptr;
  QString new_folder_;
};

}  // namespace vcl::internal
