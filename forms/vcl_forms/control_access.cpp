/*
 * Builds the table that maps a control class name to the hooks for reaching its lists, texts,
 * columns and language. Each hook accepts any component, casts it to the class it was made for,
 * and answers with null, nullopt, false, zero or no action when the cast fails. ListAccess and
 * TextAccess produce hooks from member pointers, the rich edit and list view functions add hooks
 * of their own, and ControlLibraryAccess gathers the results.
 */
#include "forms/vcl_forms/control_access.h"

#include <array>

#include "vcl/bars.h"
#include "vcl/dialogs.h"
#include "vcl/edits.h"
#include "vcl/list_view.h"
#include "vcl/lists.h"
#include "vcl/std_controls.h"

namespace forms {
namespace {

// The list of that name of a control of class C whose list is reached by Get.
template <class C, vcl::TStrings& (C::*Get)()>
ComponentAccess ListAccess(std::string_view name) {
  ComponentAccess access;
  // The hook keeps name as a view, so the characters must outlive it; the callers here pass string
  // literals.
  access.list = [name](vcl::TComponent& component, std::string_view list) -> vcl::TStrings* {
    auto* control = dynamic_cast<C*>(&component);
    // Points at the list the getter returns by reference, so changes made through it reach the
    // control itself.
    return control != nullptr && list == name ? &(control->*Get)() : nullptr;
  };
  return access;
}

vcl::TLanguageType VclLanguage(LanguageType language) {
  // Converts by number alone, so both enumerations must give each language the same value;
  // renumbering one would silently select another language.
  return static_cast<vcl::TLanguageType>(static_cast<int>(language));
}

// Text properties of class C beyond the control's own, each read and written through its pair.
template <class C>
struct TextPair {
  std::string_view name;
  const std::string& (C::*get)() const;
  void (C::*set)(std::string);
};

template <class C, size_t N>
ComponentAccess TextAccess(const std::array<TextPair<C>, N>& pairs) {
  ComponentAccess access;
  // The pairs are captured by value because the hook lives on after the caller's temporary array
  // is gone.
  access.text = [pairs](vcl::TComponent& component,
                        std::string_view property) -> std::optional<std::string> {
    auto* object = dynamic_cast<C*>(&component);
    if (object == nullptr) return std::nullopt;
    for (const TextPair<C>& pair : pairs) {
      if (pair.name == property) return (object->*pair.get)();
    }
    // Keeps an unknown property apart from a known one whose text is empty.
    return std::nullopt;
  };
  access.setText = [pairs](vcl::TComponent& component, std::string_view property,
                           const std::string& value) {
    auto* object = dynamic_cast<C*>(&component);
    if (object == nullptr) return false;
    for (const TextPair<C>& pair : pairs) {
      if (pair.name != property) continue;
      (object->*pair.set)(value);
      // True says that the property was found and its setter called, not that the value was
      // compared afterwards.
      return true;
    }
    return false;
  };
  return access;
}

ComponentAccess RichEditAccess() {
  ComponentAccess access = TextAccess(std::array<TextPair<vcl::TQVRichEdit>, 1>{
      {{"CtrlName", &vcl::TQVRichEdit::CtrlName, &vcl::TQVRichEdit::SetCtrlName}}});
  // Only the list hook is taken over; assigning the whole result would wipe the text hooks set
  // just above.
  access.list = ListAccess<vcl::TCustomMemo, &vcl::TCustomMemo::Lines>("Lines").list;
  access.setLanguage = [](vcl::TComponent& component, LanguageType language) {
    if (auto* edit = dynamic_cast<vcl::TQVRichEdit*>(&component)) {
      edit->SetLanguage(VclLanguage(language));
    }
  };
  return access;
}

ComponentAccess ListViewAccess() {
  ComponentAccess access;
  access.columnCount = [](vcl::TComponent& component) -> size_t {
    auto* view = dynamic_cast<vcl::TListView*>(&component);
    return view == nullptr ? 0 : static_cast<size_t>(view->Columns().Count());
  };
  access.setColumnCaption = [](vcl::TComponent& component, size_t index,
                               const std::string& caption) {
    if (auto* view = dynamic_cast<vcl::TListView*>(&component)) {
      // The index is not checked here, so callers keep it below columnCount: 0 to 2 for three
      // columns.
      view->Columns().Items(static_cast<int>(index))->SetCaption(caption);
    }
  };
  access.setLanguage = [](vcl::TComponent& component, LanguageType language) {
    // Only a TQVListView has a language to set. A plain TListView gets its column captions through
    // this entry but ignores the language.
    if (auto* view = dynamic_cast<vcl::TQVListView*>(&component)) {
      view->SetLanguage(VclLanguage(language));
    }
  };
  return access;
}

}  // namespace

// The std::less<> comparator allows lookup by string_view or literal without building a
// std::string.
std::map<std::string, ComponentAccess, std::less<>> ControlLibraryAccess() {
  return {
      {"TCustomListBox", ListAccess<vcl::TCustomListBox, &vcl::TCustomListBox::Items>("Items")},
      {"TCustomComboBox", ListAccess<vcl::TCustomComboBox, &vcl::TCustomComboBox::Items>("Items")},
      {"TRadioGroup", ListAccess<vcl::TRadioGroup, &vcl::TRadioGroup::Items>("Items")},
      {"TCustomMemo", ListAccess<vcl::TCustomMemo, &vcl::TCustomMemo::Lines>("Lines")},
      {"TQVRichEdit", RichEditAccess()},
      {"TListView", ListViewAccess()},
      {"TStatusBar",
       TextAccess(std::array<TextPair<vcl::TStatusBar>, 1>{
           {{"SimpleText", &vcl::TStatusBar::SimpleText, &vcl::TStatusBar::SetSimpleText}}})},
      {"TOpenDialog", TextAccess(std::array<TextPair<vcl::TOpenDialog>, 2>{
                          {{"Title", &vcl::TOpenDialog::Title, &vcl::TOpenDialog::SetTitle},
                           {"Filter", &vcl::TOpenDialog::Filter, &vcl::TOpenDialog::SetFilter}}})},
  };
}

}  // namespace forms
