/*
 * Adapts a component tree to the localisation by combining accessors registered per class name
 * with built-in handling of controls and menu items. A wrapper looks up its accessors once, when
 * it is built; text reads and writes then try those first and fall back to the built-in
 * properties, while lists, columns and the input language have no fallback. Owned wraps the
 * component's children on demand, so a walk from a form builds wrappers level by level. The
 * wrapped component must outlive its wrapper, which holds only a reference.
 */
#include "forms/vcl_forms/vcl_localised_component.h"

#include <map>
#include <mutex>

#include "forms/vcl_forms/control_access.h"
#include "vcl/control.h"
#include "vcl/menus.h"
#include "vcl/strings.h"

namespace forms {
namespace {

std::mutex g_mutex;

// Filled from ControlLibraryAccess on first use. Callers hold g_mutex. The transparent std::less<>
// lets find take a string_view without building a string.
std::map<std::string, ComponentAccess, std::less<>>& Registry() {
  static std::map<std::string, ComponentAccess, std::less<>> registry = ControlLibraryAccess();
  return registry;
}

// The registration of the nearest class of the chain; null when none has one. Registrations
// are never removed, so the pointer stays valid.
const ComponentAccess* FindAccess(const vcl::TComponent& component) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The first match ends the search and registrations are not merged: for a chain A, B, C with
  // entries for B and C, B's accessors serve and C's are not asked.
  for (std::string_view name : component.ClassChain()) {
    const auto found = Registry().find(name);
    if (found != Registry().end()) return &found->second;
  }
  return nullptr;
}

// The built-in text properties of controls and menu items.
struct TextProperty {
  std::string_view name;
  // Pointers to member functions, so that one table row serves both reading and writing a
  // property.
  const std::string& (vcl::TControl::*get)() const;
  void (vcl::TControl::*set)(std::string);
};

constexpr TextProperty kControlTexts[] = {
    {"Caption", &vcl::TControl::Caption, &vcl::TControl::SetCaption},
    {"Hint", &vcl::TControl::Hint, &vcl::TControl::SetHint},
    {"HelpKeyword", &vcl::TControl::HelpKeyword, &vcl::TControl::SetHelpKeyword},
    {"ImeName", &vcl::TControl::ImeName, &vcl::TControl::SetImeName},
};

// The name must match exactly, including case; any other name gives null.
const TextProperty* ControlText(std::string_view property) {
  for (const TextProperty& text : kControlTexts) {
    if (text.name == property) return &text;
  }
  return nullptr;
}

}  // namespace

void RegisterComponentAccess(const std::string& className, ComponentAccess access) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Replacing assigns into the existing map node, so a wrapper that already holds the pointer sees
  // the new accessors.
  Registry()[className] = std::move(access);
}

// The lookup happens only here, so a class registered later does not change which entry an
// existing wrapper uses.
VclLocalisedComponent::VclLocalisedComponent(vcl::TComponent& component)
    : component_(component), access_(FindAccess(component)) {}

VclLocalisedComponent::~VclLocalisedComponent() = default;

std::string VclLocalisedComponent::Name() const { return component_.Name(); }

std::vector<std::string> VclLocalisedComponent::Ancestry() const {
  std::vector<std::string> ancestry;
  for (std::string_view name : component_.ClassChain()) ancestry.emplace_back(name);
  return ancestry;
}

std::optional<std::string> VclLocalisedComponent::Text(std::string_view property) const {
  if (access_ != nullptr && access_->text) {
    // Only nullopt falls through to the built-in properties; an empty string is an answer and ends
    // the search.
    if (std::optional<std::string> text = access_->text(component_, property)) return text;
  }
  if (auto* control = dynamic_cast<vcl::TControl*>(&component_)) {
    if (const TextProperty* text = ControlText(property)) return (control->*text->get)();
  }
  if (auto* item = dynamic_cast<vcl::TMenuItem*>(&component_)) {
    if (property == "Caption") return item->Caption();
    if (property == "Hint") return item->Hint();
  }
  return std::nullopt;
}

void VclLocalisedComponent::SetText(std::string_view property, const std::string& value) {
  if (access_ != nullptr && access_->setText && access_->setText(component_, property, value)) {
    return;
  }
  if (auto* control = dynamic_cast<vcl::TControl*>(&component_)) {
    if (const TextProperty* text = ControlText(property)) (control->*text->set)(value);
    // A control stops here even when the property is unknown to the table, and the write is then
    // dropped silently.
    return;
  }
  if (auto* item = dynamic_cast<vcl::TMenuItem*>(&component_)) {
    if (property == "Caption") item->SetCaption(value);
    if (property == "Hint") item->SetHint(value);
  }
}

void VclLocalisedComponent::SetFontCharset(int charset) {
  if (auto* control = dynamic_cast<vcl::TControl*>(&component_)) {
    // Only the low eight bits are kept: 134 passes unchanged, 256 would become 0.
    control->Font().SetCharset(static_cast<uint8_t>(charset));
  }
}

void VclLocalisedComponent::SetFontSize(int size) {
  if (auto* control = dynamic_cast<vcl::TControl*>(&component_)) control->Font().SetSize(size);
}

void VclLocalisedComponent::SetParentFont(bool parentFont) {
  if (auto* control = dynamic_cast<vcl::TControl*>(&component_)) {
    control->SetParentFont(parentFont);
  }
}

void VclLocalisedComponent::SetLanguage(LanguageType language) {
  if (access_ != nullptr && access_->setLanguage) access_->setLanguage(component_, language);
}

std::optional<std::vector<std::string>> VclLocalisedComponent::List(std::string_view list) const {
  if (access_ == nullptr || !access_->list) return std::nullopt;
  const vcl::TStrings* strings = access_->list(component_, list);
  // An unknown list gives nullopt, whereas a list that exists but has no lines gives an empty
  // vector.
  if (strings == nullptr) return std::nullopt;
  return strings->ToVector();
}

void VclLocalisedComponent::SetListString(std::string_view list, size_t index,
                                          const std::string& value) {
  if (access_ == nullptr || !access_->list) return;
  if (vcl::TStrings* strings = access_->list(component_, list)) {
    // The index is passed on without a check here, so callers take it from the range that List
    // returned.
    strings->Put(static_cast<int>(index), value);
  }
}

size_t VclLocalisedComponent::ColumnCount() const {
  return access_ != nullptr && access_->columnCount ? access_->columnCount(component_) : 0;
}

void VclLocalisedComponent::SetColumnCaption(size_t index, const std::string& caption) {
  if (access_ != nullptr && access_->setColumnCaption) {
    access_->setColumnCaption(component_, index, caption);
  }
}

std::vector<LocalisedComponent*> VclLocalisedComponent::Owned() {
  // The wrappers are kept and reused, so the pointers returned stay valid as long as this object
  // lives. Children added after a first non-empty scan are not picked up; a component that had
  // none is scanned again at the next call.
  if (owned_.empty()) {
    for (int i = 0; i < component_.ComponentCount(); ++i) {
      owned_.push_back(std::make_unique<VclLocalisedComponent>(*component_.Components(i)));
    }
  }
  std::vector<LocalisedComponent*> owned;
  for (const auto& component : owned_) owned.push_back(component.get());
  return owned;
}

}  // namespace forms
