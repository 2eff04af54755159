// The visible tray icon that takes the platform's balloon tips (internal to the layer).
#pragma once

#include "qvplatform/user_interface.h"

class QSystemTrayIcon;

namespace vcl::internal {

// GUI thread only.
void SetBalloonTray(QSystemTrayIcon* tray);
void ForgetBalloonTray(QSystemTrayIcon* tray);
// Shows the balloon at that icon; false when there is none or it is hidden.
bool ShowTrayBalloon(const platform::BalloonTipRequest& request);

}  // namespace vcl::internal
