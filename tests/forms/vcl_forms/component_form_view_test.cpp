// The view of a real form of the component layer on the offscreen platform: each control class
// answers the view's texts, states and lists the way the memory view does, changes made through
// the view run no handler, and the form's own properties (focus, height, status, modal result).
#include "forms/vcl_forms/component_form_view.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/form_view_controls.h"
#include "forms/vcl_forms/template_frm.h"
#include "forms_without_texts.h"
#include "offscreen_environment.h"
#include "placed_control.h"
#include "vcl/bars.h"
#include "vcl/edits.h"
#include "vcl/list_view.h"
#include "vcl/lists.h"
#include "vcl/std_controls.h"

namespace forms {
namespace {

using vcl::test_support::PlacedControl;

// A template form with one control of each kind a logic reaches, each placed and named.
class TViewTestFrm : public TTemplateFrm {
  VCL_CLASS(TViewTestFrm, TTemplateFrm)

 public:
  explicit TViewTestFrm(vcl::TComponent* owner) : TTemplateFrm(owner) {
    SetName("ViewTestFrm");
    edName = PlacedControl<vcl::TQVEdit>(*this, "edName", 10, 10);
    lbTip = PlacedControl<vcl::TQVLabel>(*this, "lbTip", 10, 40);
    edPin = PlacedControl<vcl::TQVGuardEdit>(*this, "edPin", 10, 70);
    cbxNames = PlacedControl<vcl::TQVComboBoxEx>(*this, "cbxNames", 10, 100);
    chkSave = PlacedControl<vcl::TQVCheckBox>(*this, "chkSave", 10, 130);
    listRows = PlacedControl<vcl::TQVListView>(*this, "listRows", 10, 160);
    listRows->Columns().Add();
    listRows->SetMultiSelect(true);
    redLines = PlacedControl<vcl::TQVRichEdit>(*this, "redLines", 10, 220);
    btnOk = PlacedControl<vcl::TQVButton>(*this, "btnOk", 10, 280);
    barCopy = PlacedControl<vcl::TQVProgressBar>(*this, "barCopy", 10, 310);
  }

  vcl::TQVEdit* edName;
  vcl::TQVLabel* lbTip;
  vcl::TQVGuardEdit* edPin;
  vcl::TQVComboBoxEx* cbxNames;
  vcl::TQVCheckBox* chkSave;
  vcl::TQVListView* listRows;
  vcl::TQVRichEdit* redLines;
  vcl::TQVButton* btnOk;
  vcl::TQVProgressBar* barCopy;
};

class ComponentFormViewTest : public ::testing::Test {
 protected:
  ~ComponentFormViewTest() override { vcl::Free(form_); }

