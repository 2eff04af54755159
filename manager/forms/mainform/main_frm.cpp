/*
 * Builds the program's main window in code and connects its menus, tool buttons, lists and timers
 * to handlers, most of which pass the command on to services_.core. The constructor publishes the
 * handlers by name, builds the controls, which bind to those names, and hands the core its
 * callbacks; FormCreate then reads the options, creates the timer logic and starts the threads.
 * Three nested adapters give the timers, the program lock and the settings form the parts of the
 * window they need. FormClose stops timers and threads before the objects they use are destroyed,
 * and the destructor takes the callbacks back. OpenMainFrm runs this sequence and undoes it when a
 * step throws.
 */
#include "manager/forms/mainform/main_frm.h"

#include <exception>
#include <string>
#include <utility>

#include "forms/vcl_forms/named_component.h"
#include "framework/common/common_helpers.h"
#include "framework/types/t_exception.h"
#include "manager/core/about/about_forms_core.h"
#include "manager/core/binding/crypt_sub.h"
#include "manager/core/logs/manager_logs.h"
#include "manager/core/mainform/log_row_colours.h"
#include "manager/core/mainform/main_form_help.h"
#include "manager/core/mainform/main_form_options.h"
#include "manager/core/options/manager_options.h"
#include "manager/core/options/option_switches.h"
#include "manager/core/plugins/plugin_files.h"
#include "manager/core/sessions/qvsdk_main.h"
#include "manager/core/sessions/session_files.h"
#include "manager/core/utilities/manager_utilities.h"
#include "manager/forms/about/about_forms.h"
#include "manager/forms/diagnostics/diagnostics_frms.h"
#include "manager/forms/lists/list_save_command.h"
#include "manager/forms/lock/lock_forms.h"
#include "manager/forms/mainform/image_chart_canvas.h"
#include "manager/forms/modes/mode_frms.h"
#include "manager/forms/plugins/plugin_frms.h"
#include "manager/forms/settings/settings_frm.h"
#include "manager/monitoring/stats/run_info.h"
#include "manager/monitoring/stats/run_status.h"
#include "qvplatform/literal_text.h"
#include "vcl/application.h"
#include "vcl/program_windows.h"

namespace manager {
namespace {

// Width and height are fixed: the border style is bsSingle and the form has no maximise icon. The
// panel heights below therefore have to add up to the client height.
constexpr int kClientWidth = 954;
// 8 pixels below the form's 744 (taken from the login list's panel, so that the log and the
// chart keep their heights): with its menu bar and a window manager's title bar, the window
// centred on a 1280 x 800 desktop then ends above the screen's bottom edge.
constexpr int kClientHeight = 736;
constexpr int kUserPanelHeight = 156;
// With the chart shown, the tool bar (44), login panel (156), splitter (3) and log panel (365)
// take 568 of the 736 pixels, which leaves 168 for the chart panel and the status bar.
constexpr int kLogPanelHeight = 365;
// With the chart hidden the log panel takes over its room: 44 + 156 + 3 + 513 = 716, so 20 pixels
// remain for the status bar. Change this together with the other heights.
constexpr int kLogPanelAloneHeight = 513;
constexpr int kLogBoxWidth = 681;
// Applied by ApplyRunInfo when the run information is shown; of the 954 pixels about 317 are then
// left for the box on the right.
constexpr int kLogBoxBesideRunInfo = 637;
// Timer intervals are in milliseconds: the run information is refreshed every 5 seconds, the run
// status every 10 minutes.
constexpr uint32_t kRunInfoInterval = 5000;
constexpr uint32_t kRunStatusInterval = 600000;
constexpr ChartColor kGroupBoxColor = 0xF0F0F0;

// A TRichEdit shows each CR-ended line of the run-information texts as its own line.
void AddLines(vcl::TStrings& lines, const std::string& text) {
  // Collects the characters of the current line until its CR arrives.
  std::string line;
  for (char c : text) {
    // Only CR ends a line and LF is dropped, so "a\r\nb" gives the lines "a" and "b", while "a\nb"
    // gives the single line "ab". Two CRs in a row add an empty line.
    if (c == '\r') {
      lines.Add(line);
      line.clear();
    } else if (c != '\n') {
      line += c;
    }
  }
  // Adds a last line that has no CR. A text that ends in CR gets no extra empty line, and an empty
  // text adds nothing.
  if (!line.empty()) lines.Add(line);
}

}  // namespace

// What the timers show and ask of the window.
class TMainFrm::TimerView final : public MainFormTimerView {
 public:
  explicit TimerView(TMainFrm& form) : form_(form) {}
  void SetStatusPanel(int panel, const std::string& text) override {
    form_.services_.core->SetPanelText(panel, text);
  }
  void ClearRunInfo() override { form_.listRunInfo->Lines().Clear(); }
  void AddRunInfo(const std::string& text) override { AddLines(form_.listRunInfo->Lines(), text); }
  // The core reports no selection as an empty string; the timers expect nullopt for it.
  std::optional<std::string> SelectedLogin() override {
    const std::string& login = form_.services_.core->SelectedLogin();
    return login.empty() ? std::nullopt : std::optional<std::string>(login);
  }
  // Blocks until the tip is closed. Only mrOk is reported as the time having run out; any other
  // way of closing it returns false. The result is read before the form is freed.
  bool ShowAutoLockTip() override {
    auto* tip = vcl::Create<TAutoLockTipFrm>(&form_);
    const bool ran_out = tip->ShowModal() == vcl::mrOk;
    vcl::Free(tip);
    return ran_out;
  }
  // Takes the same path as the menu command, so the automatic lock is also skipped when there is
  // no lock cipher.
  void Lock() override { form_.menuLockClick(&form_); }
  void SetAutoLockTimerEnabled(bool enabled) override { form_.timerAutoLock->SetEnabled(enabled); }
  bool IsLocked() const override { return form_.lock_->Locked(); }

