// TBaseTemplateFrm: the base form of every form of the manager and the base module, on the
// component layer's TForm. Without code of their own, its forms get:
// - their translated texts, read at creation for the current charset over the form's class
//   chain and applied to the form and every component it owns (forms/component_walk.h);
// - the remembered size and place of a sizeable form (forms/form_geometry.h), restored when the
//   form is made and stored when it is destroyed;
// - the suffix of their HelpContext appended to the caption at each showing;
// - F1 opening the developer guide in the desktop's browser.
//
// Its resource: BorderStyle bsDialog, Position poScreenCenter, KeyPreview on, ShowHint on, font
// "宋体" of height -12 with the GB2312 charset, client size 346 x 221, and the events OnCreate,
// OnShow, OnKeyDown, OnKeyPress and OnDestroy bound by name to the published methods FormCreate,
// FormShow, FormKeyDown, FormKeyPress and FormDestroy. A derived form that publishes a method of
// one of those names in its constructor and calls BindFormEvents replaces the base handler for
// that event; it calls the base handler (TBaseTemplateFrm::FormShow ...) where it needs it.
//
// Order: the derived constructors set their properties; Create (vcl::Create) then restores the
// geometry and fires OnCreate, which localises the form. A form made with the CreateNew tag has no
// resource: no events bound, no geometry restored, no localisation; its destructor still stores
// the geometry of a sizeable form.
//
// Threads: the main (user-interface) thread.
#pragma once

#include "framework/types/qv_string_vector.h"
#include "vcl/form.h"

namespace forms {

class TBaseTemplateFrm : public vcl::TForm {
  VCL_CLASS(TBaseTemplateFrm, TForm)

 public:
  struct CreateNewTag {};

  explicit TBaseTemplateFrm(vcl::TComponent* owner);
  // The form without its resource (CreateNew): nothing but the VCL form.
  TBaseTemplateFrm(vcl::TComponent* owner, CreateNewTag);
  ~TBaseTemplateFrm() override;

  // The failure lines of the localisation at creation, one per property not set.
  const QVStringVector& Errors() const { return errors_; }

  // The base module's check flag: its exit checks of a dialog's fields and the fields' exit
  // handlers write it (base/dialog_utilities.h, RunExitChecks).
  bool CheckFlag = false;

  // Applies the stored geometry of a sizeable form to it.
  static void RestoreGeometry(vcl::TForm& form);

  // The handlers of the base form.
  void FormCreate(vcl::TObject* sender);
  void FormShow(vcl::TObject* sender);
  void FormKeyDown(vcl::TObject* sender, vcl::TKeyCode& key, vcl::TShiftState shift);
  void FormKeyPress(vcl::TObject* sender, char& key);
  void FormDestroy(vcl::TObject* sender);

  void AfterConstruction() override;

 protected:
  // Binds the five events to the published methods of their names.
  void BindFormEvents();

 private:
  void MoveFocusToNextControl();

  QVStringVector errors_;
  bool withResource_ = true;
  bool constructed_ = false;
};

}  // namespace forms
