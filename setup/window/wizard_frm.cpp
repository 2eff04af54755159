#include "setup/window/wizard_frm.h"

#include <utility>

#include "forms/vcl_forms/named_component.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/paths.h"
#include "setup/window/dialog_units.h"
#include "setup/window/wizard_page_layout.h"
#include "vcl/application.h"
#include "vcl/bars.h"
#include "vcl/edits.h"
#include "vcl/font.h"

namespace {

namespace wc = wizard_controls;
using K = PageControlKind;

constexpr vcl::TColor kWhite = 0xFFFFFF;

// The progress record that rides with the posted message.
struct ProgressRecord final : platform::PostedRecord {
  explicit ProgressRecord(CopyProgress p) : progress(std::move(p)) {}
  CopyProgress progress;
};

class PostedProgress final : public ProgressTarget {
 public:
  explicit PostedProgress(uint64_t form) : form_(form) {}
  void PostCopyProgress(CopyProgress message) override {
    platform::PostedMessage posted;
    posted.number = kCopyProgressMessage;
    posted.record = std::make_unique<ProgressRecord>(std::move(message));
    vcl::PostMessageTo(form_, std::move(posted));
  }

 private:
  uint64_t form_;
};

// The page title's font: bold 12 points of the templates' title face.
void TitleFont(vcl::TControl& control) {
  control.Font().SetName(platform::Cp936(u8"新宋体"));
  control.Font().SetSize(12);
  control.Font().SetStyle(vcl::fsBold);
}

// A control of a page's template, placed in its parent in pixels.
template <class C>
C* Place(vcl::TForm& form, vcl::TWinControl& parent, const PageControlPlace& place) {
  return forms::PlacedControl<C>(form, parent, place.name, DluX(place.left), DluY(place.top),
                                 DluX(place.width), DluY(place.height));
}

vcl::TQVLabel* PlaceText(vcl::TForm& form, vcl::TWinControl& parent, const PageControlPlace& place,
                         bool wrapped) {
  auto* text = Place<vcl::TQVLabel>(form, parent, place);
  text->SetWordWrap(wrapped);
  // A template's static text starts at the top of its place.
  text->SetLayout(vcl::TTextLayout::tlTop);
  return text;
}

// Makes one control of a page's template in its parent.
void MakePageControl(vcl::TForm& form, vcl::TWinControl& parent, const PageControlPlace& place,
                     const std::string& folder) {
  switch (place.kind) {
    case K::kBand: {
      auto* band = Place<vcl::TQVPanel>(form, parent, place);
      band->SetBevelOuter(vcl::TBevelCut::bvNone);
      band->SetColor(kWhite);
      break;
    }
    case K::kLine:
      Place<vcl::TQVBevel>(form, parent, place)->SetShape(vcl::TBevelShape::bsTopLine);
      break;
    case K::kTitle:
      TitleFont(*PlaceText(form, parent, place, true));
      break;
    case K::kText:
    case K::kLineText:
      PlaceText(form, parent, place, place.kind == K::kText);
      break;
    case K::kPicture:
      Place<vcl::TQVImage>(form, parent, place)
          ->LoadFromFile(platform::JoinPath(folder, place.picture));
      break;
    case K::kGroup:
      Place<vcl::TQVGroupBox>(form, parent, place);
      break;
    case K::kFolderEdit:
      Place<vcl::TEdit>(form, parent, place)->SetReadOnly(true);
      break;
    case K::kButton:
      Place<vcl::TQVButton>(form, parent, place);
      break;
    case K::kProgress:
      Place<vcl::TQVProgressBar>(form, parent, place);
      break;
    case K::kCheck:
      Place<vcl::TQVCheckBox>(form, parent, place);
      break;
    case K::kLink: {
      vcl::TQVLabel* link = PlaceText(form, parent, place, false);
      link->Font().SetColor(CHyperLink::kBlue);
      link->Font().SetStyle(vcl::fsUnderline);
      link->SetCursor(vcl::crHandPoint);
      break;
    }
  }
}

// Whether the control lies inside the container.
bool Holds(const vcl::TWinControl& container, const vcl::TControl* control) {
  for (; control != nullptr; control = control->Parent()) {
    if (control == &container) return true;
  }
  return false;
}

}  // namespace

