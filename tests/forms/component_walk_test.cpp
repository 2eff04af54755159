// The component walk over a fake form: the form's own rows under its class name, every owned
// component visited after a failure, a frame's own map, and an exception that stops the walk.
#include "forms/component_walk.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "fake_component.h"
#include "framework/types/t_exception.h"

namespace {

using forms_test::FakeComponent;
using forms_test::Make;

// Rows per class: {class, control, property, content}.
struct Rows {
  std::map<std::string, std::vector<std::array<std::string, 3>>> byClass;
  std::vector<std::string> asked;

  forms::FormStringsLoader Loader() {
    return [this](const std::string& formId, forms::FormTextMap& map) {
      asked.push_back(formId);
      map.clear();
      for (const auto& [control, property, content] : byClass[formId]) {
        QVProperty row;
        row["control"] = control;
        row["property"] = property;
        row["content"] = content;
        map[control].push_back(row);
      }
    };
  }
};

class ComponentWalkTest : public ::testing::Test {
 protected:
  ComponentWalkTest() {
    form_.With("Caption", "design caption");
    form_.Own(Make("btnOk", {"TQVButton", "TButton"})).With("Caption", "OK");
    form_.Own(Make("lblMissing", {"TQVLabel", "TLabel"})).With("Caption", "label");
    form_.Own(Make("tmInit", {"TTimer"}));
    auto& panel = form_.Own(Make("pnlBottom", {"TQVPanel", "TPanel"}));
    panel.Own(Make("btnCancel", {"TQVButton"})).With("Caption", "Cancel");
    auto& frame = form_.Own(Make("frmAccount", {"TAccountFrame", "TFrame"}));
    frame.Own(Make("btnOk", {"TQVButton"})).With("Caption", "frame OK");
  }

  Rows rows_;
  QVStringVector errors_;
  int charset_ = 936;
  forms::LocalisationContext context_{{errors_, [this] { return charset_; }}, rows_.Loader()};
  FakeComponent form_{"LockFrm", {"TLockFrm", "TTemplateFrm", "TBaseTemplateFrm", "TForm"}};
};

TEST_F(ComponentWalkTest, EveryComponentIsVisitedAndFailuresAreListed) {
  rows_.byClass["TTemplateFrm"] = {{"btnCancel", "Caption", "Abbrechen"},
                                   {"TTemplateFrm", "Caption", "template caption"}};
  rows_.byClass["TLockFrm"] = {{"TLockFrm", "Caption", "Locked"}, {"btnOk", "Caption", "Unlock"}};
  rows_.byClass["TAccountFrame"] = {{"btnOk", "Caption", "Account OK"}};

  EXPECT_FALSE(forms::LocaliseForm(context_, form_));
  EXPECT_EQ(rows_.asked, (std::vector<std::string>{"TTemplateFrm", "TLockFrm", "TAccountFrame"}));
  // The form's caption comes from the rows under its own class name.
  EXPECT_EQ(form_.texts["Caption"], "Locked");
  EXPECT_EQ(form_.children[0]->texts["Caption"], "Unlock");
  // The label has no row; the walk goes on to the panel's button and the frame.
  EXPECT_EQ(form_.children[1]->texts["Caption"], "label");
  EXPECT_EQ(form_.children[3]->children[0]->texts["Caption"], "Abbrechen");
  // Inside the frame the frame's own map holds: its btnOk is not the form's.
  EXPECT_EQ(form_.children[4]->children[0]->texts["Caption"], "Account OK");
  EXPECT_EQ(std::vector<std::string>(errors_.begin(), errors_.end()),
            std::vector<std::string>{"Control lblMissing property Caption set failed."});
  EXPECT_EQ(form_.fontCharset, 134);
  EXPECT_EQ(form_.children[1]->fontSize, 9);
}

TEST_F(ComponentWalkTest, WithoutRowsDesignedTextsStayAndEachIsListed) {
  EXPECT_FALSE(forms::LocaliseForm(context_, form_));
  EXPECT_EQ(form_.texts["Caption"], "design caption");
  EXPECT_EQ(errors_.size(), 5u);  // form, btnOk, lblMissing, btnCancel, the frame's btnOk
  EXPECT_EQ(form_.children[3]->children[0]->fontSize, 9);
}

TEST_F(ComponentWalkTest, AnUnsupportedCharsetStopsTheWalk) {
  charset_ = 1252;
  rows_.byClass["TLockFrm"] = {{"btnOk", "Caption", "Unlock"}};
  EXPECT_THROW(forms::LocaliseForm(context_, form_), TException);
  EXPECT_EQ(form_.children[0]->texts["Caption"], "OK");
}

}  // namespace
