/*
 * Builds the system check window and the log viewer in code and leaves their behaviour to a core
 * object each. In the check window, clicks and the close query go straight to the core, while
 * results come back by way of a posted message that makes the core dispatch its queue on the main
 * thread. The log viewer is itself the view of its core, which calls back through setters that
 * reach the controls by name. In both, the core is made after the controls and before the handlers
 * that dereference it.
 */
#include "manager/forms/diagnostics/diagnostics_frms.h"

#include "forms/vcl_forms/named_component.h"
#include "qvplatform/literal_text.h"
#include "vcl/application.h"

namespace manager {
namespace {

using platform::Cp936;

// The window message through which the check thread's notifier wakes the form.
constexpr uint32_t kCheckMessagesWaiting = kCheckResultText;

// A panel without an outer bevel, aligned in its parent.
vcl::TQVPanel* AlignedPanel(vcl::TForm& form, vcl::TWinControl& parent, const char* name,
                            vcl::TAlign align, int size) {
  auto* panel = forms::NamedComponent<vcl::TQVPanel>(form, name, &parent);
  panel->SetBevelOuter(vcl::TBevelCut::bvNone);
  // Only the side the alignment leaves free is set: width for left and right, height otherwise. A
  // client-aligned panel gets its extent from its parent, which is why pnlMain passes 0.
  if (align == vcl::TAlign::alLeft || align == vcl::TAlign::alRight) {
    panel->SetWidth(size);
  } else {
    panel->SetHeight(size);
  }
  panel->SetAlign(align);
  return panel;
}

// Makes a button 24 high and leaves the click to the caller, since btnExit has no handler of its
// own.
vcl::TQVButton* Button(vcl::TForm& form, vcl::TWinControl& parent, const char* name,
                       const char8_t* caption, int left, int top, int width) {
  auto* button = forms::PlacedControl<vcl::TQVButton>(form, parent, name, left, top, width, 24);
  button->SetCaption(Cp936(caption));
  return button;
}

// A read-only rich edit with both scroll bars filling a group box.
vcl::TQVRichEdit* ResultView(vcl::TForm& form, vcl::TQVGroupBox& box, const char* name) {
  auto* view = forms::NamedComponent<vcl::TQVRichEdit>(form, name, &box);
  view->SetAlign(vcl::TAlign::alClient);
  view->SetReadOnly(true);
  // Long lines stay whole, which is what gives the horizontal scroll bar something to scroll.
  view->SetWordWrap(false);
  view->SetScrollBars(vcl::TScrollStyle::ssBoth);
  view->SetCheckWhenExit(false);
  return view;
}

}  // namespace

TfrmSystemCheck::TfrmSystemCheck(vcl::TComponent* owner, QVSdkSystemCheck* check)
    : forms::TTemplateFrm(owner) {
  SetName("frmSystemCheck");
  SetCaption(Cp936(u8"系统检测"));
  SetBorderStyle(vcl::TBorderStyle::bsSingle);
  SetPosition(vcl::TPosition::poOwnerFormCenter);
  SetClientWidth(587);
  SetClientHeight(467);
  pnlTop = AlignedPanel(*this, *this, "pnlTop", vcl::TAlign::alTop, 17);
  pnlBottom = AlignedPanel(*this, *this, "pnlBottom", vcl::TAlign::alBottom, 35);
  pnlLeft = AlignedPanel(*this, *this, "pnlLeft", vcl::TAlign::alLeft, 17);
  pnlRight = AlignedPanel(*this, *this, "pnlRight", vcl::TAlign::alRight, 18);
  QVPanel1 = AlignedPanel(*this, *pnlBottom, "QVPanel1", vcl::TAlign::alRight, 384);
  btnSystemCheck = Button(*this, *QVPanel1, "btnSystemCheck", u8"重新检测[&R]", 0, 4, 118);
  btnSaveResult = Button(*this, *QVPanel1, "btnSaveResult", u8"保存检测结果[&S]", 124, 4, 150);
  // Ends at 280 + 86 = 366 in a panel 384 wide; the 18 left over equal pnlRight's width, so the
  // button lines up with the right edge of the result box.
  btnExit = Button(*this, *QVPanel1, "btnExit", u8"退出[&X]", 280, 4, 86);
  btnExit->SetModalResult(vcl::mrCancel);
  pnlMain = AlignedPanel(*this, *this, "pnlMain", vcl::TAlign::alClient, 0);
  QVGroupBox1 = forms::NamedComponent<vcl::TQVGroupBox>(*this, "QVGroupBox1", pnlMain);
  QVGroupBox1->SetCaption(Cp936(u8"检测结果"));
  QVGroupBox1->SetAlign(vcl::TAlign::alClient);
  redResult = ResultView(*this, *QVGroupBox1, "redResult");

  core_ = std::make_unique<SystemCheckFormCore>(view_, check);
  // Taken here on the main thread and copied into the notifier, which therefore needs no access to
  // the form from the check thread.
  const uint64_t handle = Handle();
  core_->Window().SetNotifier([handle] {
    platform::PostedMessage wake;
    // The message carries no result, only the wake-up; the results wait in the core's queue.
    wake.number = kCheckMessagesWaiting;
    vcl::PostMessageTo(handle, std::move(wake));
  });
  OnMessage = [this](vcl::TObject*, const vcl::TMessage& message) -> int64_t {
    if (message.number == kCheckMessagesWaiting) core_->DispatchMessages();
    return 0;
  };
  PublishMethod<void(vcl::TObject*)>("btnSystemCheckClick",
                                     [this](vcl::TObject*) { core_->btnSystemCheckClick(); });
  PublishMethod<void(vcl::TObject*)>("btnSaveResultClick",
                                     [this](vcl::TObject*) { core_->btnSaveResultClick(); });
  PublishMethod<void(vcl::TObject*, bool&)>(
      "FormCloseQuery", [this](vcl::TObject* s, bool& can) { FormCloseQuery(s, can); });
  BindEvent(btnSystemCheck->OnClick, "btnSystemCheckClick");
  BindEvent(btnSaveResult->OnClick, "btnSaveResultClick");
  BindEvent(OnCloseQuery, "FormCloseQuery");
}

TfrmSystemCheck::~TfrmSystemCheck() {
  // Cleared before the core goes, as a message arriving later in the teardown would otherwise
  // dereference a null core_.
  OnMessage = nullptr;
  core_.reset();
}

void TfrmSystemCheck::InitForm() { core_->InitForm(); }

void TfrmSystemCheck::FormCloseQuery(vcl::TObject*, bool& can_close) {
  // Overwrites whatever value came in; the core alone decides.
  can_close = core_->FormCloseQuery();
}

TLookLogFrm::TLookLogFrm(vcl::TComponent* owner, LogEntryDecoder& decoder)
    : forms::TTemplateFrm(owner) {
  SetName("LookLogFrm");
  SetCaption(Cp936(u8"查看日志"));
  SetBorderStyle(vcl::TBorderStyle::bsSingle);
  SetPosition(vcl::TPosition::poOwnerFormCenter);
  SetClientWidth(753);
  SetClientHeight(555);
  QVGroupBox1 = forms::NamedComponent<vcl::TQVGroupBox>(*this, "QVGroupBox1", this);
  QVGroupBox1->SetHeight(64);
  QVGroupBox1->SetAlign(vcl::TAlign::alTop);
  lbPath = forms::PlacedControl<vcl::TQVLabel>(*this, *QVGroupBox1, "lbPath", 12, 30, 60, 18);
  lbPath->SetCaption(Cp936(u8"位置："));
  edPath = forms::PlacedControl<vcl::TQVEdit>(*this, *QVGroupBox1, "edPath", 76, 26, 250, 24);
  edPath->SetCheckWhenExit(false);
  btnSelect = Button(*this, *QVGroupBox1, "btnSelect", u8"选择日志[&C]", 334, 26, 120);
  btnSaveLog = Button(*this, *QVGroupBox1, "btnSaveLog", u8"保存明文日志[&S]", 460, 26, 170);
  // Starts disabled, like btnRefresh; the core can switch both on through SetSaveEnabled and
  // SetRefreshEnabled.
  btnSaveLog->SetEnabled(false);
  btnRefresh = Button(*this, *QVGroupBox1, "btnRefresh", u8"刷新[&R]", 636, 26, 106);
  btnRefresh->SetEnabled(false);
  QVGroupBox2 = forms::NamedComponent<vcl::TQVGroupBox>(*this, "QVGroupBox2", this);
  QVGroupBox2->SetCaption(Cp936(u8"内容"));
  QVGroupBox2->SetAlign(vcl::TAlign::alClient);
  redLog = ResultView(*this, *QVGroupBox2, "redLog");

  core_ = std::make_unique<LookLogFormCore>(*this, decoder);
  const std::pair<const char*, void (LookLogFormCore::*)()> handlers[] = {
      {"btnSelectClick", &LookLogFormCore::btnSelectClick},
      {"btnSaveLogClick", &LookLogFormCore::btnSaveLogClick},
      {"btnRefreshClick", &LookLogFormCore::btnRefreshClick},
  };
  for (const auto& [name, handler] : handlers) {
    // h copies the member pointer, since the loop's own binding is gone by the time of a click;
    // core_ is looked up at the click itself.
    PublishMethod<void(vcl::TObject*)>(name,
                                       [this, h = handler](vcl::TObject*) { ((*core_).*h)(); });
  }
  BindEvent(btnSelect->OnClick, "btnSelectClick");
  BindEvent(btnSaveLog->OnClick, "btnSaveLogClick");
  BindEvent(btnRefresh->OnClick, "btnRefreshClick");
  // The form arms no deferred initialisation and adds no caption suffix.
  OnShow = nullptr;
}

// core_ is declared after view_ and so destroyed before it, which keeps the view alive for as long
// as the core can call back.
TLookLogFrm::~TLookLogFrm() = default;

// The quoted names must match those given to the controls in the constructor.
void TLookLogFrm::SetPathText(const std::string& path) { view_.SetText("edPath", path); }
void TLookLogFrm::SetSaveEnabled(bool enabled) { view_.SetEnabled("btnSaveLog", enabled); }
void TLookLogFrm::SetRefreshEnabled(bool enabled) { view_.SetEnabled("btnRefresh", enabled); }
void TLookLogFrm::SetStatusText(const std::string& text) { view_.ShowStatus(text); }
void TLookLogFrm::SetLogText(const std::string& text) { view_.SetText("redLog", text); }
std::string TLookLogFrm::LogText() { return view_.Text("redLog"); }

}  // namespace manager
