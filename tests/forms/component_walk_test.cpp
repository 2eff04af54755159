// The component walk over a fake form: the form's own rows under its class name, every owned
// component visited after a failure, a frame's own map, and an exception that stops the walk.
#include "forms/component_walk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_component.h"
#include "form_rows.h"
#include "framework/types/t_exception.h"

namespace {

using forms_test::FakeComponent;
using forms_test::Make;
using forms_test::Row;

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

  forms_test::ClassRows rows_;
  QVStringVector errors_;
  int charset_ = 936;
  forms::LocalisationContext context_{{errors_, [this] { return charset_; }}, rows_.Loader()};
  FakeComponent form_{"LockFrm", {"TLockFrm", "TTemplateFrm", "TBaseTemplateFrm", "TForm"}};
};

TEST_F(ComponentWalkTest, EveryComponentIsVisitedAndFailuresAreListed) {
  rows_.rows["TTemplateFrm"] = {Row("btnCancel", "Caption", "Abbrechen"),
                                Row("TTemplateFrm", "Caption", "template caption")};
  rows_.rows["TLockFrm"] = {Row("TLockFrm", "Caption", "Locked"),
                            Row("btnOk", "Caption", "Unlock")};
  rows_.rows["TAccountFrame"] = {Row("btnOk", "Caption", "Account OK")};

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
  rows_.rows["TLockFrm"] = {Row("btnOk", "Caption", "Unlock")};
  EXPECT_THROW(forms::LocaliseForm(context_, form_), TException);
  EXPECT_EQ(form_.children[0]->texts["Caption"], "OK");
}

}  // namespace
