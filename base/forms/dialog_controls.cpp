/*
 * Turns a dialog's layout table into live controls on a form. PlaceControls walks the designs in
 * order: Makers supplies the constructor for the kind, PlaceIn puts the control into its parent,
 * then come bounds, flags and the design's own setup. A parent is looked up among the components
 * already made, so the table must list it before its children. Events leave through the one
 * FireHandler as a handler name and a control name.
 */
#include "base/forms/dialog_controls.h"

#include <map>

#include "qvplatform/literal_text.h"
#include "vcl/edits.h"
#include "vcl/list_view.h"
#include "vcl/lists.h"
#include "vcl/pages.h"
#include "vcl/std_controls.h"

namespace base_forms {
namespace {

using Maker = vcl::TControl* (*)(vcl::TComponent* owner);

template <class C>
vcl::TControl* Make(vcl::TComponent* owner) {
  return new C(owner);
}

// A kind without a row makes at() in PlaceControls throw std::out_of_range, so a new ControlKind
// needs one here.
const std::map<ControlKind, Maker>& Makers() {
  static const std::map<ControlKind, Maker> kMakers = {
      {ControlKind::kLabel, Make<vcl::TQVLabel>},
      {ControlKind::kEdit, Make<vcl::TQVEdit>},
      {ControlKind::kGuardEdit, Make<vcl::TQVGuardEdit>},
      {ControlKind::kComboBoxEx, Make<vcl::TQVComboBoxEx>},
      {ControlKind::kMemo, Make<vcl::TQVMemo>},
      {ControlKind::kListView, Make<vcl::TQVListView>},
      {ControlKind::kCheckBox, Make<vcl::TQVCheckBox>},
      {ControlKind::kRadioButton, Make<vcl::TQVRadioButton>},
      {ControlKind::kGroupBox, Make<vcl::TQVGroupBox>},
      {ControlKind::kBevel, Make<vcl::TQVBevel>},
      {ControlKind::kPanel, Make<vcl::TQVPanel>},
      {ControlKind::kImage, Make<vcl::TQVImage>},
      {ControlKind::kButton, Make<vcl::TQVButton>},
      {ControlKind::kBitBtn, Make<vcl::TQVBitBtn>},
      {ControlKind::kSpeedButton, Make<vcl::TQVSpeedButton>},
      {ControlKind::kPageControl, Make<vcl::TQVPageControl>},
      {ControlKind::kTabSheet, Make<vcl::TTabSheet>},
  };
  return kMakers;
}

// Puts control into the component of that name (the form for none).
void PlaceIn(vcl::TForm& form, vcl::TControl& control, const std::string& parent) {
  // An unknown name, or a parent that is no TWinControl, leaves the control without a parent and
  // raises no error here.
  vcl::TComponent* found = parent.empty() ? &form : form.FindComponent(parent);
  // A sheet joins its pages through SetPageControl, not SetParent; the test comes first because a
  // page control is a TWinControl too.
  if (auto* sheet = dynamic_cast<vcl::TTabSheet*>(&control)) {
    sheet->SetPageControl(dynamic_cast<vcl::TPageControl*>(found));
  } else if (auto* container = dynamic_cast<vcl::TWinControl*>(found)) {
    control.SetParent(container);
  }
}

void BindEvents(vcl::TControl& control, const ControlDesign& design, const FireHandler& fire) {
  const std::string name = design.name;
  // An empty string means no handler; the text is dereferenced, so a design must not hold a null
  // pointer here.
  if (*design.on_click != '\0') {
    // The callback and both names are captured by copy, since the event can come after the
    // arguments are gone.
    control.OnClick = [fire, handler = std::string(design.on_click), name](vcl::TObject*) {
      fire(handler, name);
    };
  }
  auto* focusable = dynamic_cast<vcl::TWinControl*>(&control);
  if (*design.on_exit != '\0' && focusable != nullptr) {
    focusable->OnExit = [fire, handler = std::string(design.on_exit), name](vcl::TObject*) {
      fire(handler, name);
    };
  }
  auto* list = dynamic_cast<vcl::TListView*>(&control);
  if (*design.on_select != '\0' && list != nullptr) {
    // The item and the flag are dropped, so selecting and deselecting fire alike and the handler
    // has to read the selection itself.
    list->OnSelectItem = [fire, handler = std::string(design.on_select), name](
                             vcl::TObject*, vcl::TListItem*, bool) { fire(handler, name); };
  }
}

}  // namespace

void PlaceControls(vcl::TForm& form, const DialogLayout& layout, const FireHandler& fire) {
  for (const ControlDesign& design : layout.controls) {
    vcl::TControl* control = Makers().at(design.kind)(&form);
    control->SetName(design.name);
    if (*design.caption != u8'\0') control->SetCaption(platform::Cp936(design.caption));
    PlaceIn(form, *control, design.parent);
    control->SetAlign(design.align);
    // A tab sheet and a control that fills its parent take their place from it.
    if (design.width != 0 || design.height != 0) {
      control->SetBounds(design.left, design.top, design.width, design.height);
    }
    if (!design.visible) control->SetVisible(false);
    if (!design.enabled) control->SetEnabled(false);
    // The design's speed buttons are raised, not flat: they read as buttons without glyphs.
    if (auto* speed = dynamic_cast<vcl::TSpeedButton*>(control)) speed->SetFlat(false);
    if (auto* button = dynamic_cast<vcl::TButton*>(control)) {
      button->SetModalResult(design.modal_result);
      button->SetDefault(design.default_button);
      button->SetCancel(design.cancel_button);
    }
    if (design.setup) design.setup(*control);
    // Bound last, so nothing the steps above change can fire these handlers.
    BindEvents(*control, design, fire);
  }
}

}  // namespace base_forms
