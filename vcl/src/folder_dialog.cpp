#include "folder_dialog.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

namespace vcl::internal {

FolderDialog::FolderDialog(QWidget* parent, const QString& caption, const QString& folder)
    : Holdable<QFileDialog>(parent, caption, folder) {
  setOption(QFileDialog::DontUseNativeDialog);
  setOption(QFileDialog::ShowDirsOnly);
  setFileMode(QFileDialog::Directory);
  if (auto* buttons = findChild<QDialogButtonBox*>()) {
    accept_button_ = buttons->button(QDialogButtonBox::Open);
  }
  if (accept_button_ != nullptr) accept_button_->installEventFilter(this);
  // Connected after Qt's own handler of the field, so this one has the last word.
  auto* name = findChild<QLineEdit*>("fileNameEdit");
  if (name != nullptr) {
    connect(name, &QLineEdit::textChanged, this, [this] { KeepAcceptable(); });
  }
  // A folder not made yet opens at its nearest existing folder with the rest of its path in the
  // name field, as if typed: Qt would show it so too, but with its accept button disabled until
  // the name was typed again.
  const QFileInfo given(folder);
  if (name != nullptr && !folder.isEmpty() && !given.isDir()) {
    QString above = given.absoluteFilePath();
    while (!QFileInfo(above).isDir() && !QFileInfo(above).isRoot()) {
      above = QFileInfo(above).absolutePath();
    }
    setDirectory(above);
    name->setText(QDir(above).relativeFilePath(given.absoluteFilePath()));
    // Qt settles its button once the dialog is up (the text may have been there already).
    QMetaObject::invokeMethod(
        this, [this] { KeepAcceptable(); }, Qt::QueuedConnection);
  }
}

QString FolderDialog::NewFolder() const {
  const auto* name = findChild<QLineEdit*>("fileNameEdit");
  const QString typed = name != nullptr ? name->text().trimmed() : QString();
  if (typed.isEmpty()) return QString();
  const QString path = QDir::cleanPath(directory().absoluteFilePath(typed));
  if (QFileInfo::exists(path)) return QString();
  for (QString above = QFileInfo(path).absolutePath();; above = QFileInfo(above).absolutePath()) {
    const QFileInfo info(above);
    if (info.exists()) return info.isDir() ? path : QString();
    if (info.isRoot()) return QString();
  }
}

QString FolderDialog::ChosenFolder() const {
  if (!new_folder_.isEmpty()) return new_folder_;
  const QStringList chosen = selectedFiles();
  return chosen.isEmpty() ? QString() : chosen.front();
}

void FolderDialog::accept() {
  new_folder_ = NewFolder();
  if (new_folder_.isEmpty()) {
    QFileDialog::accept();
    return;
  }
  QDialog::accept();
}

bool FolderDialog::eventFilter(QObject* watched, QEvent* event) {
  if (watched == accept_button_ && event->type() == QEvent::EnabledChange &&
      !accept_button_->isEnabled()) {
    // Not inside Qt's own change of the button: once it has ended.
    QMetaObject::invokeMethod(
        this, [this] { KeepAcceptable(); }, Qt::QueuedConnection);
  }
  return QFileDialog::eventFilter(watched, event);
}

void FolderDialog::KeepAcceptable() {
  if (accept_button_ != nullptr && !accept_button_->isEnabled() && !NewFolder().isEmpty()) {
    accept_button_->setEnabled(true);
  }
}

}  // namespace vcl::internal
