// The components of the component layer (vcl/) as the localisation sees them
// (forms/localised_component.h).
//
// Every control gives its window text as "Caption", and "Hint", "HelpKeyword", "ImeName", its
// font and ParentFont; a menu item its "Caption" and "Hint". What a control class adds (its
// lists, columns, status text, dialog texts, input language) is reached through the accessors
// registered for that class: the first class of a component's chain with a registration serves
// it, and its accessors are asked before the built-in ones.
//
// Threads: the component's logic thread, during its form's creation.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/localised_component.h"
#include "vcl/component.h"

namespace vcl {
class TStrings;
}

namespace forms {

// What a control class adds; an empty member leaves that part to the built-in accessors (or
// absent).
struct ComponentAccess {
  // A text property's value; nullopt when the class has no such property (the built-in ones are
  // asked then).
  std::function<std::optional<std::string>(vcl::TComponent&, std::string_view property)> text;
  // Writes a text property; false when the class has no such property.
  std::function<bool(vcl::TComponent&, std::string_view property, const std::string&)> setText;
  // The list of that name ("Items", "Lines"); null when there is none.
  std::function<vcl::TStrings*(vcl::TComponent&, std::string_view list)> list;
  std::function<size_t(vcl::TComponent&)> columnCount;
  std::function<void(vcl::TComponent&, size_t index, const std::string&)> setColumnCaption;
  std::function<void(vcl::TComponent&, LanguageType)> setLanguage;
};

// Registers (or replaces) the accessors of a class.
void RegisterComponentAccess(const std::string& className, ComponentAccess access);

class VclLocalisedComponent final : public LocalisedComponent {
 public:
  explicit VclLocalisedComponent(vcl::TComponent& component);
  ~VclLocalisedComponent() override;

  std::string Name() const override;
  std::vector<std::string> Ancestry() const override;
  std::optional<std::string> Text(std::string_view property) const override;
  void SetText(std::string_view property, const std::string& value) override;
  void SetFontCharset(int charset) override;
  void SetFontSize(int size) override;
  void SetParentFont(bool parentFont) override;
  void SetLanguage(LanguageType language) override;
  std::optional<std::vector<std::string>> List(std::string_view list) const override;
  void SetListString(std::string_view list, size_t index, const std::string& value) override;
  size_t ColumnCount() const override;
  void SetColumnCaption(size_t index, const std::string& caption) override;
  std::vector<LocalisedComponent*> Owned() override;

 private:
  vcl::TComponent& component_;
  const ComponentAccess* access_;
  std::vector<std::unique_ptr<VclLocalisedComponent>> owned_;
};

}  // namespace forms
