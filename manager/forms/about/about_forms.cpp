/*
 * Builds two modal windows in code, the about box and the auto-lock countdown. Each constructor
 * creates its controls, publishes its handlers under string names, binds control events to those
 * names and finishes with BindFormEvents. The handlers only forward: the about box makes a new
 * AboutFormCore over its view for each event, while the countdown holds one core that gets
 * FormCreate first and the timer ticks after it.
 */
#include "manager/forms/about/about_forms.h"

#include <string>

#include "forms/vcl_forms/named_component.h"
#include "qvplatform/installation.h"
#include "qvplatform/literal_text.h"
#include "vcl/font.h"

namespace manager {
namespace {

// A label of the about form: placed, named, with its default text.
vcl::TQVLabel* PlaceLabel(TAboutFrm& form, const char* name, int left, int top, int width,
                          const std::string& text) {
  auto* label = forms::PlacedControl<vcl::TQVLabel>(form, form, name, left, top, width, 18);
  label->SetCaption(text);
  return label;
}

}  // namespace

std::string ProgramIconFile() {
  const std::string install = platform::InstallPath();
  // The join adds no separator, so InstallPath must end with one: "D:/App/" gives
  // "D:/App/Images/QVSdkManager.png".
  return install.empty() ? std::string() : install + "Images/QVSdkManager.png";
}

TAboutFrm::TAboutFrm(vcl::TComponent* owner) : forms::TBaseTemplateFrm(owner) {
  SetName("AboutFrm");
  SetCaption(platform::Cp936(u8"关于"));
  SetPosition(vcl::TPosition::poOwnerFormCenter);
  SetClientWidth(444);
  SetClientHeight(248);
  aboutImg = forms::PlacedControl<vcl::TQVImage>(*this, *this, "aboutImg", 0, 0, 119, 229);
  const std::string install = platform::InstallPath();
  // Without an installation the picture stays blank; the bare relative path would be looked up in
  // the current directory.
  if (!install.empty()) aboutImg->LoadFromFile(install + "Images/About.png");
  // The text starts 11 pixels right of the 119-wide picture. Row labels are 84 wide, so values
  // begin at 130 + 84 = 214 and end at 214 + 222 = 436, 8 short of the client width.
  constexpr int kLeft = 130, kValue = 214, kWide = 300, kValueWidth = 222;
  TitleLb = PlaceLabel(*this, "TitleLb", kLeft, 10, kWide, platform::Cp936(u8"远帆银行银企直联"));
  TitleLb->Font().SetStyle(vcl::fsBold);
  VersionTitle = PlaceLabel(*this, "VersionTitle", kLeft, 34, 80, platform::Cp936(u8"版本："));
  VersionLb = PlaceLabel(*this, "VersionLb", kValue, 34, kValueWidth, "");
  copyrightLb =
      PlaceLabel(*this, "copyrightLb", kLeft, 56, kWide, platform::Cp936(u8"远帆银行 版权所有"));
  Bevel1 = forms::PlacedControl<vcl::TQVBevel>(*this, *this, "Bevel1", kLeft, 78, 306, 2);
  Bevel1->SetShape(vcl::TBevelShape::bsTopLine);
  // Holds the addresses of the form's fields, so one loop can create both labels of a row and
  // store them in their members.
  struct Row {
    vcl::TQVLabel** label;
    const char* label_name;
    const char8_t* label_text;
    vcl::TQVLabel** value;
    const char* value_name;
    const char8_t* value_text;
  };
  const Row rows[] = {
      {&Label3, "Label3", u8"总行地址：", &Label8, "Label8", u8"深圳市福田区深南大道1号"},
      {&Label1, "Label1", u8"邮政编码：", &Label9, "Label9", u8"518000"},
      {&Label4, "Label4", u8"电话：", &Label10, "Label10", u8"0755-80000000"},
      {&Label5, "Label5", u8"传真：", &Label11, "Label11", u8"0755-80000001"},
      {&Label7, "Label7", u8"网址：", &HomePageLb, "HomePageLb", u8"https://bank.example/"},
      {&Label2, "Label2", u8"服务热线：", &Label13, "Label13", u8"95500"},
  };
  // Six rows 22 apart run from 86 to 196; the last ends at 196 + 18 = 214, just above the button
  // at 216, so a seventh would overlap it.
  int top = 86;
  for (const Row& row : rows) {
    *row.label = PlaceLabel(*this, row.label_name, kLeft, top, 84, platform::Cp936(row.label_text));
    *row.value = PlaceLabel(*this, row.value_name, kValue, top, kValueWidth,
                            platform::Cp936(row.value_text));
    top += 22;
  }
  HomePageLb->SetTag(1);
  HomePageLb->Font().SetStyle(vcl::fsUnderline);
  PublishMethod<void(vcl::TObject*)>("HomePageLbClick",
                                     [this](vcl::TObject* s) { HomePageLbClick(s); });
  // The name is the only link to the handler published above; change both together.
  BindEvent(HomePageLb->OnClick, "HomePageLbClick");
  OkBtn = forms::PlacedControl<vcl::TQVBitBtn>(*this, *this, "OkBtn", 350, 216, 80, 26);
  OkBtn->SetCaption(platform::Cp936(u8"确定"));
  OkBtn->SetDefault(true);
  // The box's only button: Escape closes it too.
  OkBtn->SetCancel(true);
  // The modal result alone ends ShowModal, so the button needs no click handler.
  OkBtn->SetModalResult(vcl::mrOk);
  PublishMethod<void(vcl::TObject*)>("FormShow", [this](vcl::TObject* s) { FormShow(s); });
  BindFormEvents();
}

void TAboutFrm::FormShow(vcl::TObject* sender) {
  TBaseTemplateFrm::FormShow(sender);
  AboutFormCore(view_).FormShow();
}

void TAboutFrm::HomePageLbClick(vcl::TObject*) { AboutFormCore(view_).HomePageLbClick(); }

TAutoLockTipFrm::TAutoLockTipFrm(vcl::TComponent* owner) : forms::TBaseTemplateFrm(owner) {
  SetName("AutoLockTipFrm");
  SetCaption(platform::Cp936(u8"自动锁定"));
  SetClientWidth(316);
  SetClientHeight(71);
  QVGroupBox1 = forms::PlacedControl<vcl::TQVGroupBox>(*this, *this, "QVGroupBox1", 6, 2, 214, 64);
  QVGroupBox1->SetCaption(platform::Cp936(u8"提示"));
  lbLockTip =
      forms::PlacedControl<vcl::TQVLabel>(*this, *QVGroupBox1, "lbLockTip", 10, 28, 196, 20);
  QVButton2 = forms::PlacedControl<vcl::TQVButton>(*this, *this, "QVButton2", 228, 24, 80, 26);
  QVButton2->SetCaption(platform::Cp936(u8"取消[&C]"));
  QVButton2->SetModalResult(vcl::mrCancel);
  QVButton2->SetCancel(true);
  timerLock = new vcl::TTimer(this);
  timerLock->SetName("timerLock");
  // No tick may reach the core before its FormCreate; a VCL timer starts out enabled unless told
  // otherwise.
  timerLock->SetEnabled(false);
  PublishMethod<void(vcl::TObject*)>("timerLockTimer",
                                     [this](vcl::TObject* s) { timerLockTimer(s); });
  BindEvent(timerLock->OnTimer, "timerLockTimer");
  PublishMethod<void(vcl::TObject*)>("FormCreate", [this](vcl::TObject* s) { FormCreate(s); });
  BindFormEvents();
}

void TAutoLockTipFrm::FormCreate(vcl::TObject* sender) {
  TBaseTemplateFrm::FormCreate(sender);
  // Milliseconds, so one tick a second.
  timerLock->SetInterval(1000);
  core_.FormCreate();
}

void TAutoLockTipFrm::timerLockTimer(vcl::TObject*) { core_.timerLockTimer(); }

}  // namespace manager
