// What the localisation of a form reads and writes of one component: the narrow view that the
// component walk and the appliers work on, so that their rules hold whatever the widgets are. The
// widget layer gives one for each component of a form; tests give their own.
//
// Properties are named as on the form resource ("Caption", "Hint", "HelpKeyword", "ImeName",
// "SimpleText", "Title", "Filter", "CtrlName"); "Caption" is the control's window text. A list is
// named "Items" or "Lines". A component without a property asked for reports it as absent, and
// the step that needed it does nothing.
//
// Threads: the main thread, during a form's creation.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace forms {

// The input-language values of the data controls (ltAnsi, ltGB, ltBIG5).
enum class LanguageType : int { ltAnsi = 0, ltGB = 1, ltBIG5 = 2 };

class LocalisedComponent {
 public:
  virtual ~LocalisedComponent() = default;

  virtual std::string Name() const = 0;
  // The component's class name followed by its ancestors' names, nearest first.
  virtual std::vector<std::string> Ancestry() const = 0;

  // A text property's value; nullopt when the component has no such property.
  virtual std::optional<std::string> Text(std::string_view property) const = 0;
  virtual void SetText(std::string_view property, const std::string& value) = 0;

  virtual void SetFontCharset(int charset) = 0;
  virtual void SetFontSize(int size) = 0;
  virtual void SetParentFont(bool parentFont) = 0;
  virtual void SetLanguage(LanguageType language) = 0;

  // The strings of a list; nullopt when the component has no such list.
  virtual std::optional<std::vector<std::string>> List(std::string_view list) const = 0;
  virtual void SetListString(std::string_view list, size_t index, const std::string& value) = 0;

  // The columns of a list view.
  virtual size_t ColumnCount() const = 0;
  virtual void SetColumnCaption(size_t index, const std::string& caption) = 0;

  // The components this one owns, in the order of its Components list.
  virtual std::vector<LocalisedComponent*> Owned() = 0;
};

// Whether the component is an instance of the class (its own or an ancestor's name).
bool InheritsFrom(const LocalisedComponent& component, std::string_view className);

// The component's key in a form-text map: its class name for a form, else its Name.
std::string ControlKey(const LocalisedComponent& component);

}  // namespace forms
