/*
 * Gives derived forms their dialog look, event wiring and remembered geometry. The constructor
 * publishes each handler under a name and BindFormEvents then ties the events to those names, so
 * publishing comes first. AfterConstruction restores the stored bounds before the inherited call,
 * and the destructor stores them under a key built from the same two properties, name and help
 * context. Handlers that need the form base settings fetch a fresh copy at each use.
 */
#include "forms/vcl_forms/base_template_frm.h"

#include <algorithm>
#include <string>
#include <vector>

#include "forms/component_walk.h"
#include "forms/form_base_texts.h"
#include "forms/form_geometry.h"
#include "forms/vcl_forms/form_base_settings.h"
#include "forms/vcl_forms/vcl_localised_component.h"
#include "framework/bindings/gdm.h"
#include "framework/system/shell_open.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "vcl/application.h"

namespace forms {
namespace {

constexpr int kClientWidth = 346;
constexpr int kClientHeight = 221;
constexpr int kFontHeight = -12;
constexpr char kSimulateTabKey[] = "SYS:BASE:SIMULATETAB";

FormBounds BoundsOf(const vcl::TForm& form) {
  return {form.Left(), form.Top(), form.Width(), form.Height()};
}

// The focusable controls of a form in tab order: its controls, each followed by its own.
void CollectTabStops(vcl::TWinControl& parent, std::vector<vcl::TWinControl*>& stops) {
  for (int i = 0; i < parent.ControlCount(); ++i) {
    auto* control = dynamic_cast<vcl::TWinControl*>(parent.Controls(i));
    // A hidden or disabled control is skipped together with everything inside it, because the walk
    // does not enter it.
    if (control == nullptr || !control->Visible() || !control->Enabled()) continue;
    // A container that is no tab stop itself is still entered, so the edits on a plain panel are
    // found.
    if (control->TabStop()) stops.push_back(control);
    CollectTabStops(*control, stops);
  }
}

}  // namespace

TBaseTemplateFrm::TBaseTemplateFrm(vcl::TComponent* owner) : vcl::TForm(owner) {
  SetBorderStyle(vcl::TBorderStyle::bsDialog);
  SetPosition(vcl::TPosition::poScreenCenter);
  SetKeyPreview(true);
  SetShowHint(true);
  SetClientWidth(kClientWidth);
  SetClientHeight(kClientHeight);
  Font().SetName(platform::Cp936(u8"宋体"));
  Font().SetHeight(kFontHeight);
  Font().SetCharset(vcl::kGb2312Charset);
  PublishMethod<void(vcl::TObject*)>("FormCreate", [this](vcl::TObject* s) { FormCreate(s); });
  PublishMethod<void(vcl::TObject*)>("FormShow", [this](vcl::TObject* s) { FormShow(s); });
  PublishMethod<void(vcl::TObject*, vcl::TKeyCode&, vcl::TShiftState)>(
      "FormKeyDown", [this](vcl::TObject* s, vcl::TKeyCode& key, vcl::TShiftState shift) {
        FormKeyDown(s, key, shift);
      });
  PublishMethod<void(vcl::TObject*, char&)>(
      "FormKeyPress", [this](vcl::TObject* s, char& key) { FormKeyPress(s, key); });
  PublishMethod<void(vcl::TObject*)>("FormDestroy", [this](vcl::TObject* s) { FormDestroy(s); });
  BindFormEvents();
}

TBaseTemplateFrm::TBaseTemplateFrm(vcl::TComponent* owner, CreateNewTag)
    : vcl::TForm(owner), withResource_(false) {}

TBaseTemplateFrm::~TBaseTemplateFrm() {
  if (BorderStyle() != vcl::TBorderStyle::bsSizeable) return;
  // Destructors are noexcept by default, so an exception leaving this one would end the program.
  try {
    static_cast<void>(StoreFormGeometry(FormGeometryKey(Name(), HelpContext()), BoundsOf(*this)));
  } catch (...) {
    // The geometry is a convenience: a form that cannot store it still closes.
  }
}

void TBaseTemplateFrm::BindFormEvents() {
  BindEvent(OnCreate, "FormCreate");
  BindEvent(OnShow, "FormShow");
  BindEvent(OnKeyDown, "FormKeyDown");
  BindEvent(OnKeyPress, "FormKeyPress");
  BindEvent(OnDestroy, "FormDestroy");
}

void TBaseTemplateFrm::AfterConstruction() {
  if (!constructed_) {
    constructed_ = true;
    // Runs before the inherited call so that OnCreate handlers already see the restored bounds;
    // constructed_ keeps a second call from moving the form again.
    if (withResource_) RestoreGeometry(*this);
  }
  vcl::TForm::AfterConstruction();
}

void TBaseTemplateFrm::RestoreGeometry(vcl::TForm& form) {
  if (form.BorderStyle() != vcl::TBorderStyle::bsSizeable) return;
  const GeometryContext context{form.Position() == vcl::TPosition::poScreenCenter,
                                vcl::Screen().DesktopWidth(), vcl::Screen().DesktopHeight()};
  // Passed by reference as both input and result: it starts as the form's present bounds and is
  // applied only when the call returns true.
  FormBounds bounds = BoundsOf(form);
  if (RestoreFormGeometry(FormGeometryKey(form.Name(), form.HelpContext()), context, bounds)) {
    form.SetBounds(bounds.left, bounds.top, bounds.width, bounds.height);
  }
}

void TBaseTemplateFrm::FormCreate(vcl::TObject*) {
  const FormBaseSettings settings = CurrentFormBaseSettings();
  LocalisationContext context{{errors_, settings.currentCharset}, settings.load};
  VclLocalisedComponent self(*this);
  // The context is built with errors_, and the same member supplies the lines of the report when
  // the call returns false.
  if (!LocaliseForm(context, self)) {
    settings.report(LocalisationReport(settings.appName, std::string(ClassName()), errors_));
  }
}

void TBaseTemplateFrm::FormShow(vcl::TObject*) {
  SetCaption(Caption() + HelpContextCaptionSuffix(HelpContext()));
}

void TBaseTemplateFrm::FormKeyDown(vcl::TObject*, vcl::TKeyCode& key, vcl::TShiftState) {
  if (key != vcl::kVkF1) return;
  const FormBaseSettings settings = CurrentFormBaseSettings();
  // The tables are asked for at the key press, not at creation, so tables that came into being
  // after the form was made are used.
  static_cast<void>(OpenOrSayWhy(DevelopGuideAddress(settings.sysProperty()), Handle()));
}

void TBaseTemplateFrm::FormKeyPress(vcl::TObject*, char& key) {
  // The key is tested first, so ordinary typing never copies the settings or reads the store.
  if (key != '\r' || !CurrentFormBaseSettings().enterMovesFocus) return;
  bool simulateTab = false;
  try {
    simulateTab = GDM::GetBool(kSimulateTabKey) != 0;
  } catch (const TException&) {
    // Without the store's flag Enter keeps its own meaning.
  }
  if (!simulateTab) return;
  // Clearing the key swallows the Enter: with KeyPreview on, the form sees it before the focused
  // control does.
  key = 0;
  MoveFocusToNextControl();
}

void TBaseTemplateFrm::FormDestroy(vcl::TObject*) {}

void TBaseTemplateFrm::MoveFocusToNextControl() {
  std::vector<vcl::TWinControl*> stops;
  CollectTabStops(*this, stops);
  // Without this return, stops[0] below would read past the end of an empty vector.
  if (stops.empty()) return;
  // The control that has the focus, else the form's active control; the first when neither is
  // among the stops.
  auto current = std::find_if(stops.begin(), stops.end(),
                              [](vcl::TWinControl* stop) { return stop->Focused(); });
  if (current == stops.end()) current = std::find(stops.begin(), stops.end(), ActiveControl());
  // The modulo wraps from the last stop to the first: with three stops, index 2 gives (2 + 1) % 3
  // = 0. A single stop gives (0 + 1) % 1 = 0 and stays active.
  const size_t next = current == stops.end()
                          ? 0
                          : (static_cast<size_t>(current - stops.begin()) + 1) % stops.size();
  SetActiveControl(stops[next]);
}

}  // namespace forms