  forms_test::FormsWithoutTexts texts_;
  TViewTestFrm* form_ = vcl::Create<TViewTestFrm>(nullptr);
  ComponentFormView view_{*form_};
};

TEST_F(ComponentFormViewTest, TextsByTheControlsClass) {
  view_.SetText("edName", "amy");
  view_.SetText("lbTip", "a tip");
  EXPECT_EQ(form_->edName->Text(), "amy");
  EXPECT_EQ(form_->lbTip->Caption(), "a tip");
  EXPECT_EQ(view_.Text("lbTip"), "a tip");

  // A secure-input field: its wide Value in the active code page (936: U+9501 U+5B9A are CB F8
  // B6 A8), both ways.
  form_->edPin->SetValue(u" \x9501\x5B9A");
  EXPECT_EQ(view_.Text("edPin"), " \xCB\xF8\xB6\xA8");
  view_.SetText("edPin", "\xCB\xF8 7");
  EXPECT_EQ(form_->edPin->Value(), u"\x9501 7");
  EXPECT_EQ(form_->edPin->Text(), "") << "the secret never becomes the window text";

  // A memo: its lines, joined by CR LF as its text.
  view_.SetText("redLines", "one\r\ntwo");
  EXPECT_EQ(view_.Items("redLines"), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(view_.Text("redLines"), "one\r\ntwo");

  // No such control: empty, and writes go nowhere.
  view_.SetText("edNone", "x");
  EXPECT_EQ(view_.Text("edNone"), "");
  EXPECT_FALSE(view_.Checked("edNone"));
  EXPECT_EQ(view_.ItemIndex("edNone"), -1);
  EXPECT_TRUE(view_.Rows("edNone").empty());
}

TEST_F(ComponentFormViewTest, StatesSetByTheViewRunNoHandler) {
  int clicks = 0;
  form_->chkSave->OnClick = [&](vcl::TObject*) { ++clicks; };
  view_.SetChecked("chkSave", true);
  EXPECT_TRUE(form_->chkSave->Checked());
  EXPECT_TRUE(view_.Checked("chkSave"));
  EXPECT_EQ(clicks, 0);
  ASSERT_TRUE(form_->chkSave->OnClick) << "the handler stays bound";
  form_->chkSave->SetChecked(false);
  EXPECT_EQ(clicks, 1);

  view_.SetVisible("lbTip", false);
  view_.SetEnabled("btnOk", false);
  EXPECT_FALSE(form_->lbTip->Visible());
  EXPECT_FALSE(view_.Enabled("btnOk"));
  view_.SetMaxLength("edName", 8);
  view_.SetMaxLength("edPin", 6);
  EXPECT_EQ(form_->edName->MaxLength(), 8);
  EXPECT_EQ(form_->edPin->MaxLength(), 6);

  view_.SetFocus("edName");
  EXPECT_EQ(form_->ActiveControl(), form_->edName);
  EXPECT_EQ(view_.ActiveControl(), "edName");
}

TEST_F(ComponentFormViewTest, ListsAndRows) {
  // The extended combo box's operations over the view, on the real combo box.
  ViewComboBoxEx names(view_, "cbxNames");
  names.Init({"amy", "bob"});
  EXPECT_EQ(names.Index(1), 1);
  EXPECT_EQ(form_->cbxNames->Text(), "bob");
  EXPECT_EQ(names.Index(5), 2);
  view_.SetItemIndex("cbxNames", 2);  // out of range: nothing selected
  EXPECT_EQ(view_.ItemIndex("cbxNames"), -1);
  names.SetAnsiString("cat");
  EXPECT_EQ(names.GetAnsiString(), "cat");
  names.SetAnsiString("amy");
  EXPECT_EQ(form_->cbxNames->ItemIndex(), 0);

  int selections = 0;
  form_->listRows->OnSelectItem = [&](vcl::TObject*, vcl::TListItem*, bool) { ++selections; };
  view_.SetRows("listRows", {{"10.0.0.1", {"a"}, false}, {"10.0.0.2", {}, true}});
  EXPECT_EQ(selections, 0);
  ASSERT_EQ(form_->listRows->Items().Count(), 2);
  EXPECT_EQ(form_->listRows->Items()[0]->SubItems()[0], "a");
  EXPECT_TRUE(form_->listRows->Items()[1]->Selected());
  form_->listRows->Items()[0]->SetSelected(true);
  const std::vector<ListViewRow> rows = view_.Rows("listRows");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].caption, "10.0.0.1");
  EXPECT_TRUE(rows[0].selected);
  EXPECT_TRUE(rows[1].selected);
}

TEST_F(ComponentFormViewTest, AddedLinesAreRedWhenHighlighted) {
  view_.AddLine("redLines", "plain", false);
  view_.AddLine("redLines", "bad\r\nworse", true);
  view_.AddLine("redLines", "", false);
  EXPECT_EQ(view_.Items("redLines"), (std::vector<std::string>{"plain", "bad", "worse", ""}));
  // Positions count characters, a line end one: "plain" 0-4, "bad" 6-8, "worse" 10-14.
  EXPECT_NE(form_->redLines->ColorAt(0), vcl::clRed);
  EXPECT_EQ(form_->redLines->ColorAt(6), vcl::clRed);
  EXPECT_EQ(form_->redLines->ColorAt(14), vcl::clRed);
  view_.SetItems("redLines", {});
  EXPECT_TRUE(view_.Items("redLines").empty());
}

TEST_F(ComponentFormViewTest, TheFormsOwnProperties) {
  view_.SetHeight(170);
  EXPECT_EQ(form_->Height(), 170);
  view_.PlaceOver("lbTip", "edPin", std::nullopt);
  EXPECT_EQ(form_->lbTip->Top(), form_->edPin->Top());
  EXPECT_EQ(form_->lbTip->Left(), form_->edPin->Left());
  view_.PlaceOver("lbTip", "edPin", 70);
  EXPECT_EQ(form_->lbTip->Left(), 70);
  view_.Emphasise("lbTip");
  EXPECT_EQ(form_->lbTip->Font().Style(), vcl::fsBold);
  EXPECT_EQ(form_->lbTip->Font().Color(), vcl::clActiveCaption);

  // The status text as given: it is localised already.
  view_.ShowStatus("BAS0034 text");
  EXPECT_EQ(form_->StatusBar->SimpleText(), "BAS0034 text");
  view_.ShowStatus("");
  EXPECT_EQ(form_->StatusBar->SimpleText(), "");

  // The form's own name reaches its caption.
  view_.SetText("ViewTestFrm", "Setup");
  EXPECT_EQ(form_->Caption(), "Setup");
  EXPECT_EQ(view_.Text("ViewTestFrm"), "Setup");

  EXPECT_EQ(view_.Handle(), form_->Handle());
  EXPECT_NE(view_.Handle(), 0u);
  view_.SetModalResult(kModalOk);
  EXPECT_EQ(form_->ModalResult(), vcl::mrOk);
}

TEST_F(ComponentFormViewTest, RangeControlsHoldTheirPositionWithinTheRange) {
  view_.SetRange("barCopy", 0, 10000);
  view_.SetPosition("barCopy", 4200);
  EXPECT_EQ(view_.Position("barCopy"), 4200);
  EXPECT_EQ(form_->barCopy->Position(), 4200);
  view_.SetPosition("barCopy", -1);
  EXPECT_EQ(view_.Position("barCopy"), 0);
  view_.SetPosition("barCopy", 12000);
  EXPECT_EQ(view_.Position("barCopy"), 10000);
  // A control of another class has no position.
  view_.SetPosition("edName", 5);
  EXPECT_EQ(view_.Position("edName"), 0);
}

}  // namespace
}  // namespace forms