 private:
  TMainFrm& form_;
};

// What the lock asks of the window: its lock dialogs, the tray icon, and the program's windows.
class TMainFrm::LockView final : public ProgramLockView {
 public:
  explicit LockView(TMainFrm& form) : form_(form) {}
  bool PasswordSet() override {
    return ReadSwitch(kOptLockPwdSet);
  }
  // Returns true only if the dialog ended with mrOk. The cipher is dereferenced here and in
  // AskPassword, which is why menuLockClick does not start the lock without one.
  bool AskFirstPassword() override {
    auto* first = vcl::Create<TLockPwdNewFrm>(&form_, *form_.services_.lock_cipher);
    const bool set = first->ShowModal() == vcl::mrOk;
    vcl::Free(first);
    return set;
  }
  // Runs the lock dialog modally while the program's other windows may be hidden, and returns true
  // only on mrOk. For as long as it is open, lock_form_ points to it so that RestoreLockScreen can
  // reach it.
  bool AskPassword() override {
    auto* lock = vcl::Create<TLockFrm>(&form_, *form_.services_.lock_cipher);
    form_.lock_form_ = lock;
    // Has to come before ShowModal, which does not return until the dialog is closed; the nullptr
    // call afterwards withdraws the exception made for this dialog.
    vcl::ShowOverHiddenWindows(lock);
    const bool unlocked = lock->ShowModal() == vcl::mrOk;
    vcl::ShowOverHiddenWindows(nullptr);
    // Cleared before the form is freed, so that RestoreLockScreen never touches a destroyed
    // dialog.
    form_.lock_form_ = nullptr;
    vcl::Free(lock);
    return unlocked;
  }
  void RestoreLockScreen() override {
    // Does nothing unless AskPassword is currently showing its dialog.
    if (form_.lock_form_ != nullptr) form_.lock_form_->SetWindowState(vcl::TWindowState::wsNormal);
  }
  bool TrayAvailable() override { return vcl::TTrayIcon::SystemTrayAvailable(); }
  void HideOtherWindows() override { vcl::HideProgramWindows(&form_); }
  void ShowOtherWindows() override { vcl::ShowProgramWindows(); }
  // Minimises the window in both cases. With to_tray it is also hidden, and the tray icon becomes
  // the way back through TrayIconClick; without it the minimised window stays reachable and
  // WindowStateChanged handles its return.
  void HideMainWindow(bool to_tray) override {
    form_.SetWindowState(vcl::TWindowState::wsMinimized);
    if (!to_tray) return;
    form_.Hide();
    constexpr size_t kTipField = 127;  // the notification area's tip holds 128 bytes with its end
    form_.TrayIcon->SetHint(form_.Caption().substr(0, kTipField));
    form_.TrayIcon->SetVisible(true);
  }
  void ShowMainWindow() override {
    form_.Show();
    form_.SetWindowState(vcl::TWindowState::wsNormal);
    form_.TrayIcon->SetVisible(false);
  }
  // Restarts the timer only if the automatic lock is still switched on, since the setting may be
  // off altogether.
  void ResumeAutoLock() override {
    if (form_.auto_lock_) form_.timerAutoLock->SetEnabled(true);
  }

 private:
  TMainFrm& form_;
};

// What the settings form applies: the run panels at once, the business-message log switch of
// the manager's logs and the automatic lock, which the settings command re-arms afterwards.
class TMainFrm::WindowSettings final : public MainWindowSettings {
 public:
  explicit WindowSettings(TMainFrm& form) : form_(form) {}
  void ApplyRunInfo(bool shown) override { form_.ApplyRunInfo(shown); }
  void ApplyRunStatus(bool shown, bool draw_empty_page) override {
    form_.ApplyRunStatus(shown, draw_empty_page);
  }
  void SetSaveLog(bool on) override {
    // When no manager logs are installed the switch is ignored here.
    if (ManagerLogs* logs = InstalledManagerLogs()) logs->SetCommLogOn(on);
  }
  // Stores the wish only. The timer is not touched until menuSettingClick works out the interval
  // after the settings form has closed.
  void SetAutoLock(bool on) override { form_.auto_lock_ = on; }

