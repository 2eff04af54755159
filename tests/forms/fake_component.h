// A component for the localisation tests: named properties, lists and columns held as plain
// values, every font and language change recorded in order, owned components kept by value.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "forms/localised_component.h"

namespace forms_test {

// Every setter stores its argument unchecked. The property, font and language setters also append
// to events, so a test can compare the order of steps as well as the final values. Changes to
// lists and columns, and the builders, leave no event.
class FakeComponent final : public forms::LocalisedComponent {
 public:
  FakeComponent(std::string name, std::vector<std::string> ancestry)
      : name_(std::move(name)), ancestry_(std::move(ancestry)) {}

  // Builders.
  FakeComponent& With(const std::string& property, const std::string& value) {
    texts[property] = value;
    return *this;
  }
  FakeComponent& WithList(const std::string& list, std::vector<std::string> strings) {
    lists[list] = std::move(strings);
    return *this;
  }
  // Returns the new child, not this component, so a With chained after Own configures the child.
  // The reference survives later calls because the vector holds pointers and the child itself does
  // not move when it grows.
  FakeComponent& Own(std::unique_ptr<FakeComponent> child) {
    children.push_back(std::move(child));
    return *children.back();
  }

  std::string Name() const override { return name_; }
  std::vector<std::string> Ancestry() const override { return ancestry_; }
  // An absent property gives nullopt, which differs from a property present with an empty text;
  // the appliers' tests use both.
  std::optional<std::string> Text(std::string_view property) const override {
    const auto found = texts.find(std::string(property));
    if (found == texts.end()) return std::nullopt;
    return found->second;
  }
  void SetText(std::string_view property, const std::string& value) override {
    texts[std::string(property)] = value;
    events.push_back("set " + std::string(property));
  }
  void SetFontCharset(int charset) override {
    fontCharset = charset;
    events.push_back("charset");
  }
  void SetFontSize(int size) override {
    fontSize = size;
    events.push_back("size");
  }
  void SetParentFont(bool parent) override {
    parentFont = parent;
    events.push_back("parent font");
  }
  void SetLanguage(forms::LanguageType value) override {
    language = value;
    events.push_back("language");
  }
  std::optional<std::vector<std::string>> List(std::string_view list) const override {
    const auto found = lists.find(std::string(list));
    if (found == lists.end()) return std::nullopt;
    return found->second;
  }
  void SetListString(std::string_view list, size_t index, const std::string& value) override {
    // An unknown list name is first created as an empty list, then at() throws std::out_of_range;
    // a list is never lengthened here.
    lists[std::string(list)].at(index) = value;
  }
  size_t ColumnCount() const override { return columns.size(); }
  void SetColumnCaption(size_t index, const std::string& caption) override {
    // Throws std::out_of_range for an index past the columns the test set up.
    columns.at(index) = caption;
  }
  std::vector<forms::LocalisedComponent*> Owned() override {
    // The pointers are borrowed: children keeps ownership, and the order is that of the Own calls.
    std::vector<forms::LocalisedComponent*> owned;
    for (auto& child : children) owned.push_back(child.get());
    return owned;
  }

  std::map<std::string, std::string> texts;
  std::map<std::string, std::vector<std::string>> lists;
  std::vector<std::string> columns;
  std::vector<std::unique_ptr<FakeComponent>> children;
  std::vector<std::string> events;
  int fontCharset = 0;
  int fontSize = 0;
  bool parentFont = false;
  forms::LanguageType language = forms::LanguageType::ltAnsi;

 private:
  std::string name_;
  std::vector<std::string> ancestry_;
};

inline std::unique_ptr<FakeComponent> Make(std::string name, std::vector<std::string> ancestry) {
  return std::make_unique<FakeComponent>(std::move(name), std::move(ancestry));
}

}  // namespace forms_test
