#include "vcl/qt_user_interface.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolTip>
#include <QWidget>
#include <array>
#include <utility>

#include "activation_return.h"
#include "component_link.h"
#include "folder_dialog.h"
#include "modal_loops.h"
#include "qt_text.h"
#include "qvplatform/paths.h"
#include "tray_registry.h"
#include "vcl/application.h"
#include "window_hold.h"
#include "window_registry.h"

namespace vcl {
namespace {

using internal::ToQString;
using platform::MessageBoxButton;

struct ButtonRole {
  MessageBoxButton button;
  QMessageBox::StandardButton standard;
};
constexpr std::array<ButtonRole, 7> kButtons{{
    {MessageBoxButton::kOk, QMessageBox::Ok},
    {MessageBoxButton::kCancel, QMessageBox::Cancel},
    {MessageBoxButton::kAbort, QMessageBox::Abort},
    {MessageBoxButton::kRetry, QMessageBox::Retry},
    {MessageBoxButton::kIgnore, QMessageBox::Ignore},
    {MessageBoxButton::kYes, QMessageBox::Yes},
    {MessageBoxButton::kNo, QMessageBox::No},
}};

QMessageBox::StandardButton StandardOf(MessageBoxButton button) {
  for (const auto& row : kButtons) {
    if (row.button == button) return row.standard;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(platform::MessageBoxIcon icon) {
  switch (icon) {
    case platform::MessageBoxIcon::kError:
      return QMessageBox::Critical;
    case platform::MessageBoxIcon::kQuestion:
      return QMessageBox::Question;
    case platform::MessageBoxIcon::kWarning:
      return QMessageBox::Warning;
    case platform::MessageBoxIcon::kInformation:
      return QMessageBox::Information;
    case platform::MessageBoxIcon::kNone:
      break;
  }
  return QMessageBox::NoIcon;
}

// The owner's window, when it is a form of the GUI thread that still exists.
QWidget* OwnerWidget(uint64_t owner) {
  if (owner == 0) return nullptr;
  auto link = internal::FindWindow(owner);
  return link ? qobject_cast<QWidget*>(link->object.data()) : nullptr;
}

QString PathToQ(std::string_view path) {
  return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

std::string PathFromQ(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The folder a file dialog opens in: the system's path text resolved on Linux, or its nearest
// existing parent when the folder is not made yet (this year's log folder before its first log).
// Qt takes a path that is no folder as a file name typed into the dialog, which an OK then
// refuses as a file not found.
QString DialogFolder(const std::string& folder) {
  if (folder.empty()) return QString();
  QString path = QFileInfo(PathToQ(platform::ResolvePath(folder))).absoluteFilePath();
  while (!QFileInfo(path).isDir()) {
    const QString parent = QFileInfo(path).absolutePath();
    if (parent == path) break;
    path = parent;
  }
  return path;
}

// The user's documents folder (XDG_DOCUMENTS_DIR of user-dirs.dirs, else ~/Documents), where a
// save dialog without a folder of its own starts, as the user expects a document to go; the home
// folder when that folder does not exist.
QString DocumentsFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

}  // namespace

// Qt reads an entry's patterns from the parenthesised group at its end, separated by blanks:
// the patterns are always written there, once, replacing a group that already lists them.
std::string QtFilterOf(std::string_view filter) {
  std::string qt_filter;
  for (const auto& entry : platform::ParseFileFilter(filter)) {
    std::string blank_list, semicolon_list;
    for (size_t i = 0; i < entry.patterns.size(); ++i) {
      blank_list += (i > 0 ? " " : "") + entry.patterns[i];
      semicolon_list += (i > 0 ? ";" : "") + entry.patterns[i];
    }
    std::string description = entry.description;
    for (const std::string& listed : {blank_list, semicolon_list}) {
      const std::string group = "(" + listed + ")";
      if (description.size() >= group.size() &&
          description.compare(description.size() - group.size(), group.size(), group) == 0) {
        description.resize(description.size() - group.size());
        while (!description.empty() && description.back() == ' ') description.pop_back();
        break;
      }
    }
    if (!qt_filter.empty()) qt_filter += ";;";
    qt_filter += description + (description.empty() ? "(" : " (") + blank_list + ")";
  }
  return qt_filter;
}

MessageBoxButton QtUserInterface::ShowMessageBox(const platform::MessageBoxRequest& request) {
  MessageBoxButton answer = platform::CancelButtonOf(request.buttons);
  // A box that a worker thread's dialog asks without an owner belongs to that dialog and is
  // modal over it only, so that the main window stays usable (as the dialog leaves it).
  const uint64_t dialog = request.owner == 0 ? internal::DialogOfThread() : 0;
  const bool other_thread = !internal::OnGuiThread();
  internal::CallOnGui([&] {
    // Once the program's end began a box answers its cancel without showing.
    if (internal::ModalLoopsEnded()) return;
    // A box without a caption of its own takes the application's title.
    const std::string& caption = request.caption.empty() ? Application().Title() : request.caption;
    const internal::ActivationReturn keyboard_back;  // once the box has gone
    internal::Holdable<QMessageBox> box(IconOf(request.icon), ToQString(caption),
                                        ToQString(request.text), QMessageBox::NoButton,
                                        OwnerWidget(dialog != 0 ? dialog : request.owner));
    box.SetOtherThread(other_thread);
    if (dialog != 0 && box.parentWidget() != nullptr) box.setWindowModality(Qt::WindowModal);
    const auto buttons = platform::ButtonsOf(request.buttons);
    for (MessageBoxButton button : buttons) box.addButton(StandardOf(button));
    box.setDefaultButton(StandardOf(platform::DefaultButtonOf(request)));
    box.setEscapeButton(box.button(StandardOf(answer)));
    const internal::ModalLoopScope loop([&box] { internal::RejectDialog(box); });
    box.exec();
    for (MessageBoxButton button : buttons) {
      if (box.clickedButton() == box.button(StandardOf(button))) answer = button;
    }
  });
  return answer;
}

std::optional<platform::FileDialogChoice> QtUserInterface::ShowFileDialog(
    const platform::FileDialogRequest& request) {
  std::optional<platform::FileDialogChoice> choice;
  const bool other_thread = !internal::OnGuiThread();
  internal::CallOnGui([&] {
    const bool save = request.kind == platform::FileDialogKind::kSave;
    const internal::ActivationReturn keyboard_back;
    internal::Holdable<QFileDialog> dialog(OwnerWidget(request.owner), ToQString(request.title),
                                           save && request.initial_folder.empty()
                                               ? DocumentsFolder()
                                               : DialogFolder(request.initial_folder));
    dialog.SetOtherThread(other_thread);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirm_overwrite);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save                   ? QFileDialog::AnyFile
                       : request.multi_select ? QFileDialog::ExistingFiles
                                              : QFileDialog::ExistingFile);
    const QStringList filters =
        ToQString(QtFilterOf(request.filter)).split(";;", Qt::SkipEmptyParts);
    if (!filters.isEmpty()) {
      dialog.setNameFilters(filters);
      const int index = request.filter_index - 1;
      if (index >= 0 && index < filters.size()) dialog.selectNameFilter(filters[index]);
    }
    if (!request.default_extension.empty()) {
      dialog.setDefaultSuffix(ToQString(request.default_extension));
    }
    if (!request.file_name.empty()) dialog.selectFile(PathToQ(request.file_name));
    if (internal::ModalLoopsEnded()) return;
    const internal::ModalLoopScope loop([&dialog] { internal::RejectDialog(dialog); });
    if (dialog.exec() != QDialog::Accepted) return;
    platform::FileDialogChoice made;
    for (const QString& path : dialog.selectedFiles()) made.paths.push_back(PathFromQ(path));
    made.filter_index = static_cast<int32_t>(filters.indexOf(dialog.selectedNameFilter())) + 1;
    if (made.filter_index <= 0) made.filter_index = 1;
    if (!made.paths.empty()) choice = std::move(made);
  });
  return choice;
}

std::optional<std::string> QtUserInterface::ShowFolderDialog(
    const platform::FolderDialogRequest& request) {
  std::optional<std::string> folder;
  const bool other_thread = !internal::OnGuiThread();
  internal::CallOnGui([&] {
    const internal::ActivationReturn keyboard_back;
    internal::FolderDialog dialog(OwnerWidget(request.owner), ToQString(request.title),
                                  PathToQ(request.initial_folder));
    dialog.SetOtherThread(other_thread);
    if (internal::ModalLoopsEnded()) return;
    const internal::ModalLoopScope loop([&dialog] { internal::RejectDialog(dialog); });
    if (dialog.exec() == QDialog::Accepted && !dialog.ChosenFolder().isEmpty()) {
      folder = PathFromQ(dialog.ChosenFolder());
    }
  });
  return folder;
}

void QtUserInterface::ShowBalloonTip(const platform::BalloonTipRequest& request) {
  internal::PostToGui([request] {
    if (internal::ShowTrayBalloon(request)) return;
    QWidget* near = QApplication::focusWidget();
    const QPoint at = near ? near->mapToGlobal(QPoint(0, near->height())) : QCursor::pos();
    QString text = ToQString(request.text);
    if (!request.title.empty())
      text = "<b>" + ToQString(request.title).toHtmlEscaped() + "</b><br>" + text.toHtmlEscaped();
    QToolTip::showText(at, text, near, QRect(), static_cast<int>(request.timeout_ms));
  });
}

bool QtUserInterface::PostToMainForm(platform::PostedMessage message) {
  return PostMessageTo(MainFormHandle(), std::move(message));
}

int64_t QtUserInterface::SendToMainForm(uint32_t number, int64_t argument, std::string_view text) {
  return SendMessageTo(MainFormHandle(), number, argument, text);
}

}  // namespace vcl