 private:
  TMainFrm& form_;
};

// The order matters: handlers are published first, then the menus and controls that bind to them
// are built, then the adapters are created and the callbacks registered. services.core is used
// without a check and must be set.
TMainFrm::TMainFrm(vcl::TComponent* owner, MainFrmServices services)
    : forms::TBaseTemplateFrm(owner), services_(std::move(services)) {
  SetName("MainFrm");
  SetCaption(platform::Cp936(u8"远帆银行银企直联管理器 V"));
  SetBorderStyle(vcl::TBorderStyle::bsSingle);
  SetBorderIcons(vcl::biSystemMenu | vcl::biMinimize);
  SetPosition(vcl::TPosition::poDesktopCenter);
  SetClientWidth(kClientWidth);
  PublishMethod<void(vcl::TObject*)>("FormCreate", [this](vcl::TObject* s) { FormCreate(s); });
  PublishMethod<void(vcl::TObject*, bool&)>(
      "FormCloseQuery", [this](vcl::TObject* s, bool& can) { FormCloseQuery(s, can); });
  PublishMethod<void(vcl::TObject*, vcl::TCloseAction&)>(
      "FormClose", [this](vcl::TObject* s, vcl::TCloseAction& a) { FormClose(s, a); });
  // Each key is the text that BuildMenus, BuildControls and Tool pass to BindEvent. Renaming a
  // handler means changing it here and at each place that binds it.
  const std::pair<const char*, void (TMainFrm::*)(vcl::TObject*)> handlers[] = {
      {"MenuStartServiceClick", &TMainFrm::MenuStartServiceClick},
      {"MenuStopServiceClick", &TMainFrm::MenuStopServiceClick},
      {"MenuLoginClick", &TMainFrm::MenuLoginClick},
      {"MenuLogoutClick", &TMainFrm::MenuLogoutClick},
      {"menuLockClick", &TMainFrm::menuLockClick},
      {"menuExitAPPClick", &TMainFrm::menuExitAPPClick},
      {"menuAboutClick", &TMainFrm::menuAboutClick},
      {"menuSettingClick", &TMainFrm::menuSettingClick},
      {"MenuCommSettingClick", &TMainFrm::MenuCommSettingClick},
      {"menuRegisterAdminClick", &TMainFrm::menuRegisterAdminClick},
      {"menuViewCertClick", &TMainFrm::menuViewCertClick},
      {"MenuModifyPwdClick", &TMainFrm::MenuModifyPwdClick},
      {"MenuModifyLoginNameClick", &TMainFrm::MenuModifyLoginNameClick},
      {"menuDevHelpClick", &TMainFrm::menuDevHelpClick},
      {"menuLookLogClick", &TMainFrm::menuLookLogClick},
      {"menuSystemCheckClick", &TMainFrm::menuSystemCheckClick},
      {"MenuLookModalClick", &TMainFrm::MenuLookModalClick},
      {"menuDownPluginClick", &TMainFrm::menuDownPluginClick},
      {"menuManagePluginClick", &TMainFrm::menuManagePluginClick},
      {"PMenuViewSysLogClick", &TMainFrm::PMenuViewSysLogClick},
      {"PMenuClearSysLogListClick", &TMainFrm::PMenuClearSysLogListClick},
      {"PMenuSaveUserListClick", &TMainFrm::PMenuSaveUserListClick},
      {"PMenuSaveSysLogListClick", &TMainFrm::PMenuSaveSysLogListClick},
      {"timerAutoLockTimer", &TMainFrm::timerAutoLockTimer},
      {"timerStartTimer", &TMainFrm::timerStartTimer},
      {"timerRunInfoTimer", &TMainFrm::timerRunInfoTimer},
      {"timerRunStatusTimer", &TMainFrm::timerRunStatusTimer},
  };
  for (const auto& [name, method] : handlers) {
    // The member pointer is copied into the lambda as m because the table is local to the
    // constructor, while the published method lives on with the form.
    PublishMethod<void(vcl::TObject*)>(name,
                                       [this, m = method](vcl::TObject* s) { (this->*m)(s); });
  }
  BuildMenus();
  BuildControls();
  SetClientHeight(kClientHeight);
  BindFormEvents();
  BindEvent(OnCloseQuery, "FormCloseQuery");
  BindEvent(OnClose, "FormClose");
  OnMessage = [this](vcl::TObject* s, const vcl::TMessage& m) { return WndProc(s, m); };
  OnWindowStateChange = [this](vcl::TObject* s) { WindowStateChanged(s); };

  // The adapters keep a reference to this form. lock_view_ has to exist before lock_, which is
  // constructed on top of it.
  timer_view_ = std::make_unique<TimerView>(*this);
  lock_view_ = std::make_unique<LockView>(*this);
  lock_ = std::make_unique<ProgramLock>(*lock_view_);
  settings_ = std::make_unique<WindowSettings>(*this);
  services_.core->SetView(&view_);
  // Lets the core wait for the service to end through the application's WaitUntil, with the core's
  // own test as the condition.
  services_.core->SetStopWait(
      [](const std::function<bool()>& ended) { vcl::Application().WaitUntil(ended); });
  // timers_ is null until FormCreate has built it, so a refresh asked for earlier does nothing.
  services_.core->SetRunInfoRefresh([this] {
    if (timers_ != nullptr) timers_->TimerRunInfo();
  });
  // A settings request from the core runs the same handler as the menu item, including the
  // re-arming of the automatic lock.
  services_.core->SetSettingsCommand([this] { menuSettingClick(this); });
}

// Takes back what was handed out: the callbacks capture this form, and the view and the chart
// canvas are its members. The body runs before the members are destroyed, so neither the core nor
// the shared RunStatus is left with a pointer into a dead form.
TMainFrm::~TMainFrm() {
  if (RunStatus* chart = &RunStatus::Instance()) chart->SetCanvas(nullptr);
  services_.core->SetSettingsCommand({});
  services_.core->SetRunInfoRefresh({});
  services_.core->SetStopWait({});
  services_.core->SetView(nullptr);
}

// Creates a menu item owned by the form and appends it to parent, so the order of calls is the
// order on screen. The name must be unique on the form, as FindComponent looks items up by it. The
// item is returned so that callers can disable it in the same statement.
vcl::TMenuItem* TMainFrm::Item(vcl::TMenuItem* parent, const char* name, const std::string& caption,
                               const char* shortcut, const char* handler) {
  auto* item = new vcl::TMenuItem(this);
  item->SetName(name);
  item->SetCaption(caption);
  item->SetShortCut(shortcut);
  // Submenu headings and separators come with an empty handler and get no click event.
  if (*handler != '\0') BindEvent(item->OnClick, handler);
  parent->Add(item);
  return item;
}

// Builds the main menu and the two list popups. Items chained with SetEnabled(false) start out
// disabled, in step with the stop, login and logout tool buttons in BuildControls.
void TMainFrm::BuildMenus() {
  using platform::Cp936;
  QVMainMenu1 = forms::NamedComponent<vcl::TQVMainMenu>(*this, "QVMainMenu1", nullptr);
  vcl::TMenuItem* root = QVMainMenu1->Items();
  // Despite its name this is only the heading of the first submenu and has no handler; the log
  // viewer is opened by the item G1 further down.
  vcl::TMenuItem* system = Item(root, "menuLookLog", Cp936(u8"系统[&S]"));
  Item(system, "menuSetting", Cp936(u8"系统设置..."), "Ctrl+S", "menuSettingClick");
  Item(system, "menuLock", Cp936(u8"锁定程序"), "Ctrl+L", "menuLockClick");
  // A caption of "-" makes the item a separator line.
  Item(system, "N5", "-");
  Item(system, "menuDownPlugin", Cp936(u8"下载插件..."), "", "menuDownPluginClick")
      ->SetEnabled(false);
  Item(system, "menuManagePlugin", Cp936(u8"插件管理..."), "", "menuManagePluginClick");
  Item(system, "N1", "-");
  Item(system, "menuExitAPP", Cp936(u8"退出"), "Ctrl+Q", "menuExitAPPClick");
  vcl::TMenuItem* service = Item(root, "P1", Cp936(u8"服务[&V]"));
  Item(service, "MenuStartService", Cp936(u8"启动服务"), "Ctrl+B", "MenuStartServiceClick");
  Item(service, "MenuStopService", Cp936(u8"停止服务"), "Ctrl+E", "MenuStopServiceClick")
      ->SetEnabled(false);
  vcl::TMenuItem* login = Item(root, "L2", Cp936(u8"登录[&L]"));
  Item(login, "MenuLogin", Cp936(u8"用户登录..."), "Ctrl+I", "MenuLoginClick")->SetEnabled(false);
  Item(login, "MenuLogout", Cp936(u8"退出登录"), "Ctrl+O", "MenuLogoutClick")->SetEnabled(false);
  Item(login, "MenuModifyPwd", Cp936(u8"修改登录密码..."), "", "MenuModifyPwdClick")
      ->SetEnabled(false);
  Item(login, "MenuModifyLoginName", Cp936(u8"修改登录名..."), "", "MenuModifyLoginNameClick")
      ->SetEnabled(false);
  Item(login, "N3", "-");
  Item(login, "MenuCommSetting", Cp936(u8"通讯设置..."), "Ctrl+M", "MenuCommSettingClick");
  Item(login, "T1", Cp936(u8"系统检测..."), "", "menuSystemCheckClick");
  Item(login, "N2", "-");
  Item(login, "menuRegisterAdmin", Cp936(u8"注册管理员..."), "", "menuRegisterAdminClick");
  vcl::TMenuItem* view = Item(root, "N6", Cp936(u8"查看[&W]"));
  // FormCreate finds this item by its name to give ToolButtonLog its hint; after a rename the
  // button would have none.
  Item(view, "G1", Cp936(u8"查看日志..."), "Ctrl+G", "menuLookLogClick");
  Item(view, "MenuLookModal", Cp936(u8"业务模式..."), "Ctrl+C", "MenuLookModalClick")
      ->SetEnabled(false);
  Item(view, "menuViewCert", Cp936(u8"查看证书..."), "Ctrl+T", "menuViewCertClick");
  vcl::TMenuItem* help = Item(root, "H1", Cp936(u8"帮助[&H]"));
  Item(help, "menuDevHelp", Cp936(u8"开发指南"), "Ctrl+H", "menuDevHelpClick");
  Item(help, "N4", "-");
  Item(help, "menuAbout", Cp936(u8"关于..."), "", "menuAboutClick");
  SetMenu(QVMainMenu1);

  // The popup items of the login list bind to the same handlers as the main menu, so both ways run
  // the same code. They need names of their own because they are separate components, and each has
  // its own enabled state.
  QVPopupMenu1 = forms::NamedComponent<vcl::TQVPopupMenu>(*this, "QVPopupMenu1", nullptr);
  Item(QVPopupMenu1->Items(), "PMenuLogin", Cp936(u8"用户登录..."), "", "MenuLoginClick")
      ->SetEnabled(false);
  Item(QVPopupMenu1->Items(), "PMenuLogout", Cp936(u8"退出登录"), "", "MenuLogoutClick")
      ->SetEnabled(false);
  Item(QVPopupMenu1->Items(), "PMenuLookModal", Cp936(u8"业务模式..."), "", "MenuLookModalClick")
      ->SetEnabled(false);
  Item(QVPopupMenu1->Items(), "PMenuModifyPwd", Cp936(u8"修改登录密码..."), "",
       "MenuModifyPwdClick")
      ->SetEnabled(false);
  Item(QVPopupMenu1->Items(), "PMenuModifyLoginName", Cp936(u8"修改登录名..."), "",
       "MenuModifyLoginNameClick")
      ->SetEnabled(false);
  Item(QVPopupMenu1->Items(), "PMenuSaveUserList", ListSaveCaption(), "", "PMenuSaveUserListClick");
  // Popup of the log list; BuildControls attaches it, as it does QVPopupMenu1 to the login list,
  // so BuildMenus has to run first.
  QVPopupMenu2 = forms::NamedComponent<vcl::TQVPopupMenu>(*this, "QVPopupMenu2", nullptr);
  Item(QVPopupMenu2->Items(), "PMenuViewSysLog", Cp936(u8"查看系统日志"), "",
       "PMenuViewSysLogClick");
  Item(QVPopupMenu2->Items(), "PMenuClearSysLogList", Cp936(u8"清空列表"), "",
       "PMenuClearSysLogListClick");
  Item(QVPopupMenu2->Items(), "PMenuSaveSysLogList", ListSaveCaption(), "",
       "PMenuSaveSysLogListClick");
}

// Creates one tool button. An empty icon name makes it a separator, an empty handler leaves it
// without a click event.
vcl::TToolButton* TMainFrm::Tool(const char* name, const char* icon, const char* handler) {
  auto* button = forms::NamedComponent<vcl::TToolButton>(*this, name, nullptr);
  button->SetBounds(0, 0, 39, 40);
  if (*icon == '\0') {
    button->SetStyle(vcl::TToolButtonStyle::tbsSeparator);
  } else if (!services_.tool_icons.empty()) {
    // The three parts are joined as they stand, so tool_icons must end with the path separator:
    // "icons/" and "help-browser" give "icons/help-browser.png". With an empty tool_icons the
    // buttons simply have no picture.
    button->SetImageFile(services_.tool_icons + icon + ".png");
  }
  if (*handler != '\0') BindEvent(button->OnClick, handler);
  // Placed once sized: the tool bar lays its buttons out side by side as they come.
  button->SetParent(QVToolBar1);
  return button;
}

// Stacks the form from the top: tool bar, login panel, splitter and log panel, with the chart
// panel filling what is left above the status bar. The panels depend on this order of creation.
// The timers are made here too but stay off.
void TMainFrm::BuildControls() {
  QVToolBar1 = forms::NamedComponent<vcl::TQVToolBar>(*this, "QVToolBar1", this);
  QVToolBar1->SetHeight(44);
  QVToolBar1->SetShowHint(true);
  ToolButtonStart = Tool("ToolButtonStart", "media-playback-start", "MenuStartServiceClick");
  ToolButtonStop = Tool("ToolButtonStop", "media-playback-stop", "MenuStopServiceClick");
  ToolButtonStop->SetEnabled(false);
  ToolButton4 = Tool("ToolButton4", "", "");
  ToolButtonLogin = Tool("ToolButtonLogin", "system-users", "MenuLoginClick");
  ToolButtonLogin->SetEnabled(false);
  ToolButtonLogout = Tool("ToolButtonLogout", "system-log-out", "MenuLogoutClick");
  ToolButtonLogout->SetEnabled(false);
  ToolButton1 = Tool("ToolButton1", "", "");
  ToolButtonSetting = Tool("ToolButtonSetting", "preferences-system", "menuSettingClick");
  ToolButtonCommSet = Tool("ToolButtonCommSet", "network-wired", "MenuCommSettingClick");
  ToolButton3 = Tool("ToolButton3", "", "");
  ToolButtonLog = Tool("ToolButtonLog", "text-x-generic", "menuLookLogClick");
  ToolButtonLock = Tool("ToolButtonLock", "system-lock-screen", "menuLockClick");
  ToolButtonHelp = Tool("ToolButtonHelp", "help-browser", "menuAboutClick");
  QVToolBar1->Realign();

  pnlUser = forms::NamedComponent<vcl::TQVPanel>(*this, "pnlUser", this);
  pnlUser->SetBevelOuter(vcl::TBevelCut::bvNone);
  pnlUser->SetHeight(kUserPanelHeight);
  pnlUser->SetAlign(vcl::TAlign::alTop);
  QVGroupBox1 = forms::NamedComponent<vcl::TQVGroupBox>(*this, "QVGroupBox1", pnlUser);
  QVGroupBox1->SetCaption(platform::Cp936(u8"登录用户"));
  QVGroupBox1->SetAlign(vcl::TAlign::alClient);
  LoginInfoLv = forms::NamedComponent<vcl::TQVListView>(*this, "LoginInfoLv", QVGroupBox1);
  LoginInfoLv->SetAlign(vcl::TAlign::alClient);
  LoginInfoLv->SetGridLines(true);
  LoginInfoLv->SetRowSelect(true);
  LoginInfoLv->SetReadOnly(true);
  LoginInfoLv->SetLanguage(vcl::TLanguageType::ltAnsi);
  LoginInfoLv->SetPopupMenu(QVPopupMenu1);
  // The widths add up to 939, which fits the 954-pixel client area with 15 to spare for borders.
  // The first column matters to the code: LoginInfoLvSelectItem takes the login name from the
  // item's caption.
  const std::pair<const char8_t*, int> user_columns[] = {{u8"登录名", 154}, {u8"用户名", 154},
                                                         {u8"卡用户", 116}, {u8"登录时间", 206},
                                                         {u8"状态", 193},   {u8"公司网银号", 116}};
  for (const auto& [caption, width] : user_columns) {
    vcl::TListColumn* column = LoginInfoLv->Columns().Add();
    column->SetCaption(platform::Cp936(caption));
    column->SetWidth(width);
  }
  LoginInfoLv->OnSelectItem = [this](vcl::TObject* s, vcl::TListItem* item, bool selected) {
    LoginInfoLvSelectItem(s, item, selected);
  };

  // Lies between two panels aligned to the top, so dragging it changes the height of the login
  // panel above it.
  QVSplitter1 = forms::NamedComponent<vcl::TQVSplitter>(*this, "QVSplitter1", this);
  QVSplitter1->SetAlign(vcl::TAlign::alTop);
  QVSplitter1->SetHeight(3);

  pnlLog = forms::NamedComponent<vcl::TQVPanel>(*this, "pnlLog", this);
  pnlLog->SetBevelOuter(vcl::TBevelCut::bvNone);
  pnlLog->SetHeight(kLogPanelHeight);
  pnlLog->SetAlign(vcl::TAlign::alTop);
  QVGroupBox2 = forms::NamedComponent<vcl::TQVGroupBox>(*this, "QVGroupBox2", pnlLog);
  QVGroupBox2->SetCaption(platform::Cp936(u8"运行日志"));
  QVGroupBox2->SetWidth(kLogBoxWidth);
  QVGroupBox2->SetAlign(vcl::TAlign::alLeft);
  listLog = forms::NamedComponent<vcl::TQVListView>(*this, "listLog", QVGroupBox2);
  listLog->SetAlign(vcl::TAlign::alClient);
  listLog->SetRowSelect(true);
  listLog->SetReadOnly(true);
  listLog->SetPopupMenu(QVPopupMenu2);
  // The widths add up to 720, more than the 681 or 637 pixels of the box beside the run
  // information, so the message column runs past the edge until the box fills the whole panel. The
  // type column, being the item's caption, also chooses the row's colours.
  const std::pair<const char8_t*, int> log_columns[] = {
      {u8"类型", 80}, {u8"时间", 150}, {u8"信息", 490}};
  for (const auto& [caption, width] : log_columns) {
    vcl::TListColumn* column = listLog->Columns().Add();
    column->SetCaption(platform::Cp936(caption));
    column->SetWidth(width);
  }
  listLog->OnCustomDrawItem = [this](vcl::TObject* s, vcl::TListItem* item, uint32_t state,
                                     bool& default_draw) {
    listLogCustomDrawItem(s, item, state, default_draw);
  };
  QVGroupBox3 = forms::NamedComponent<vcl::TQVGroupBox>(*this, "QVGroupBox3", pnlLog);
  QVGroupBox3->SetCaption(platform::Cp936(u8"运行信息"));
  QVGroupBox3->SetAlign(vcl::TAlign::alClient);
  // Hidden until ApplyRunInfo shows it according to the option.
  QVGroupBox3->SetVisible(false);
  listRunInfo = forms::NamedComponent<vcl::TQVRichEdit>(*this, "listRunInfo", QVGroupBox3);
  listRunInfo->SetAlign(vcl::TAlign::alClient);
  listRunInfo->SetReadOnly(true);
  listRunInfo->SetScrollBars(vcl::TScrollStyle::ssVertical);
  listRunInfo->SetCheckWhenExit(false);

  StatusBar1 = forms::NamedComponent<vcl::TQVStatusBar>(*this, "StatusBar1", this);
  // The panel numbers given to SetPanelText follow this order, starting at 0 for the 320-pixel
  // panel.
  for (int width : {320, 200, 100, 50}) StatusBar1->Panels().Add()->SetWidth(width);

  pnlStatus = forms::NamedComponent<vcl::TQVPanel>(*this, "pnlStatus", this);
  pnlStatus->SetBevelOuter(vcl::TBevelCut::bvNone);
  pnlStatus->SetAlign(vcl::TAlign::alClient);
  QVGroupBox4 = forms::NamedComponent<vcl::TQVGroupBox>(*this, "QVGroupBox4", pnlStatus);
  QVGroupBox4->SetCaption(platform::Cp936(u8"运行状态"));
  QVGroupBox4->SetAlign(vcl::TAlign::alClient);
  lineChart = forms::NamedComponent<vcl::TQVImage>(*this, "lineChart", QVGroupBox4);
  lineChart->SetAlign(vcl::TAlign::alClient);

  // Holds the addresses of the form's timer fields so that the loop can fill them in.
  const std::pair<vcl::TTimer**, const char*> timers[] = {{&timerAutoLock, "timerAutoLock"},
                                                          {&timerStart, "timerStart"},
                                                          {&timerRunInfo, "timerRunInfo"},
                                                          {&timerRunStatus, "timerRunStatus"}};
  for (const auto& [timer, name] : timers) {
    *timer = forms::NamedComponent<vcl::TTimer>(*this, name, nullptr);
    (*timer)->SetEnabled(false);
    // The handler's name is the timer's name plus "Timer": "timerStart" is bound to
    // "timerStartTimer". A new timer needs a published handler that fits this pattern.
    BindEvent((*timer)->OnTimer, std::string(name) + "Timer");
  }
  TrayIcon = forms::NamedComponent<vcl::TTrayIcon>(*this, "TrayIcon", nullptr);
  TrayIcon->OnClick = [this](vcl::TObject* s) { TrayIconClick(s); };
}

// Runs once from AfterConstruction. The timer logic is created before the core's own FormCreate
// and before the threads start, so it is there when either asks for a refresh; the run panels
// follow after that. An exception from here ends up in OpenMainFrm.
void TMainFrm::FormCreate(vcl::TObject* sender) {
  TBaseTemplateFrm::FormCreate(sender);
  // The tool buttons' hints are their menu items' translated captions.
  const std::pair<vcl::TToolButton*, const char*> hints[] = {{ToolButtonStart, "MenuStartService"},
                                                             {ToolButtonStop, "MenuStopService"},
                                                             {ToolButtonLogin, "MenuLogin"},
                                                             {ToolButtonLogout, "MenuLogout"},
                                                             {ToolButtonSetting, "menuSetting"},
                                                             {ToolButtonCommSet, "MenuCommSetting"},
                                                             {ToolButtonLog, "G1"},
                                                             {ToolButtonLock, "menuLock"},
                                                             {ToolButtonHelp, "menuAbout"}};
  for (const auto& [button, item] : hints) {
    // A name that is not found, or is not a menu item, leaves the button without a hint and is not
    // an error.
    if (auto* menu = dynamic_cast<vcl::TMenuItem*>(FindComponent(item))) {
      button->SetHint(menu->Caption());
    }
  }
  const MainFormOptions options = ReadMainFormOptions(
      [](const std::string& name) { return std::string(GetOption(name, false, "")); });
  // The option alone is not enough: a time of 0 also counts as switched off, so the timer is never
  // started with a zero interval.
  auto_lock_ = options.auto_lock && options.auto_lock_ms > 0;
  if (auto_lock_) {
    timerAutoLock->SetInterval(options.auto_lock_ms);
    timerAutoLock->SetEnabled(true);
  }
  // timer_sources is called without a check, unlike start_threads below, and so has to be set. The
  // four timer handlers use timers_ unchecked as well; they rely on it being built here before a
  // tick is delivered.
  timers_ = std::make_unique<MainFormTimers>(*timer_view_, services_.timer_sources(*services_.core),
                                             RunInfo::Instance(), RunStatus::Instance());
  timerStart->SetInterval(1000);
  timerStart->SetEnabled(true);
  services_.core->FormCreate();
  if (services_.start_threads) services_.start_threads();
  ApplyRunInfo(options.run_info);
  ApplyRunStatus(options.run_status, true);
  // The caption ends in "V", so an installed version "1.0" makes it end in "V1.0". OpenMainFrm
  // copies the finished caption to the application's title.
  SetCaption(Caption() + InstalledVersion());
}

// Shows or hides the run information and starts or stops its timer with it, so nothing is
// refreshed while the box is hidden. Called at start and again from the settings form.
void TMainFrm::ApplyRunInfo(bool shown) {
  QVGroupBox3->SetVisible(shown);
  timerRunInfo->SetInterval(kRunInfoInterval);
  timerRunInfo->SetEnabled(shown);
  if (shown) {
    // The alignment is changed before the width: while the log box is alClient its width is
    // dictated by the panel, and a width set then would not last.
    QVGroupBox2->SetAlign(vcl::TAlign::alLeft);
    QVGroupBox2->SetWidth(kLogBoxBesideRunInfo);
  } else {
    QVGroupBox2->SetAlign(vcl::TAlign::alClient);
  }
}

// Shows or hides the chart, resizes the log panel to match and runs the timer only while the chart
// is visible. With draw_empty_page it also gives the chart a new canvas and draws an empty page on
// it.
void TMainFrm::ApplyRunStatus(bool shown, bool draw_empty_page) {
  pnlStatus->SetVisible(shown);
  QVGroupBox4->SetVisible(shown);
  timerRunStatus->SetInterval(kRunStatusInterval);
  timerRunStatus->SetEnabled(shown);
  pnlLog->SetHeight(shown ? kLogPanelHeight : kLogPanelAloneHeight);
  // Without draw_empty_page the canvas and the picture already there are kept.
  if (!shown || !draw_empty_page) return;
  // Brings the new panel heights into effect first, because the canvas is sized from lineChart's
  // width and height on the next line.
  Realign();
  lineChart->Canvas().SetSize(lineChart->Width(), lineChart->Height());
  // The assignment destroys the previous canvas, to which the chart still points, so SetCanvas has
  // to follow before anything is drawn.
  chart_canvas_ = std::make_unique<ImageChartCanvas>(*lineChart, kGroupBoxColor);
  RunStatus& chart = RunStatus::Instance();
  chart.SetCanvas(chart_canvas_.get());
  chart.DrawFrame();
  chart.DrawTimeAxis();
  chart.DrawScale();
}

void TMainFrm::FormCloseQuery(vcl::TObject*, bool& can_close) {
  // The core decides whether the window may close; setting can_close to false keeps it open.
  can_close = services_.core->FormCloseQuery();
}

void TMainFrm::FormClose(vcl::TObject*, vcl::TCloseAction&) {
  // The close event and the failure path of OpenMainFrm both call this method; the flag makes sure
  // that the threads and the core are shut down only once.
  if (closed_) return;
  closed_ = true;
  // The timers and the statistics thread stop before the objects they use go.
  for (vcl::TTimer* timer : {timerAutoLock, timerStart, timerRunInfo, timerRunStatus}) {
    timer->SetEnabled(false);
  }
  if (services_.stop_threads) services_.stop_threads();
  // Comes after the threads have been stopped, so that they no longer run while the core closes
  // down.
  services_.core->FormClose();
  TrayIcon->SetVisible(false);
}

int64_t TMainFrm::WndProc(vcl::TObject*, const vcl::TMessage& message) {
  // Every message goes to the core, which picks out its own by number. The result is 0 whatever
  // the message was.
  services_.core->HandleMessage(message.number, std::string(message.text), message.record);
  return 0;
}

void TMainFrm::MenuStartServiceClick(vcl::TObject*) { services_.core->StartService(); }

void TMainFrm::MenuStopServiceClick(vcl::TObject*) { services_.core->StopService(); }

void TMainFrm::MenuLoginClick(vcl::TObject*) { services_.core->LogIn(); }

void TMainFrm::MenuLogoutClick(vcl::TObject*) { services_.core->MenuLogoutClick(); }

// Goes through the normal close events, so FormCloseQuery can still refuse the exit.
void TMainFrm::menuExitAPPClick(vcl::TObject*) { Close(); }

void TMainFrm::MenuCommSettingClick(vcl::TObject*) { services_.core->MenuCommSettingClick(); }

void TMainFrm::menuRegisterAdminClick(vcl::TObject*) { services_.core->menuRegisterAdminClick(); }

void TMainFrm::menuViewCertClick(vcl::TObject*) { services_.core->menuViewCertClick(); }

void TMainFrm::MenuModifyPwdClick(vcl::TObject*) { services_.core->MenuModifyPwdClick(); }

void TMainFrm::MenuModifyLoginNameClick(vcl::TObject*) {
  services_.core->MenuModifyLoginNameClick();
}

void TMainFrm::menuAboutClick(vcl::TObject*) {
  auto* about = vcl::Create<TAboutFrm>(this);
  about->ShowModal();
  vcl::Free(about);
}

MainWindowSettings& TMainFrm::Settings() { return *settings_; }

// Runs the settings form modally; it applies changes through settings_ while open. Once it is
// closed, the automatic lock is worked out again from the stored time and the auto_lock_ flag that
// SetAutoLock may have changed.
void TMainFrm::menuSettingClick(vcl::TObject*) {
  SettingFrmServices services;
  services.main_window = settings_.get();
  services.crypt = services_.crypt;
  auto* settings = vcl::Create<TSettingFrm>(this, services_.core->IsServiceRunning(), services);
  settings->ShowModal();
  vcl::Free(settings);
  // With the lock switched off the interval is 0 without reading the option. A time that gives 0
  // switches auto_lock_ off too, the same rule as in FormCreate.
  const uint32_t interval =
      auto_lock_ ? AutoLockInterval(std::string(GetOption(kOptAutoLockTime, false, ""))) : 0;
  auto_lock_ = interval > 0;
  if (auto_lock_ && timerAutoLock->Interval() != interval) timerAutoLock->SetInterval(interval);
  // While the program is locked the timer stays off; ResumeAutoLock starts it again later.
  timerAutoLock->SetEnabled(auto_lock_ && !lock_->Locked());
}

void TMainFrm::menuDevHelpClick(vcl::TObject*) { ShellOpen(DevelopGuideAddress()); }

void TMainFrm::menuLookLogClick(vcl::TObject*) {
  // The viewer takes the cipher by reference, so without one the command does nothing.
  if (services_.crypt == nullptr) return;
  auto* viewer = vcl::Create<TLookLogFrm>(this, *services_.crypt);
  viewer->ShowModal();
  vcl::Free(viewer);
}

void TMainFrm::menuSystemCheckClick(vcl::TObject*) {
  auto* check = vcl::Create<TfrmSystemCheck>(this);
  check->ShowModal();
  vcl::Free(check);
}

void TMainFrm::MenuLookModalClick(vcl::TObject*) {
  // Keeps its own copy of the name, since the selection could change while the modal form is open.
  const std::string login = services_.core->SelectedLogin();
  if (login.empty()) return;
  auto* modes = vcl::Create<TModalViewFrm>(this, services_.core->Sessions(), login);
  modes->ShowModal();
  vcl::Free(modes);
}

void TMainFrm::menuDownPluginClick(vcl::TObject*) {
  const std::string login = services_.core->SelectedLogin();
  if (login.empty()) return;
  // The download form works with this local object, so it has to outlive the form; the form is
  // freed before the method returns.
  ChannelSessionFiles files(
      services_.core->Sessions(), services_.com, [](const std::function<bool()>& done) {
        // The program's end does not wait for the transfer.
        vcl::Application().WaitUntil(
            [&done] { return done() || vcl::Application().ModalLoopsEnded(); });
      });
  auto* download = vcl::Create<TPluginDownloadFrm>(this, services_.core->Sessions(), files, login);
  download->ShowModal();
  vcl::Free(download);
}

void TMainFrm::menuManagePluginClick(vcl::TObject*) {
  // Without a plugin store there is nothing to manage and the command does nothing.
  if (services_.plugins == nullptr) return;
  PluginManagerServices services;
  services.plugins = services_.plugins;
  // Passed as a function so that the form gets the current number of users each time it asks, not
  // the number at opening.
  services.active_users = [] { return QVSdkMain::GetActiveCount(); };
  services.load = [](const std::string& name) { return LoadCheckedPlugin(name); };
  auto* manage = vcl::Create<TPluginManagerFrm>(this, std::move(services));
  manage->ShowModal();
  vcl::Free(manage);
}

void TMainFrm::PMenuViewSysLogClick(vcl::TObject*) { ShellOpen(SystemLogPath()); }

void TMainFrm::PMenuClearSysLogListClick(vcl::TObject*) {
  services_.core->PMenuClearSysLogListClick();
}

void TMainFrm::PMenuSaveUserListClick(vcl::TObject*) { SaveListOfForm(*this, *LoginInfoLv); }

void TMainFrm::PMenuSaveSysLogListClick(vcl::TObject*) { SaveListOfForm(*this, *listLog); }

void TMainFrm::LoginInfoLvSelectItem(vcl::TObject*, vcl::TListItem* item, bool selected) {
  // Called for deselecting as well as selecting; the flag tells the core which one happened.
  if (item != nullptr) services_.core->LoginInfoLvSelectItem(item->Caption(), selected);
}

// Sets the colours of one log row just before it is drawn. default_draw is left as it is, so the
// list still paints the row itself, using these colours.
void TMainFrm::listLogCustomDrawItem(vcl::TObject*, vcl::TListItem* item, uint32_t, bool&) {
  if (item == nullptr) return;
  const LogRowColours colours = LogRowColoursOf(item->Caption());
  // VCL colours hold blue in the high byte and red in the low one, so the two are exchanged:
  // 0x112233 becomes 0x332211.
  listLog->Canvas().BrushColor = vcl::SwapRgb(colours.background);
  listLog->Canvas().Font.SetColor(vcl::SwapRgb(colours.text));
}

void TMainFrm::timerAutoLockTimer(vcl::TObject*) { timers_->TimerAutoLock(); }

void TMainFrm::timerStartTimer(vcl::TObject*) { timers_->TimerStart(); }

void TMainFrm::timerRunInfoTimer(vcl::TObject*) { timers_->TimerRunInfo(); }

void TMainFrm::timerRunStatusTimer(vcl::TObject*) { timers_->TimerRunStatus(); }

void TMainFrm::menuLockClick(vcl::TObject*) {
  // Both lock dialogs dereference the cipher, so without one the program cannot be locked.
  if (services_.lock_cipher != nullptr) lock_->Lock();
}

// A click on the tray icon only asks for unlocking; the window comes back through ShowMainWindow
// if the lock agrees.
void TMainFrm::TrayIconClick(vcl::TObject*) { lock_->AskUnlock(); }

void TMainFrm::WindowStateChanged(vcl::TObject*) {
  // Without a tray the lock only minimised the window: restoring it asks for the password.
  if (WindowState() != vcl::TWindowState::wsMinimized) lock_->MainWindowRestored();
}

// Creates, initialises and shows the main form. On success the caller gets the form; when a step
// after construction throws a handled exception, the error is shown, the form is taken down and
// the result is nullptr.
TMainFrm* OpenMainFrm(MainFrmServices services) {
  auto* form = new TMainFrm(nullptr, std::move(services));
  std::string failure;
  try {
    form->AfterConstruction();  // FormCreate
    vcl::Application().SetMainForm(form);
    vcl::Application().SetTitle(form->Caption());
    form->Show();
    return form;
  } catch (const TException& e) {
    // Only the text is kept here; the message is shown and the form taken down after the handlers,
    // in one place for both kinds of exception.
    failure = e.GetMessage();
  } catch (const std::exception& e) {
    failure = e.what();
  }
  ShowErrorMessage(failure, "");
  vcl::TCloseAction action = vcl::TCloseAction::caFree;
  // Called directly instead of through Close, so the core is not asked whether closing is allowed.
  // It stops the timers and any threads that FormCreate had already started.
  form->FormClose(form, action);
  // The form is already the main form if the failure came from SetTitle or Show; the application
  // must not keep a pointer to it once it is freed.
  if (vcl::Application().MainForm() == form) vcl::Application().SetMainForm(nullptr);
  vcl::Free(form);
  return nullptr;
}

}  // namespace manager
