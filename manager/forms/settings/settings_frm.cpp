/*
 * Builds the settings window, its five pages and the small address dialog, and runs the dialogs
 * that the settings logic asks for. Construction only makes controls and binds their events; the
 * logic object is created later, in FormCreate, once the texts are translated. Clicks travel by
 * published handler name to the logic, and the logic works back on the window through its form
 * view and on the main window through the services. The page builders depend on their order, since
 * later pages bind to a handler that the log page publishes.
 */
#include "manager/forms/settings/settings_frm.h"

#include <utility>

#include "forms/vcl_forms/named_component.h"
#include "manager/forms/lists/list_save_command.h"
#include "manager/core/binding/crypt_sub.h"
#include "manager/forms/lock/lock_forms.h"
#include "manager/tools/log_packing/log_packing.h"
#include "qvplatform/literal_text.h"

namespace manager {
namespace {

using platform::Cp936;

constexpr int kClientWidth = 440;
constexpr int kClientHeight = 310;
constexpr int kLabelLeft = 24;
// Fields start 4 pixels after the label column ends: 24 + 106 = 130.
constexpr int kFieldLeft = 134;
constexpr int kLabelWidth = 106;
constexpr int kRowHeight = 22;

// A control with a caption (label, button, check box, radio button).
template <class C>
C* Captioned(vcl::TForm& form, vcl::TWinControl& parent, const char* name, const char8_t* text,
             int left, int top, int width, int height = kRowHeight) {
  C* control = forms::PlacedControl<C>(form, parent, name, left, top, width, height);
  control->SetCaption(Cp936(text));
  return control;
}

}  // namespace

// OK has no modal result of its own, unlike Cancel: its click goes to the logic, which therefore
// decides whether the dialog closes. Enter presses OK and Escape presses Cancel.
TIPSettingFrm::TIPSettingFrm(vcl::TComponent* owner) : forms::TBaseTemplateFrm(owner) {
  SetName("IPSettingFrm");
  SetCaption(Cp936(u8"IP地址设置"));
  SetPosition(vcl::TPosition::poOwnerFormCenter);
  SetClientWidth(330);
  SetClientHeight(132);
  QVGroupBox1 = forms::PlacedControl<vcl::TQVGroupBox>(*this, *this, "QVGroupBox1", 8, 6, 314, 76);
  lbAddr = Captioned<vcl::TQVLabel>(*this, *QVGroupBox1, "lbAddr", u8"IP地址：", 14, 36, 90, 18);
  edAddr = forms::PlacedControl<vcl::TQVEdit>(*this, *QVGroupBox1, "edAddr", 108, 32, 190, 24);
  PublishMethod<void(vcl::TObject*)>("btnOkClick", [this](vcl::TObject* s) { btnOkClick(s); });
  btnOk = Captioned<vcl::TQVButton>(*this, *this, "btnOk", u8"确定", 150, 94, 80, 26);
  btnOk->SetDefault(true);
  BindEvent(btnOk->OnClick, "btnOkClick");
  btnCancel = Captioned<vcl::TQVButton>(*this, *this, "btnCancel", u8"取消", 240, 94, 80, 26);
  btnCancel->SetModalResult(vcl::mrCancel);
  btnCancel->SetCancel(true);
  SetActiveControl(edAddr);
}

void TIPSettingFrm::btnOkClick(vcl::TObject*) { core_.btnOkClick(); }

// Leaves core_ null: the pages are complete and their events bound before there is any logic to
// receive them.
TSettingFrm::TSettingFrm(vcl::TComponent* owner, bool service_running, SettingFrmServices services)
    : forms::TTemplateFrm(owner), services_(services) {
  SetName("SettingFrm");
  SetCaption(Cp936(u8"系统设置"));
  SetBorderStyle(vcl::TBorderStyle::bsDialog);
  SetPosition(vcl::TPosition::poOwnerFormCenter);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  pcSetting = forms::PlacedControl<vcl::TQVPageControl>(*this, *this, "pcSetting", 8, 8, 424, 236);
  // The order of these calls is the order of the tabs, and it makes the service page index 0, the
  // one shown first. BuildLogPage must stay ahead of the address and lock pages, which use the
  // handler it publishes.
  BuildServicePage();
  BuildLogPage();
  BuildAddressPage();
  BuildLockPage();
  BuildRunInfoPage();
  pcSetting->SetActivePageIndex(0);

  lbTips = Captioned<vcl::TQVLabel>(*this, *this, "lbTips", u8"提示：服务启动后不能修改系统设置",
                                    12, 250, 240, 34);
  lbTips->SetWordWrap(true);
  Handler("btnSetClick", &SettingFormCore::btnSetClick);
  btnSet = Captioned<vcl::TQVButton>(*this, *this, "btnSet", u8"确定[&O]", 262, 254, 80, 26);
  btnSet->SetDefault(true);
  BindEvent(btnSet->OnClick, "btnSetClick");
  // Ends at 348 + 84 = 432, in line with the right edge of the pages (8 + 424).
  btnExit = Captioned<vcl::TQVButton>(*this, *this, "btnExit", u8"取消[&C]", 348, 254, 84, 26);
  btnExit->SetModalResult(vcl::mrCancel);
  btnExit->SetCancel(true);

  PublishMethod<void(vcl::TObject*)>("FormCreate", [this](vcl::TObject* s) { FormCreate(s); });
  BindFormEvents();
  // Read by FormCreate when it makes the logic, so it has to be set before the creation event
  // fires.
  service_running_ = service_running;
}

TSettingFrm::~TSettingFrm() = default;

// The sheet is made without a parent; joining the page control is what places it and adds it as
// the last tab.
vcl::TTabSheet* TSettingFrm::Page(const char* name, const char8_t* caption) {
  auto* page = forms::NamedComponent<vcl::TTabSheet>(*this, name, nullptr);
  page->SetCaption(Cp936(caption));
  page->SetPageControl(pcSetting);
  return page;
}

// Publishes a logic method under a handler name for BindEvent. The pointer is tested at each call
// because events are bound before FormCreate makes the logic; a click that comes earlier is
// dropped.
void TSettingFrm::Handler(const char* name, void (SettingFormCore::*handler)()) {
  PublishMethod<void(vcl::TObject*)>(name, [this, handler](vcl::TObject*) {
    if (core_ != nullptr) ((*core_).*handler)();
  });
}

void TSettingFrm::BuildServicePage() {
  tsService = Page("tsService", u8"服务设置");
  lbServiceType = Captioned<vcl::TQVLabel>(*this, *tsService, "lbServiceType", u8"服务类型：",
                                           kLabelLeft, 22, kLabelWidth, 18);
  // One row per service type, tying the field, the component name, the caption and the click
  // handler together. The buttons share the sheet as parent, which makes them exclude one another.
  const struct {
    vcl::TQVRadioButton** button;
    const char* name;
    const char8_t* caption;
    const char* handler;
    void (SettingFormCore::*click)();
  } buttons[] = {
      {&rbSocket, "rbSocket", u8"SOCKET", "rbSocketClick", &SettingFormCore::rbSocketClick},
      {&rbHttp, "rbHttp", u8"HTTP", "rbHttpClick", &SettingFormCore::rbHttpClick},
      {&rbHTTPWEB, "rbHTTPWEB", u8"HTTP WEB", "rbHTTPWEBClick", &SettingFormCore::rbHTTPWEBClick},
      {&rbHTTPS, "rbHTTPS", u8"HTTPS", "rbHTTPSClick", &SettingFormCore::rbHTTPSClick},
  };
  // The buttons stand at 18, 44, 70 and 96; the last ends at 118, above the port field at 130.
  int top = 18;
  for (const auto& row : buttons) {
    *row.button = Captioned<vcl::TQVRadioButton>(*this, *tsService, row.name, row.caption,
                                                 kFieldLeft, top, 160);
    Handler(row.handler, row.click);
    BindEvent((*row.button)->OnClick, row.handler);
    top += 26;
  }
  lbListenPort = Captioned<vcl::TQVLabel>(*this, *tsService, "lbListenPort", u8"监听端口：",
                                          kLabelLeft, 134, kLabelWidth, 18);
  edListenPort = forms::PlacedControl<vcl::TQVEdit>(*this, *tsService, "edListenPort", kFieldLeft,
                                                    130, 70, 24);
  // These settings limit the form of the input, not its value: 70000 has five digits and can be
  // typed, so the range in the hint is not kept here.
  edListenPort->SetMaxLength(5);
  edListenPort->SetTextType(vcl::TTextType::ttAllDigit);
  edListenPort->SetCanBeEmpty(false);
  lbPortHint = Captioned<vcl::TQVLabel>(*this, *tsService, "lbPortHint", u8"（1-65535）",
                                        kFieldLeft + 78, 134, 120, 18);
}

void TSettingFrm::BuildLogPage() {
  tsLog = Page("tsLog", u8"业务日志");
  chkSaveLog = Captioned<vcl::TQVCheckBox>(*this, *tsLog, "chkSaveLog", u8"记录业务报文日志",
                                           kLabelLeft, 18, 370);
  chkSaveComLog = Captioned<vcl::TQVCheckBox>(*this, *tsLog, "chkSaveComLog", u8"记录系统通讯日志",
                                              kLabelLeft, 46, 370);
  // Published once and shared by four check boxes: the two here, chkErpCheck and chkAutoLock.
  // Renaming it or moving it to a later page would break the bindings of the others.
  Handler("chkErpCheckClick", &SettingFormCore::chkErpCheckClick);
  BindEvent(chkSaveLog->OnClick, "chkErpCheckClick");
  BindEvent(chkSaveComLog->OnClick, "chkErpCheckClick");
  lbLogPathTitle = Captioned<vcl::TQVLabel>(*this, *tsLog, "lbLogPathTitle", u8"保存位置：",
                                            kLabelLeft, 84, kLabelWidth, 18);
  lbLogPath =
      forms::PlacedControl<vcl::TQVLabel>(*this, *tsLog, "lbLogPath", kLabelLeft, 106, 370, 72);
  // A long path has no blank spot on one line, so the label is 72 pixels high and wraps.
  lbLogPath->SetWordWrap(true);
}

void TSettingFrm::BuildAddressPage() {
  tsAddress = Page("tsAddress", u8"IP检查");
  chkErpCheck = Captioned<vcl::TQVCheckBox>(*this, *tsAddress, "chkErpCheck", u8"启用企业端IP检查",
                                            16, 8, 380);
  BindEvent(chkErpCheck->OnClick, "chkErpCheckClick");
  listAddress =
      forms::PlacedControl<vcl::TQVListView>(*this, *tsAddress, "listAddress", 16, 36, 290, 164);
  listAddress->SetRowSelect(true);
  listAddress->SetReadOnly(true);
  // Several addresses can be selected together, so code that works on the selection must expect
  // more than one row.
  listAddress->SetMultiSelect(true);
  vcl::TListColumn* column = listAddress->Columns().Add();
  column->SetCaption(Cp936(u8"允许访问IP地址"));
  column->SetWidth(250);
  // This path uses core_ without the null test that Handler makes. It relies on the list having no
  // rows to select until FormCreate has made the logic.
  listAddress->OnSelectItem = [this](vcl::TObject* s, vcl::TListItem* item, bool selected) {
    listAddressSelectItem(s, item, selected);
  };
  AddListSaveCommand(*this, *listAddress, "listAddressSaveItem");
  Handler("btAddClick", &SettingFormCore::btAddClick);
  btAdd = Captioned<vcl::TQVButton>(*this, *tsAddress, "btAdd", u8"添加[&A]", 314, 36, 92, 26);
  // Both buttons start disabled; the logic enables them when they apply.
  btAdd->SetEnabled(false);
  BindEvent(btAdd->OnClick, "btAddClick");
  Handler("btnDeleteClick", &SettingFormCore::btnDeleteClick);
  btnDelete =
      Captioned<vcl::TQVButton>(*this, *tsAddress, "btnDelete", u8"删除[&D]", 314, 68, 92, 26);
  btnDelete->SetEnabled(false);
  BindEvent(btnDelete->OnClick, "btnDeleteClick");
}

void TSettingFrm::BuildLockPage() {
  tsLock = Page("tsLock", u8"程序锁定");
  chkAutoLock = Captioned<vcl::TQVCheckBox>(*this, *tsLock, "chkAutoLock", u8"启用程序自动锁定",
                                            kLabelLeft, 18, 370);
  BindEvent(chkAutoLock->OnClick, "chkErpCheckClick");
  lbAutoLockTime = Captioned<vcl::TQVLabel>(*this, *tsLock, "lbAutoLockTime",
                                            u8"自动锁定等待时间：", kLabelLeft, 58, 150, 18);
  edAutoLockTime =
      forms::PlacedControl<vcl::TQVEdit>(*this, *tsLock, "edAutoLockTime", 180, 54, 60, 24);
  // Four digits suffice for the longest wait, 1440 minutes; as with the port, a larger number such
  // as 9999 can still be typed.
  edAutoLockTime->SetMaxLength(4);
  edAutoLockTime->SetTextType(vcl::TTextType::ttAllDigit);
  lbLockTimeHint = Captioned<vcl::TQVLabel>(*this, *tsLock, "lbLockTimeHint", u8"（1-1440分钟）",
                                            248, 58, 150, 18);
  // The button stays enabled without a crypto binding; RunLockPasswordChange then returns without
  // opening a dialog.
  Handler("btnChangePwdClick", &SettingFormCore::btnChangePwdClick);
  btnChangePwd = Captioned<vcl::TQVButton>(*this, *tsLock, "btnChangePwd", u8"锁定密码修改[&M]",
                                           kLabelLeft, 98, 220, 26);
  BindEvent(btnChangePwd->OnClick, "btnChangePwdClick");
}

void TSettingFrm::BuildRunInfoPage() {
  tsRunInfo = Page("tsRunInfo", u8"运行信息");
  chkRunInfo = Captioned<vcl::TQVCheckBox>(*this, *tsRunInfo, "chkRunInfo", u8"显示运行信息",
                                           kLabelLeft, 18, 370);
  // The two boxes on this page start checked and have no click event of their own.
  chkRunInfo->SetChecked(true);
  chkRunStatus = Captioned<vcl::TQVCheckBox>(*this, *tsRunInfo, "chkRunStatus", u8"显示运行状态",
                                             kLabelLeft, 46, 370);
  chkRunStatus->SetChecked(true);
  Handler("QVButton1Click", &SettingFormCore::QVButton1Click);
  QVButton1 = Captioned<vcl::TQVButton>(*this, *tsRunInfo, "QVButton1", u8"打包压缩当天日志",
                                        kLabelLeft, 90, 220, 26);
  // The same condition decides in FormCreate whether the logic gets a packing function; keep the
  // two tests alike, or the button could be enabled with nothing behind it.
  QVButton1->SetEnabled(services_.crypt != nullptr);
  BindEvent(QVButton1->OnClick, "QVButton1Click");
}

void TSettingFrm::FormCreate(vcl::TObject* sender) {
  TBaseTemplateFrm::FormCreate(sender);
  // The logic comes after the translated texts: a running service relabels btnExit.
  SettingFormCore::PackLogs pack;
  if (services_.crypt != nullptr) {
    // Captures the pointer by value, so the binding must live as long as the logic that keeps the
    // function. Without a binding pack stays empty.
    pack = [crypt = services_.crypt] { LogPacking(*crypt).Run(); };
  }
  // The form passes itself as the one that runs the logic's dialogs. main_window is dereferenced
  // without a test, so the services must always supply it.
  core_ = std::make_unique<SettingFormCore>(view_, *this, *services_.main_window, service_running_,
                                            std::move(pack));
  core_->FormCreate();
}

void TSettingFrm::listAddressSelectItem(vcl::TObject*, vcl::TListItem*, bool selected) {
  core_->listAddressSelectItem(selected);
}

// Gives the address only when the dialog ended with OK; Cancel or closing the window gives
// nullopt. The text is fetched before Free, since the dialog holds it.
std::optional<std::string> TSettingFrm::RunAddressDialog() {
  auto* dialog = vcl::Create<TIPSettingFrm>(this);
  std::optional<std::string> address;
  if (dialog->ShowModal() == vcl::mrOk) address = dialog->GetAddress();
  vcl::Free(dialog);
  return address;
}

// The dialog's result is not passed on: the caller cannot tell a changed password from a cancelled
// dialog or a missing binding.
void TSettingFrm::RunLockPasswordChange() {
  if (services_.crypt == nullptr) return;
  auto* dialog = vcl::Create<TLockPwdChgFrm>(this, *services_.crypt);
  dialog->ShowModal();
  vcl::Free(dialog);
}

// The same course for a first password, again without a result; the dialog is modal to this form
// and freed on return.
void TSettingFrm::RunLockPasswordNew() {
  if (services_.crypt == nullptr) return;
  auto* dialog = vcl::Create<TLockPwdNewFrm>(this, *services_.crypt);
  dialog->ShowModal();
  vcl::Free(dialog);
}

}  // namespace manager
