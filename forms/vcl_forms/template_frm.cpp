#include "forms/vcl_forms/template_frm.h"

#include <mutex>
#include <utility>

#include "forms/form_base_texts.h"
#include "forms/vcl_forms/vcl_localised_component.h"
#include "framework/common/common_helpers.h"
#include "vcl/application.h"

namespace forms {
namespace {

constexpr int kClientWidth = 474;
constexpr int kClientHeight = 300;

std::mutex g_factoryMutex;
StatusBarFactory g_statusBarFactory;

StatusBarFactory CurrentStatusBarFactory() {
  std::lock_guard<std::mutex> lock(g_factoryMutex);
  return g_statusBarFactory;
}

}  // namespace

StatusBarFactory SetStatusBarFactory(StatusBarFactory factory) {
  std::lock_guard<std::mutex> lock(g_factoryMutex);
  return std::exchange(g_statusBarFactory, std::move(factory));
}

TTemplateFrm::TTemplateFrm(vcl::TComponent* owner) : TBaseTemplateFrm(owner) {
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  if (const StatusBarFactory factory = CurrentStatusBarFactory()) StatusBar = factory(*this);
  InitTm = new vcl::TTimer(this);
  InitTm->SetName("InitTm");
  InitTm->SetInterval(0);
  PublishMethod<void(vcl::TObject*)>("FormShow", [this](vcl::TObject* s) { FormShow(s); });
  PublishMethod<void(vcl::TObject*)>("InitTmTimer", [this](vcl::TObject* s) { InitTmTimer(s); });
  BindFormEvents();
  BindEvent(InitTm->OnTimer, "InitTmTimer");
}

TTemplateFrm::~TTemplateFrm() = default;

void TTemplateFrm::FormShow(vcl::TObject* sender) {
  TBaseTemplateFrm::FormShow(sender);
  InitTm->SetInterval(kInitFormDelayMs);
}

void TTemplateFrm::InitTmTimer(vcl::TObject*) {
  InitTm->SetInterval(0);
  InitForm();
}

void TTemplateFrm::SetStatusText(const std::string& text) {
  const std::string localised = LocalizeMessage(text, true);
  if (Parent() != nullptr) {
    vcl::TWinControl* outermost = Parent();
    while (outermost->Parent() != nullptr) outermost = outermost->Parent();
    if (auto* host = dynamic_cast<vcl::TForm*>(outermost)) {
      vcl::SendMessageTo(host->Handle(), kStatusTextMessage, 0, localised);
    }
  }
  statusText_ = localised;
  if (StatusBar != nullptr) VclLocalisedComponent(*StatusBar).SetText("SimpleText", localised);
}

}  // namespace forms
