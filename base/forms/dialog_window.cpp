/*
 * Turns a layout into a window: the constructor sets the form's name, title and size, makes the
 * controls, binds the form events and starts a timer. Control events, the login dialogs' Enter key
 * and the template form's InitForm all go through Fire to the caller's FormEvents. The layout's
 * template_form flag chooses which form base the window is built on.
 */
#include "base/forms/dialog_window.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/forms/dialog_controls.h"
#include "forms/vcl_forms/base_template_frm.h"
#include "forms/vcl_forms/template_frm.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/login_dialog_forms.h"
#include "vcl/edits.h"
#include "vcl/timer.h"

namespace base_forms {
namespace {

// How often a window asks whether its login is to end.
constexpr int kCancelPollMs = 250;

// The window over its form base: Base is TTemplateFrm or TBaseTemplateFrm.
template <class Base>
class DialogWindowOf : public Base {
 public:
  DialogWindowOf(vcl::TComponent* owner, const DialogLayout& layout, forms::FormEvents& events)
      : Base(owner), layout_(layout), events_(events) {
    this->SetName(layout.name);
    this->SetCaption(platform::Cp936(layout.caption));
    this->SetClientWidth(layout.client_width);
    this->SetClientHeight(layout.client_height);
    PlaceControls(*this, layout, [this](const std::string& handler, const std::string& sender) {
      Fire(handler, sender);
    });
    // Looked up only after PlaceControls, since the control must exist to be found by name.
    if (*layout.first_focus != '\0') {
      this->SetActiveControl(
          dynamic_cast<vcl::TWinControl*>(this->FindComponent(layout.first_focus)));
    }
    this->template PublishMethod<void(vcl::TObject*, vcl::TKeyCode&, vcl::TShiftState)>(
        "FormKeyDown", [this](vcl::TObject* sender, vcl::TKeyCode& key, vcl::TShiftState shift) {
          KeyDown(sender, key, shift);
        });
    this->BindFormEvents();
    auto* watch = new vcl::TTimer(this);
    watch->SetInterval(kCancelPollMs);
    watch->OnTimer = [this](vcl::TObject*) {
      // The timer already runs before the window shows, so the Modal test keeps a cancelled wait
      // from closing a window that is not yet in its modal loop.
      if (this->Modal() && platform::LoginWaitCancelled()) this->Close();
    };
    watch->SetEnabled(true);
  }

  std::string_view ClassName() const override { return layout_.form; }
  void AppendClassChain(std::vector<std::string_view>& chain) const override {
    chain.push_back(layout_.form);
    Base::AppendClassChain(chain);
  }

 protected:
  void Fire(const std::string& handler, const std::string& sender) {
    events_.Fire(handler, sender);
  }

 private:
  void KeyDown(vcl::TObject* sender, vcl::TKeyCode& key, vcl::TShiftState shift) {
    if (key != vcl::kVkReturn || shift != 0) {
      Base::FormKeyDown(sender, key, shift);
      return;
    }
    if (layout_.enter_runs_key_down) {
      // Zeroing the key uses Enter up here, so it does not go on to a default button as well.
      key = 0;
      const vcl::TWinControl* active = this->ActiveControl();
      Fire("FormKeyDown", active != nullptr ? active->Name() : std::string());
      return;
    }
    // The form base decides on Enter as a typed character: if it clears the character it has
    // handled it, and the key is cleared too; otherwise the key stays for the default button.
    char typed = '\r';
    Base::FormKeyPress(sender, typed);
    if (typed == 0) key = 0;
  }

  // Held by reference: both must outlive the window.
  const DialogLayout& layout_;
  forms::FormEvents& events_;
};

class TemplateDialogWindow final : public DialogWindowOf<forms::TTemplateFrm> {
 public:
  using DialogWindowOf::DialogWindowOf;
  void InitForm() override { Fire("InitForm", ""); }
};

class BaseDialogWindow final : public DialogWindowOf<forms::TBaseTemplateFrm> {
 public:
  using DialogWindowOf::DialogWindowOf;
};

}  // namespace

vcl::TForm* MakeDialogWindow(const DialogLayout& layout, forms::FormEvents& events) {
  if (layout.template_form) return vcl::Create<TemplateDialogWindow>(nullptr, layout, events);
  return vcl::Create<BaseDialogWindow>(nullptr, layout, events);
}

void WipeSecrets(vcl::TForm& window) {
  // The controls are owned by the form whatever their parent, so this flat loop also reaches
  // fields placed inside a panel.
  for (int i = 0; i < window.ComponentCount(); ++i) {
    if (auto* secret = dynamic_cast<vcl::TQVGuardEdit*>(window.Components(i))) {
      secret->SetValue(std::u16string());
    }
  }
}

}  // namespace base_forms
