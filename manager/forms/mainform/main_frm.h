// TMainFrm: the manager's main window on the form base, over the main form's logic
// (manager/core/mainform/main_form_core.h) and the timers' handlers
// (manager/monitoring/stats/main_form_timers.h). It makes and names the controls (tool bar,
// session list, log list, run information, run status chart, status bar, menus, timers, tray
// icon), binds each event to the handler of its name, and forwards: the commands and the
// session list to the logic, the sessions' messages (OnMessage) to the logic's HandleMessage, the
// timers to their handlers. What it decides itself is only what a window does: its layout (run
// information and run status shown or hidden), the log rows' colours, and the lock.
//
// Lock (manager/core/lock/program_lock.h): the lock command asks for a first password when none
// is set (TLockPwdNewFrm), then hides every window of the program, the main window behind the
// tray icon; a click on the icon (left or right) shows the lock screen (TLockFrm) and the right
// password brings the windows back as they were. Where the desktop has no tray, the main window
// is minimised instead and restoring it asks for the password the same way.
//
// Threads: the main (GUI) thread.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "forms/vcl_forms/base_template_frm.h"
#include "forms/vcl_forms/component_form_view.h"
#include "manager/core/lock/keyed_file_cipher.h"
#include "manager/core/lock/program_lock.h"
#include "manager/core/mainform/main_form_core.h"
#include "manager/monitoring/stats/main_form_timers.h"
#include "manager/tools/settings/settings_form.h"
#include "vcl/bars.h"
#include "vcl/edits.h"
#include "vcl/list_view.h"
#include "vcl/menus.h"
#include "vcl/std_controls.h"
#include "vcl/timer.h"
#include "vcl/tray_icon.h"

class TQVCom;

namespace manager {

class ConversionPluginSlot;
class ImageChartCanvas;
class TLockFrm;
class TQVCryptSub;

// What the window drives besides its logic.
struct MainFrmServices {
  MainFormCore* core = nullptr;            // required
  KeyedFileCipher* lock_cipher = nullptr;  // the lock-password file's cipher; null: no lock
  // The manager's crypto binding: the settings' lock dialogs and log packing, the log viewer's
  // decoder; null: those are not offered.
  TQVCryptSub* crypt = nullptr;
  // The process's conversion plug-in, which the plug-in manager installs and uninstalls; null: the
  // command does nothing.
  ConversionPluginSlot* plugins = nullptr;
  // The process's QVCom binding, whose file transfer the plug-in download borrows a user's
  // channel for; null: the download fails with its text.
  TQVCom* com = nullptr;
  std::function<void()> start_threads;  // the system check and statistics threads
  std::function<void()> stop_threads;   // the statistics thread, before the objects go
  std::function<MainFormTimerSources(MainFormCore&)> timer_sources;  // required
  std::string tool_icons;  // the folder of the tool buttons' pictures
};

class TMainFrm : public forms::TBaseTemplateFrm {
  VCL_CLASS(TMainFrm, TBaseTemplateFrm)

 public:
  TMainFrm(vcl::TComponent* owner, MainFrmServices services);
  ~TMainFrm() override;

  void FormCreate(vcl::TObject* sender);
  void FormCloseQuery(vcl::TObject* sender, bool& can_close);
  void FormClose(vcl::TObject* sender, vcl::TCloseAction& action);
  int64_t WndProc(vcl::TObject* sender, const vcl::TMessage& message);

  void MenuStartServiceClick(vcl::TObject* sender);
  void MenuStopServiceClick(vcl::TObject* sender);
  void MenuLoginClick(vcl::TObject* sender);
  void MenuLogoutClick(vcl::TObject* sender);
  void menuLockClick(vcl::TObject* sender);
  void menuExitAPPClick(vcl::TObject* sender);
  void menuAboutClick(vcl::TObject* sender);
  void menuSettingClick(vcl::TObject* sender);
  // The configuration commands: the base module's account dialogs (MainFormCore's).
  void MenuCommSettingClick(vcl::TObject* sender);
  void menuRegisterAdminClick(vcl::TObject* sender);
  void menuViewCertClick(vcl::TObject* sender);
  void MenuModifyPwdClick(vcl::TObject* sender);
  void MenuModifyLoginNameClick(vcl::TObject* sender);
  void menuDevHelpClick(vcl::TObject* sender);
  void menuLookLogClick(vcl::TObject* sender);
  void menuSystemCheckClick(vcl::TObject* sender);
  void MenuLookModalClick(vcl::TObject* sender);
  void menuDownPluginClick(vcl::TObject* sender);
  void menuManagePluginClick(vcl::TObject* sender);
  void PMenuViewSysLogClick(vcl::TObject* sender);
  void PMenuClearSysLogListClick(vcl::TObject* sender);
  // The list views' save command: the session list or the log list as a workbook.
  void PMenuSaveUserListClick(vcl::TObject* sender);
  void PMenuSaveSysLogListClick(vcl::TObject* sender);
  void LoginInfoLvSelectItem(vcl::TObject* sender, vcl::TListItem* item, bool selected);
  void listLogCustomDrawItem(vcl::TObject* sender, vcl::TListItem* item, uint32_t state,
                             bool& default_draw);
  void timerAutoLockTimer(vcl::TObject* sender);
  void timerStartTimer(vcl::TObject* sender);
  void timerRunInfoTimer(vcl::TObject* sender);
  void timerRunStatusTimer(vcl::TObject* sender);
  // The tray icon's click: the lock screen.
  void TrayIconClick(vcl::TObject* sender);

