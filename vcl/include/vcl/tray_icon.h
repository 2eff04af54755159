// TTrayIcon: the program's icon in the desktop's notification area, with its hint, its popup
// menu (right click), click events and balloons. While a tray icon is visible, the platform's
// balloon tips (ShowBalloonTip) appear at it. Without a GUI, or where the desktop has no
// notification area, the icon stays hidden and its properties are kept only.
#pragma once

#include <cstdint>
#include <string>

#include "qvplatform/user_interface.h"
#include "vcl/component.h"
#include "vcl/events.h"

namespace vcl {

class TPopupMenu;

class TTrayIcon : public TComponent {
  VCL_CLASS(TTrayIcon, TComponent)

 public:
  explicit TTrayIcon(TComponent* owner);
  ~TTrayIcon() override;

  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint);
  // The picture file of the icon (a path); empty: the application's icon.
  const std::string& IconFile() const { return icon_file_; }
  void SetIconFile(std::string path);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  TPopupMenu* PopupMenu() const { return popup_menu_; }
  void SetPopupMenu(TPopupMenu* menu);

  // Shows a balloon at the icon; false when it cannot (no GUI, no notification area, hidden).
  bool ShowBalloon(const platform::BalloonTipRequest& request);
  // Whether the desktop offers a notification area.
  static bool SystemTrayAvailable();

  // A left click, or a right click when the icon has no popup menu.
  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TNotifyEvent OnBalloonClick;

 private:
  void Apply();

  std::string hint_;
  std::string icon_file_;
  bool visible_ = false;
  TPopupMenu* popup_menu_ = nullptr;
};

}  // namespace vcl
