/*
 * Tests a component's class and finds its text-map key from the ancestry names it reports,
 * compared exactly, so no widget type is needed.
 */
#include "forms/localised_component.h"

#include <algorithm>

namespace forms {

bool InheritsFrom(const LocalisedComponent& component, std::string_view className) {
  const std::vector<std::string> ancestry = component.Ancestry();
  return std::find(ancestry.begin(), ancestry.end(), className) != ancestry.end();
}

std::string ControlKey(const LocalisedComponent& component) {
  if (InheritsFrom(component, "TForm")) {
    const std::vector<std::string> ancestry = component.Ancestry();
    // Nearest first, so the front is the form's own class rather than TForm.
    return ancestry.empty() ? std::string() : ancestry.front();
  }
  return component.Name();
}

}  // namespace forms