  // The two layouts of the run panels (also the settings form's).
  void ApplyRunInfo(bool shown);
  void ApplyRunStatus(bool shown, bool draw_empty_page);

  // What the settings form applies to the window and the process.
  MainWindowSettings& Settings();

  bool Locked() const { return lock_->Locked(); }
  // Whether the lock hid the window behind the tray icon (else it minimised it).
  bool LockedToTray() const { return lock_->LockedToTray(); }
  // The lock screen while it is open from the tray, else null.
  TLockFrm* LockForm() const { return lock_form_; }
  MainFormTimers* Timers() { return timers_.get(); }
  MainFormCore& Core() { return *services_.core; }

  vcl::TQVToolBar* QVToolBar1;
  vcl::TToolButton *ToolButtonStart, *ToolButtonStop, *ToolButton4, *ToolButtonLogin,
      *ToolButtonLogout, *ToolButton1, *ToolButtonSetting, *ToolButtonCommSet, *ToolButton3,
      *ToolButtonLog, *ToolButtonLock, *ToolButtonHelp;
  vcl::TQVPanel* pnlUser;
  vcl::TQVGroupBox* QVGroupBox1;
  vcl::TQVListView* LoginInfoLv;
  vcl::TQVSplitter* QVSplitter1;
  vcl::TQVPanel* pnlLog;
  vcl::TQVGroupBox* QVGroupBox2;
  vcl::TQVListView* listLog;
  vcl::TQVGroupBox* QVGroupBox3;
  vcl::TQVRichEdit* listRunInfo;
  vcl::TQVPanel* pnlStatus;
  vcl::TQVGroupBox* QVGroupBox4;
  vcl::TQVImage* lineChart;
  vcl::TQVStatusBar* StatusBar1;
  vcl::TQVMainMenu* QVMainMenu1;
  vcl::TQVPopupMenu* QVPopupMenu1;
  vcl::TQVPopupMenu* QVPopupMenu2;
  vcl::TTimer *timerAutoLock, *timerStart, *timerRunInfo, *timerRunStatus;
  vcl::TTrayIcon* TrayIcon;

 private:
  class TimerView;
  class WindowSettings;
  class LockView;

  vcl::TMenuItem* Item(vcl::TMenuItem* parent, const char* name, const std::string& caption,
                       const char* shortcut = "", const char* handler = "");
  vcl::TToolButton* Tool(const char* name, const char* icon, const char* handler);
  void BuildMenus();
  void BuildControls();
  void WindowStateChanged(vcl::TObject* sender);

  MainFrmServices services_;
  forms::ComponentFormView view_{*this};
  std::unique_ptr<TimerView> timer_view_;
  std::unique_ptr<WindowSettings> settings_;
  std::unique_ptr<LockView> lock_view_;
  std::unique_ptr<ProgramLock> lock_;
  std::unique_ptr<MainFormTimers> timers_;
  std::unique_ptr<ImageChartCanvas> chart_canvas_;
  TLockFrm* lock_form_ = nullptr;
  bool auto_lock_ = false;  // AutoLock "TRUE" with a whole number of minutes
  bool closed_ = false;
};

// Makes the main form (its FormCreate runs), makes it the application's main form and shows it.
// When its creation fails, the error is shown in a box, what was made is closed and freed, and
// the result is null: the program ends rather than run without the objects its threads need.
TMainFrm* OpenMainFrm(MainFrmServices services);

}  // namespace manager
