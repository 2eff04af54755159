/*
 * Builds the status bar and the start-up timer in code, publishes the event handlers by name and
 * binds events to them. Showing the form runs the base handler and arms the timer, whose tick
 * disarms it and calls InitForm. A status text is localised once, offered to an outermost host
 * form, and then shown in the form's own bar.
 */
#include "forms/vcl_forms/template_frm.h"

#include "forms/form_base_texts.h"
#include "framework/common/common_helpers.h"
#include "vcl/application.h"

namespace forms {
namespace {

constexpr int kClientWidth = 474;
constexpr int kClientHeight = 300;
constexpr int kStatusBarHeight = 22;
constexpr int kStatusPanelWidth = 360;

}  // namespace

TTemplateFrm::TTemplateFrm(vcl::TComponent* owner) : TBaseTemplateFrm(owner) {
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  StatusBar = new vcl::TQVStatusBar(this);
  StatusBar->SetName("StatusBar");
  StatusBar->SetParent(this);
  StatusBar->SetAlign(vcl::TAlign::alBottom);
  StatusBar->SetTabStop(false);
  StatusBar->SetHeight(kStatusBarHeight);
  StatusBar->SetBorderWidth(1);
  StatusBar->SetSimplePanel(true);
  StatusBar->Panels().Add()->SetWidth(kStatusPanelWidth);
  InitTm = new vcl::TTimer(this);
  InitTm->SetName("InitTm");
  InitTm->SetInterval(0);
  PublishMethod<void(vcl::TObject*)>("FormShow", [this](vcl::TObject* s) { FormShow(s); });
  PublishMethod<void(vcl::TObject*)>("InitTmTimer", [this](vcl::TObject* s) { InitTmTimer(s); });
  BindFormEvents();
  // The handler is bound by its name, which is why it is published above first.
  BindEvent(InitTm->OnTimer, "InitTmTimer");
}

TTemplateFrm::~TTemplateFrm() = default;

void TTemplateFrm::FormShow(vcl::TObject* sender) {
  TBaseTemplateFrm::FormShow(sender);
  InitTm->SetInterval(kInitFormDelayMs);
}

void TTemplateFrm::InitTmTimer(vcl::TObject*) {
  // Disarmed before InitForm, so that a further tick cannot start it again if InitForm pumps
  // messages, as a modal dialog does.
  InitTm->SetInterval(0);
  InitForm();
}

void TTemplateFrm::SetStatusText(const std::string& text) {
  ShowStatusText(LocalizeMessage(text, true));
}

void TTemplateFrm::ShowStatusText(const std::string& localised) {
  if (Parent() != nullptr) {
    vcl::TWinControl* outermost = Parent();
    while (outermost->Parent() != nullptr) outermost = outermost->Parent();
    // When the outermost parent is not a form, nothing is sent and only the own bar shows the
    // text.
    if (auto* host = dynamic_cast<vcl::TForm*>(outermost)) {
      vcl::SendMessageTo(host->Handle(), kStatusTextMessage, 0, localised);
    }
  }
  StatusBar->SetSimpleText(localised);
}

}  // namespace forms
