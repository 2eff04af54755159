// The view of a lock dialog over its secure-input fields: each LockField names one TQVGuardEdit
// of the form, whose Value is what the operator typed.
#pragma once

#include <map>

#include "manager/core/lock/lock_forms_core.h"
#include "vcl/edits.h"
#include "vcl/form.h"

namespace manager {

class GuardEditView final : public LockDialogView {
 public:
  GuardEditView(vcl::TForm& form, std::map<LockField, vcl::TQVGuardEdit*> fields)
      : form_(form), fields_(std::move(fields)) {}

  std::u16string Typed(LockField field) override {
    const auto found = fields_.find(field);
    return found == fields_.end() ? std::u16string() : found->second->Value();
  }
  void Focus(LockField field) override {
    const auto found = fields_.find(field);
    if (found != fields_.end()) form_.SetActiveControl(found->second);
  }
  void CloseWithOk() override { form_.SetModalResult(vcl::mrOk); }

 private:
  vcl::TForm& form_;
  std::map<LockField, vcl::TQVGuardEdit*> fields_;
};

}  // namespace manager
