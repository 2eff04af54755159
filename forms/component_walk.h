// The localisation of a form at its creation: the form's text map loaded over its class chain,
// then every component the form owns, recursively, handed to the applier of its class. A frame
// inside the form takes its own text map, loaded for the frame's class chain, for itself and its
// components.
//
// Exceptions of the appliers (an unsupported charset) and of the loads (no charset, a failed
// query) are not caught: they leave the walk, and the components not yet visited keep their
// design-time texts.
//
// Threads: the main thread, during a form's creation.
#pragma once

#include "forms/form_text_map.h"
#include "forms/localised_component.h"
#include "forms/property_appliers.h"

namespace forms {

// The walk's needs: the appliers' context and the loader of a class's rows (for frames).
struct LocalisationContext {
  ApplierContext applier;
  FormStringsLoader load;
};

// Applies the component's applier, loads a frame's own map, then visits every owned component
// (in Components order) with the frame's map for a frame and the given map otherwise. True only
// when every applier succeeded; every component is visited even after a failure.
bool SetComponentsStrings(LocalisationContext& context, const FormTextMap& map,
                          LocalisedComponent& component);

// The form's localisation: LoadComponentsStrings over the form's ancestry, then
// SetComponentsStrings with the form as the first component. Failure lines land in the context's
// error list.
bool LocaliseForm(LocalisationContext& context, LocalisedComponent& form);

}  // namespace forms
