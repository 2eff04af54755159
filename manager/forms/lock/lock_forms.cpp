#include "manager/forms/lock/lock_forms.h"

#include <algorithm>
#include <initializer_list>
#include <string>

#include "forms/vcl_forms/named_component.h"
#include "qvplatform/literal_text.h"
#include "vcl/canvas.h"

namespace manager {
namespace {

constexpr int kLabelLeft = 24;
constexpr int kFieldLeft = 120;
constexpr int kFieldWidth = 200;
constexpr int kRowHeight = 32;
constexpr int kFirstRow = 24;
constexpr int kButtonGap = 8;  // above the buttons, beyond their row
constexpr int kButtonHeight = 28;
constexpr int kButtonWidth = 88;
constexpr int kButtonStep = 104;  // from one button's left to the next one's
constexpr int kCaptionSlack = 8;  // between a caption's end and its field

// A control of the form, named, placed and shown inside it.
template <class C>
C* Place(vcl::TForm& form, const char* name, int left, int top, int width, int height) {
  return forms::PlacedControl<C>(form, form, name, left, top, width, height);
}

// One row: the label's text and its secure field.
vcl::TQVGuardEdit* FieldRow(vcl::TForm& form, int row, const char* labelName,
                            const std::string& text, const char* fieldName, vcl::TQVLabel** label) {
  const int top = kFirstRow + row * kRowHeight;
  *label = Place<vcl::TQVLabel>(form, labelName, kLabelLeft, top + 4, kFieldLeft - kLabelLeft, 20);
  (*label)->SetCaption(text);
  return Place<vcl::TQVGuardEdit>(form, fieldName, kFieldLeft, top, kFieldWidth, 24);
}

// The OK button (default, running the handler published under its name) and the Cancel button.
vcl::TQVButton* Buttons(forms::TTemplateFrm& form, int row, const char* okName,
                        const std::string& okText, const char* handler, vcl::TQVButton** cancel) {
  const int top = kFirstRow + row * kRowHeight + kButtonGap;
  auto* ok = Place<vcl::TQVButton>(form, okName, kFieldLeft, top, kButtonWidth, kButtonHeight);
  ok->SetCaption(okText);
  ok->SetDefault(true);
  form.BindEvent(ok->OnClick, handler);
  *cancel = Place<vcl::TQVButton>(form, "QVButton2", kFieldLeft + kButtonStep, top, kButtonWidth,
                                  kButtonHeight);
  (*cancel)->SetCaption(platform::Cp936(u8"取消[&C]"));
  (*cancel)->SetModalResult(vcl::mrCancel);
  (*cancel)->SetCancel(true);
  return ok;
}

// The form's client area fitted to its rows, the buttons on `buttonRow`: the template's 474 x 300
// would leave most of the form empty.
void FitToRows(forms::TTemplateFrm& form, int buttonRow) {
  const int buttonsBottom = kFirstRow + buttonRow * kRowHeight + kButtonGap + kButtonHeight;
  // The margins of the first row's top and the labels' left, below the buttons and right of
  // the fields.
  form.SetClientWidth(kFieldLeft + kFieldWidth + kLabelLeft);
  form.SetClientHeight(buttonsBottom + kFirstRow + form.StatusBar->Height());
}

// The width a caption takes in its label's font; the caption is in the active code page, as the
// label shows it. 0 without a user interface to measure with.
int CaptionWidth(const vcl::TQVLabel& label) {
  vcl::TCanvas canvas(1, 1);
  canvas.Font().Assign(label.Font());
  canvas.Font().SetCharset(vcl::kDefaultCharset);
  return canvas.TextWidth(label.Caption());
}

// The column of the row labels made as wide as the widest of their captions (never narrower than
// designed), and what stands right of it moved along: the fields, the buttons and the tip (which
// spans the rows). The form keeps its margins.
void FitLabelColumn(forms::TTemplateFrm& form, std::initializer_list<vcl::TQVLabel*> labels,
                    vcl::TControl& ok, vcl::TControl& cancel, vcl::TControl* tip = nullptr) {
  int column = kFieldLeft - kLabelLeft;
  for (const vcl::TQVLabel* label : labels) {
    column = std::max(column, CaptionWidth(*label) + kCaptionSlack);
  }
  const int fieldLeft = kLabelLeft + column;
  for (vcl::TQVLabel* label : labels) label->SetWidth(column);
  for (int i = 0; i < form.ComponentCount(); ++i) {
    if (auto* field = dynamic_cast<vcl::TQVGuardEdit*>(form.Components(i))) {
      field->SetLeft(fieldLeft);
    }
  }
  ok.SetLeft(fieldLeft);
  cancel.SetLeft(fieldLeft + kButtonStep);
  if (tip != nullptr) tip->SetWidth(std::max(tip->Width(), fieldLeft + kFieldWidth - kLabelLeft));
  form.SetClientWidth(fieldLeft + kFieldWidth + kLabelLeft);
}

}  // namespace

TLockFrm::TLockFrm(vcl::TComponent* owner, KeyedFileCipher& cipher)
    : forms::TTemplateFrm(owner), file_(LockPasswordFile::ForManager(cipher)) {
  SetName("LockFrm");
  SetCaption(platform::Cp936(u8"远帆银行银企直联程序已锁定"));
  SetBorderStyle(vcl::TBorderStyle::bsSingle);
  edPwd = FieldRow(*this, 0, "lblPwd", platform::Cp936(u8"锁定密码："), "edPwd", &lblPwd);
  PublishMethod<void(vcl::TObject*)>("btnOkClick", [this](vcl::TObject* s) { btnOkClick(s); });
  btnOk = Buttons(*this, 1, "btnOk", platform::Cp936(u8"解锁[&O]"), "btnOkClick", &QVButton2);
  FitToRows(*this, 1);
  SetActiveControl(edPwd);
}

void TLockFrm::AfterConstruction() {
  forms::TTemplateFrm::AfterConstruction();
  FitLabelColumn(*this, {lblPwd}, *btnOk, *QVButton2);
}

void TLockFrm::btnOkClick(vcl::TObject*) { LockFormCore(view_, file_).btnOkClick(); }

TLockPwdNewFrm::TLockPwdNewFrm(vcl::TComponent* owner, KeyedFileCipher& cipher)
    : forms::TTemplateFrm(owner), file_(LockPasswordFile::ForManager(cipher)) {
  SetName("LockPwdNewFrm");
  SetCaption(platform::Cp936(u8"锁定密码设置"));
  SetBorderStyle(vcl::TBorderStyle::bsSingle);
  edPwd = FieldRow(*this, 0, "lblPwd", platform::Cp936(u8"密码："), "edPwd", &lblPwd);
  edPwdRe = FieldRow(*this, 1, "lblPwdRe", platform::Cp936(u8"确认密码："), "edPwdRe", &lblPwdRe);
  PublishMethod<void(vcl::TObject*)>("btnSetClick", [this](vcl::TObject* s) { btnSetClick(s); });
  btnSet = Buttons(*this, 2, "btnSet", platform::Cp936(u8"确定[&O]"), "btnSetClick", &QVButton2);
  FitToRows(*this, 2);
  SetActiveControl(edPwd);
}

void TLockPwdNewFrm::AfterConstruction() {
  forms::TTemplateFrm::AfterConstruction();
  FitLabelColumn(*this, {lblPwd, lblPwdRe}, *btnSet, *QVButton2);
}

void TLockPwdNewFrm::btnSetClick(vcl::TObject*) { LockPwdNewFormCore(view_, file_).btnSetClick(); }

TLockPwdChgFrm::TLockPwdChgFrm(vcl::TComponent* owner, KeyedFileCipher& cipher)
    : forms::TTemplateFrm(owner), file_(LockPasswordFile::ForManager(cipher)) {
  SetName("LockPwdChgFrm");
  SetCaption(platform::Cp936(u8"锁定密码修改"));
  SetPosition(vcl::TPosition::poOwnerFormCenter);
  edOldPwd = FieldRow(*this, 0, "lblOldPwd", platform::Cp936(u8"原密码："), "edOldPwd", &lblOldPwd);
  edNewPwd = FieldRow(*this, 1, "lblNewPwd", platform::Cp936(u8"新密码："), "edNewPwd", &lblNewPwd);
  edNewCfPwd = FieldRow(*this, 2, "lblNewCfPwd", platform::Cp936(u8"确认新密码："), "edNewCfPwd",
                        &lblNewCfPwd);
  lblTip = Place<vcl::TQVLabel>(*this, "lblTip", kLabelLeft, kFirstRow + 3 * kRowHeight, 300, 36);
  lblTip->SetWordWrap(true);
  lblTip->SetCaption(platform::Cp936(u8"提示：如果新密码为空，下次锁定程序须重新设置密码"));
  PublishMethod<void(vcl::TObject*)>("btnChangeClick",
                                     [this](vcl::TObject* s) { btnChangeClick(s); });
  btnChange =
      Buttons(*this, 4, "btnChange", platform::Cp936(u8"确定[&O]"), "btnChangeClick", &QVButton2);
  FitToRows(*this, 4);
  SetActiveControl(edOldPwd);
}

void TLockPwdChgFrm::AfterConstruction() {
  forms::TTemplateFrm::AfterConstruction();
  FitLabelColumn(*this, {lblOldPwd, lblNewPwd, lblNewCfPwd}, *btnChange, *QVButton2, lblTip);
}

void TLockPwdChgFrm::btnChangeClick(vcl::TObject*) {
  LockPwdChgFormCore(view_, file_).btnChangeClick();
}

}  // namespace manager