TWizardFrm::TWizardFrm(vcl::TComponent* owner, const std::string& installerFolder)
    : vcl::TForm(owner), progress_(std::make_unique<PostedProgress>(Handle())) {
  SetName("WizardFrm");
  SetBorderStyle(vcl::TBorderStyle::bsDialog);
  SetBorderIcons(vcl::biSystemMenu);
  SetPosition(vcl::TPosition::poScreenCenter);
  SetClientWidth(DluX(kPageWidthUnits));
  SetClientHeight(DluY(kWizardHeightUnits));
  names_[kDialogCaption] = Name();

  // The pages cover the window above the middle of the separator.
  const int pageHeight = DluY(kSeparatorTopUnits) + DluY(kSeparatorHeightUnits) / 2;
  for (int step = 1; step <= 5; ++step) {
    const std::string name = "Step" + std::to_string(step);
    vcl::TQVPanel* panel = forms::PlacedControl<vcl::TQVPanel>(*this, *this, name.c_str(), 0, 0,
                                                               ClientWidth(), pageHeight);
    panel->SetBevelOuter(vcl::TBevelCut::bvNone);
    // The welcome and finish pages are white all over.
    if (step == 1 || step == 5) panel->SetColor(kWhite);
    panel->SetVisible(false);
    Steps[static_cast<size_t>(step - 1)] = panel;
  }
  for (const PageControlPlace& place : WizardPageControls()) {
    vcl::TWinControl* parent = Steps[static_cast<size_t>(place.step - 1)];
    if (place.parent != nullptr) {
      parent = dynamic_cast<vcl::TWinControl*>(FindComponent(place.parent));
    }
    MakePageControl(*this, *parent, place, installerFolder);
    if (place.id != 0) pageNames_[static_cast<size_t>(place.step - 1)][place.id] = place.name;
  }
  for (size_t i = 0; i < pages_.size(); ++i) {
    pages_[i] = std::make_unique<FormDialogView>(view_, pageNames_[i]);
  }

  Separator = forms::PlacedControl<vcl::TQVBevel>(*this, *this, "Separator", 0, pageHeight,
                                                  ClientWidth(), 2);
  Separator->SetShape(vcl::TBevelShape::bsTopLine);
  const struct {
    vcl::TQVButton** button;
    const char* name;
    int id;
    int left;
  } buttons[] = {{&BACK, "BACK", wc::kBack, 160},
                 {&NEXT, "NEXT", wc::kNext, 212},
                 {&QUIT, "QUIT", wc::kQuit, 268}};
  for (const auto& button : buttons) {
    *button.button = forms::PlacedControl<vcl::TQVButton>(
        *this, *this, button.name, DluX(button.left), DluY(201), DluX(50), DluY(16));
    (*button.button)->SetCaption(button.name);
    names_[button.id] = button.name;
  }
  NEXT->SetDefault(true);
}

TWizardFrm::~TWizardFrm() = default;

DialogView& TWizardFrm::PageView(int step) { return *pages_.at(static_cast<size_t>(step - 1)); }

void TWizardFrm::ShowPage(int step, bool visible) {
  vcl::TWinControl* page = Steps.at(static_cast<size_t>(step - 1));
  // A page that hides with the focus leaves it to the default button, as Windows leaves Enter to
  // it once the focused control has gone; Qt would hand the focus on in tab order, to Back on the
  // next page, where Enter would go back instead of on.
  if (!visible && Holds(*page, ActiveControl()) && NEXT->Visible() && NEXT->Enabled()) {
    NEXT->SetFocus();
  }
  page->SetVisible(visible);
}

void TWizardFrm::EndDialog(int result) {
  // The wizard's logic has decided: the close query, which hands a close to that logic, must
  // not stop the end it chose.
  OnCloseQuery = nullptr;
  SetModalResult(result == kDialogOk ? vcl::mrOk : vcl::mrCancel);
}

void TWizardFrm::Attach(CMainWnd& wizard) {
  wizard_ = &wizard;
  BACK->OnClick = [this](vcl::TObject*) { wizard_->OnBack(); };
  NEXT->OnClick = [this](vcl::TObject*) { wizard_->OnNext(); };
  QUIT->OnClick = [this](vcl::TObject*) { AskToClose(); };
  // Escape and the window's close: the wizard ends only where its logic ends it.
  OnCloseQuery = [this](vcl::TObject*, bool& canClose) {
    canClose = false;
    AskToClose();
  };
  if (auto* browse = dynamic_cast<vcl::TControl*>(FindComponent("ThreeBrowse"))) {
    browse->OnClick = [this](vcl::TObject*) { wizard_->stepThree().OnBrowse(); };
  }
  if (auto* link = dynamic_cast<vcl::TControl*>(FindComponent("FiveCardDriver"))) {
    link->OnClick = [this](vcl::TObject*) { wizard_->stepFive().OnLinkClicked(); };
    // The link is red while the pointer is over it, blue again when it leaves.
    auto hover = [this, link](bool inside) {
      if (wizard_ == nullptr || !wizard_->stepFive().link.OnMouseMove(inside)) return;
      link->Font().SetColor(static_cast<vcl::TColor>(wizard_->stepFive().link.colour()));
    };
    link->OnMouseEnter = [hover](vcl::TObject*) { hover(true); };
    link->OnMouseLeave = [hover](vcl::TObject*) { hover(false); };
  }
  OnMessage = [this](vcl::TObject*, const vcl::TMessage& message) -> int64_t {
    const auto* record = dynamic_cast<const ProgressRecord*>(message.record);
    if (message.number != kCopyProgressMessage || record == nullptr) return 0;
    OnProgress(record->progress);
    return 0;
  };
}

void TWizardFrm::Detach() {
  wizard_ = nullptr;
  for (vcl::TQVButton* button : {BACK, NEXT, QUIT}) button->OnClick = nullptr;
  OnCloseQuery = nullptr;
  OnMessage = nullptr;
  held_.clear();
}

void TWizardFrm::AskToClose() {
  if (wizard_ == nullptr || asking_) return;
  asking_ = true;
  wizard_->OnQuit();
  asking_ = false;
  std::vector<CopyProgress> held = std::exchange(held_, {});
  for (const CopyProgress& progress : held) OnProgress(progress);
}

void TWizardFrm::OnProgress(const CopyProgress& progress) {
  if (wizard_ == nullptr || wizard_->ended()) return;
  if (asking_) {
    held_.push_back(progress);
    return;
  }
  wizard_->OnCopyProgress(progress);
}
