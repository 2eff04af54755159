// The installer's backdrop on the component layer: TSetupFrm, the main frame (CMainFrame's
// window), shown maximised with its background picture stretched over it while the wizard runs,
// and TWelcomeFrm, the captionless welcome picture that fades in when the program starts and
// then asks the frame for the language (CWelcomeFade, command 32800).
//
// Made and freed on the GUI thread.
#pragma once

#include <functional>
#include <string>

#include "setup/setup_app.h"
#include "vcl/form.h"
#include "vcl/std_controls.h"
#include "vcl/timer.h"

class TSetupFrm final : public vcl::TForm {
  VCL_CLASS(TSetupFrm, TForm)

 public:
  TSetupFrm(vcl::TComponent* owner, const std::string& installerFolder);

  vcl::TQVImage* imgBackground;
};

class TWelcomeFrm final : public vcl::TForm {
  VCL_CLASS(TWelcomeFrm, TForm)

 public:
  // `faded` runs once, when the picture has faded in.
  TWelcomeFrm(vcl::TComponent* owner, const std::string& installerFolder,
              std::function<void()> faded);
  // Shows the picture transparent and starts the fade.
  void StartFade();

  vcl::TQVImage* imgWelcome;
  vcl::TTimer* timerFade;

 private:
  CWelcomeFade fade_;
  std::function<void()> faded_;
};
