/*
 * Ties a tray icon component to a Qt tray icon that lives on the GUI thread. The setters store a
 * value and call Apply, which pushes the whole stored state to Qt; clicks travel back through the
 * link to the component's own handlers. All tray icons share one pointer to the icon that takes
 * balloon tips, which Apply and ShowBalloon set and which hiding or destroying that icon clears.
 */
#include "vcl/tray_icon.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QSystemTrayIcon>

#include "component_link.h"
#include "qt_text.h"
#include "tray_registry.h"
#include "vcl/menus.h"

namespace vcl {
namespace internal {
namespace {
// A QPointer turns null by itself when the icon is deleted, so the null test in ShowTrayBalloon
// covers that case too.
QPointer<QSystemTrayIcon> g_balloon_tray;  // GUI thread only

QSystemTrayIcon::MessageIcon IconOf(platform::BalloonIcon icon) {
  switch (icon) {
    case platform::BalloonIcon::kInformation:
      return QSystemTrayIcon::Information;
    case platform::BalloonIcon::kWarning:
      return QSystemTrayIcon::Warning;
    case platform::BalloonIcon::kError:
      return QSystemTrayIcon::Critical;
    case platform::BalloonIcon::kNone:
      break;
  }
  return QSystemTrayIcon::NoIcon;
}
}  // namespace

void SetBalloonTray(QSystemTrayIcon* tray) { g_balloon_tray = tray; }

// Compares first, so that hiding one icon does not take the balloons away from another that
// claimed them later.
void ForgetBalloonTray(QSystemTrayIcon* tray) {
  if (g_balloon_tray == tray) g_balloon_tray = nullptr;
}

bool ShowTrayBalloon(const platform::BalloonTipRequest& request) {
  if (!g_balloon_tray || !g_balloon_tray->isVisible()) return false;
  g_balloon_tray->showMessage(ToQString(request.title), ToQString(request.text),
                              IconOf(request.icon), static_cast<int>(request.timeout_ms));
  return true;
}

}  // namespace internal

TTrayIcon::TTrayIcon(TComponent* owner) : TComponent(owner) {
  if (!internal::GuiAvailable()) return;
  // The handlers capture the link rather than the component, because they can outlive it. The Qt
  // icon stays hidden until a setter runs Apply.
  internal::CallOnGui([link = Link()] {
    auto* tray = new QSystemTrayIcon;
    link->object = tray;
    QObject::connect(
        tray, &QSystemTrayIcon::activated, [link](QSystemTrayIcon::ActivationReason reason) {
          internal::ToLogic<TTrayIcon>(link, [reason](TTrayIcon& icon) {
            // A right click without a popup menu is a click as well.
            const bool click = reason == QSystemTrayIcon::Trigger ||
                               (reason == QSystemTrayIcon::Context && icon.PopupMenu() == nullptr);
            // Other reasons, such as a middle click, match neither test and fire nothing.
            if (click && icon.OnClick) icon.OnClick(&icon);
            if (reason == QSystemTrayIcon::DoubleClick && icon.OnDblClick) {
              icon.OnDblClick(&icon);
            }
          });
        });
    QObject::connect(tray, &QSystemTrayIcon::messageClicked, [link] {
      internal::ToLogic<TTrayIcon>(link, [](TTrayIcon& icon) {
        if (icon.OnBalloonClick) icon.OnBalloonClick(&icon);
      });
    });
  });
}

TTrayIcon::~TTrayIcon() {
  // Cut the link before the Qt icon goes, so that a late event no longer reaches a component being
  // destroyed.
  Link()->component = nullptr;
  internal::WithObject<QSystemTrayIcon>(Link(), [](QSystemTrayIcon& tray) {
    internal::ForgetBalloonTray(&tray);
    delete &tray;
  });
}

void TTrayIcon::SetHint(std::string hint) {
  hint_ = std::move(hint);
  Apply();
}

void TTrayIcon::SetIconFile(std::string path) {
  icon_file_ = std::move(path);
  Apply();
}

void TTrayIcon::SetVisible(bool visible) {
  visible_ = visible;
  Apply();
}

void TTrayIcon::SetPopupMenu(TPopupMenu* menu) {
  popup_menu_ = menu;
  Apply();
}

bool TTrayIcon::SystemTrayAvailable() {
  bool available = false;
  internal::CallOnGui([&] { available = QSystemTrayIcon::isSystemTrayAvailable(); });
  return available;
}

// A visible icon also becomes the target of later ShowTrayBalloon calls; a hidden one returns
// false and leaves the present target alone.
bool TTrayIcon::ShowBalloon(const platform::BalloonTipRequest& request) {
  bool shown = false;
  internal::WithObject<QSystemTrayIcon>(Link(), [&](QSystemTrayIcon& tray) {
    if (!tray.isVisible()) return;
    internal::SetBalloonTray(&tray);
    shown = internal::ShowTrayBalloon(request);
  });
  return shown;
}

void TTrayIcon::Apply() {
  QMenu* menu = nullptr;
  if (popup_menu_) {
    // The menu's widget belongs to another component's link, so it is looked up on the GUI thread
    // first. Null takes the context menu off the icon.
    internal::CallOnGui([&] { menu = qobject_cast<QMenu*>(popup_menu_->Link()->object.data()); });
  }
  internal::WithObject<QSystemTrayIcon>(Link(), [this, menu](QSystemTrayIcon& tray) {
    tray.setToolTip(internal::ToQString(hint_));
    QIcon icon = icon_file_.empty() ? QApplication::windowIcon()
                                    : QIcon(QString::fromLocal8Bit(icon_file_.c_str()));
    // An application without a window icon falls back to the style's computer icon, as a tray
    // entry needs some image to be seen.
    if (icon.isNull() && QApplication::style()) {
      icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    }
    tray.setIcon(icon);
    tray.setContextMenu(menu);
    // Without a system tray the icon stays hidden but visible_ keeps the wish, so a later Apply
    // tries again.
    const bool show = visible_ && QSystemTrayIcon::isSystemTrayAvailable();
    tray.setVisible(show);
    if (show) {
      // The icon applied last while shown wins: with A and B both visible, a new hint on A moves
      // the balloons to A.
      internal::SetBalloonTray(&tray);
    } else {
      internal::ForgetBalloonTray(&tray);
    }
  });
}

}  // namespace vcl
