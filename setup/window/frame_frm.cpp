/*
 * Builds the installer's two picture forms and runs the welcome picture's fade. The constructor
 * leaves the timer off; StartFade shows the form and switches it on. Each tick then takes the next
 * opacity from fade_ until that reports completion, when the timer stops and the owner's callback
 * runs.
 */
#include "setup/window/frame_frm.h"

#include "forms/vcl_forms/named_component.h"
#include "qvplatform/paths.h"
#include "setup/setup_app.h"
#include "setup/window/dialog_units.h"
#include "setup/window/setup_pictures.h"

TSetupFrm::TSetupFrm(vcl::TComponent* owner, const std::string& installerFolder)
    : vcl::TForm(owner) {
  SetName("SetupFrm");
  SetCaption(kSetupTitle);
  // A caption and the system menu only: no sizing border, no minimise or maximise box.
  SetBorderStyle(vcl::TBorderStyle::bsSingle);
  SetBorderIcons(vcl::biSystemMenu);
  imgBackground = forms::NamedComponent<vcl::TQVImage>(*this, "imgBackground", this);
  imgBackground->SetAlign(vcl::TAlign::alClient);
  imgBackground->SetStretch(true);
  imgBackground->LoadFromFile(platform::JoinPath(installerFolder, kBackgroundPicture));
}

TWelcomeFrm::TWelcomeFrm(vcl::TComponent* owner, const std::string& installerFolder,
                         std::function<void()> faded)
    : vcl::TForm(owner), faded_(std::move(faded)) {
  SetName("WelcomeFrm");
  SetBorderStyle(vcl::TBorderStyle::bsNone);
  SetPosition(vcl::TPosition::poScreenCenter);
  // 364 by 207 template units make 637 by 414 pixels.
  SetClientWidth(DluX(364));
  SetClientHeight(DluY(207));
  imgWelcome = forms::NamedComponent<vcl::TQVImage>(*this, "imgWelcome", this);
  imgWelcome->SetAlign(vcl::TAlign::alClient);
  imgWelcome->SetStretch(true);
  imgWelcome->LoadFromFile(platform::JoinPath(installerFolder, kWelcomePicture));
  timerFade = forms::NamedComponent<vcl::TTimer>(*this, "timerFade");
  timerFade->SetEnabled(false);
  timerFade->SetInterval(1);
  timerFade->OnTimer = [this](vcl::TObject*) {
    // The value is applied before the completion check, so the last step's opacity is shown too.
    SetAlphaBlendValue(static_cast<uint8_t>(fade_.OnTimer()));
    if (!fade_.Complete()) return;
    // The timer stops before the callback, so no further tick can run it a second time.
    timerFade->SetEnabled(false);
    if (faded_) faded_();
  };
}

void TWelcomeFrm::StartFade() {
  SetAlphaBlend(true);
  // Zero opacity is set before Show, so that the picture does not appear opaque first.
  SetAlphaBlendValue(0);
  Show();
  timerFade->SetEnabled(true);
}
