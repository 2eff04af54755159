/*
 * Walks a form's ownership tree depth first and hands each component its texts. LocaliseForm loads
 * the map once, and the recursion passes it down by reference until a frame replaces it for its
 * own subtree.
 */
#include "forms/component_walk.h"

namespace forms {

bool SetComponentsStrings(LocalisationContext& context, const FormTextMap& map,
                          LocalisedComponent& component) {
  bool ok = true;
  if (const ApplierEntry* entry = FindApplier(component)) {
    ok = RunApplier(*entry, component, map, context.applier);
  }
  FormTextMap frameMap;
  const bool frame = InheritsFrom(component, "TFrame");
  if (frame) frameMap = LoadComponentsStrings(component.Ancestry(), context.load);
  for (LocalisedComponent* owned : component.Owned()) {
    // The recursive call must come before any test of ok, or an earlier failure would keep later
    // components from being visited.
    if (!SetComponentsStrings(context, frame ? frameMap : map, *owned)) ok = false;
  }
  return ok;
}

bool LocaliseForm(LocalisationContext& context, LocalisedComponent& form) {
  const FormTextMap map = LoadComponentsStrings(form.Ancestry(), context.load);
  return SetComponentsStrings(context, map, form);
}

}  // namespace forms
