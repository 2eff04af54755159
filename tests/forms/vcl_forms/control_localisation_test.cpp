// The localisation of the control library's own classes through the form base: list boxes,
// check lists, combo boxes, radio groups, rich edits and list views on a form, localised at its
// creation with the offscreen platform.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "form_rows.h"
#include "forms/vcl_forms/base_template_frm.h"
#include "forms/vcl_forms/form_base_settings.h"
#include "vcl/bars.h"
#include "vcl/dialogs.h"
#include "vcl/edits.h"
#include "vcl/list_view.h"
#include "vcl/lists.h"
#include "vcl/menus.h"
#include "vcl/std_controls.h"

namespace forms {
namespace {

using forms_test::Row;

// A form with one component of each class to be localised, each with a design text that differs
// from nearly all the translated ones. The names given here are the keys the rows use, so a
// renamed component needs its rows renamed too.
class TControlsFrm : public TBaseTemplateFrm {
  VCL_CLASS(TControlsFrm, TBaseTemplateFrm)

 public:
  explicit TControlsFrm(vcl::TComponent* owner) : TBaseTemplateFrm(owner) {
    label = Make<vcl::TQVLabel>("lblName");
    label->SetCaption("Name");
    label->SetHint("the name");
    choices = Make<vcl::TQVCheckListBox>("clbChoices");
    choices->Items().Assign(std::vector<std::string>{"a", "b", "c"});
    kinds = Make<vcl::TQVComboBox>("cbKinds");
    kinds->Items().Assign(std::vector<std::string>{"one", "two"});
    group = Make<vcl::TQVRadioGroup>("rgMode");
    group->SetCaption("Mode");
    group->Items().Assign(std::vector<std::string>{"x", "y"});
    info = Make<vcl::TQVRichEdit>("reInfo");
    info->Lines().Assign(std::vector<std::string>{"first", "second"});
    info->SetCtrlName("info");
    users = Make<vcl::TQVListView>("lvUsers");
    // Four columns, so that a row for one of them can show that its neighbours keep their
    // captions.
    for (const char* caption : {"c0", "c1", "c2", "c3"})
      users->Columns().Add()->SetCaption(caption);
    // A menu item is not a control and has no parent to be placed on, so it is built without Make.
    // The form owns it, and the localisation reaches it by its name all the same.
    item = new vcl::TMenuItem(this);
    item->SetName("miExit");
    item->SetCaption("Exit");
    edit = Make<vcl::TQVEdit>("edPort");
    // Set as text, which for an edit is what the operator types; a Caption row must leave it
    // alone.
    edit->SetText("8080");
    status = Make<vcl::TQVStatusBar>("sbInfo");
    status->SetSimpleText("ready");
    // Like the menu item, the dialog has an owner and a name but no parent.
    open = new vcl::TQVOpenDialog(this);
    open->SetName("dlgOpen");
    open->SetTitle("Open");
    open->SetFilter("Logs|*.txt");
  }

  // Creates a control that the form owns and shows. The result is a plain pointer which the form
  // frees, so the members below must not be deleted by hand.
  template <class C>
  C* Make(const char* name) {
    auto* control = new C(this);
    control->SetName(name);
    control->SetParent(this);
    return control;
  }

  vcl::TQVLabel* label;
  vcl::TQVCheckListBox* choices;
  vcl::TQVComboBox* kinds;
  vcl::TQVRadioGroup* group;
  vcl::TQVRichEdit* info;
  vcl::TQVListView* users;
  vcl::TMenuItem* item;
  vcl::TQVEdit* edit;
  vcl::TQVStatusBar* status;
  vcl::TQVOpenDialog* open;
};

// Installs settings that take their rows from rows_ and ignore the reports; the tests read the
// failures from the form's Errors() instead. The rows must be set before the form is created,
// because the texts are applied during its creation.
class ControlLocalisationTest : public ::testing::Test {
 protected:
  ControlLocalisationTest() {
    FormBaseSettings settings;
    settings.load = rows_.Loader();
    settings.currentCharset = [this] { return charset_; };
    settings.report = [](const std::string&) {};
    previous_ = SetFormBaseSettings(settings);
  }
  // Puts the earlier settings back while rows_ and charset_, which the installed ones refer to,
  // still exist.
  ~ControlLocalisationTest() override { SetFormBaseSettings(previous_); }

  forms_test::ClassRows rows_;
  // Code page 950, which the test sees as charset 136 in the fonts and as ltBIG5 in the controls
  // that have a language.
  int charset_ = 950;
  FormBaseSettings previous_;
};

TEST_F(ControlLocalisationTest, EveryControlClassTakesItsTexts) {
  // The number after the dot is the zero-based place in the list: "Items.1" of cbKinds turns "two"
  // into "Deux". Each list of strings has a row for every place, since a list with gaps is not
  // changed. Columns are single captions, so "Columns.1" may stand alone.
  rows_.rows["TControlsFrm"] = {
      Row("lblName", "Caption", "Nom"),
      Row("lblName", "Hint", "le nom"),
      Row("clbChoices", "Items.0", "A"),
      Row("clbChoices", "Items.1", "B"),
      Row("clbChoices", "Items.2", "C"),
      Row("cbKinds", "Items.0", "Un"),
      Row("cbKinds", "Items.1", "Deux"),
      Row("rgMode", "Caption", "Mode!"),
      Row("rgMode", "Items.0", "X"),
      Row("rgMode", "Items.1", "Y"),
      Row("reInfo", "Lines.0", "premier"),
      Row("reInfo", "Lines.1", "second"),
      Row("reInfo", "CtrlName", "Information"),
      Row("lvUsers", "Columns.1", "Utilisateur"),
      Row("miExit", "Caption", "Quitter"),
      Row("edPort", "Caption", "not the text"),
      Row("sbInfo", "SimpleText", "Pret"),
      Row("dlgOpen", "Title", "Ouvrir"),
      Row("dlgOpen", "Filter", "Journaux|*.txt"),
  };
  auto* form = vcl::Create<TControlsFrm>(nullptr);
  EXPECT_EQ(form->label->Caption(), "Nom");
  EXPECT_EQ(form->label->Hint(), "le nom");
  // The whole list is compared, which checks the order and the count as well as the texts.
  EXPECT_EQ(form->choices->Items().ToVector(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(form->kinds->Items().ToVector(), (std::vector<std::string>{"Un", "Deux"}));
  EXPECT_EQ(form->group->Caption(), "Mode!");
  EXPECT_EQ(form->group->Items().ToVector(), (std::vector<std::string>{"X", "Y"}));
  EXPECT_EQ(form->info->Lines().ToVector(), (std::vector<std::string>{"premier", "second"}));
  EXPECT_EQ(form->info->CtrlName(), "Information");
  // Only the rich edit and the list view are asked for their language; it follows from the code
  // page, not from a row.
  EXPECT_EQ(form->info->Language(), vcl::TLanguageType::ltBIG5);
  EXPECT_EQ(form->users->Language(), vcl::TLanguageType::ltBIG5);
  // Column 0 has no row and keeps its design caption, and this is not counted as a failure.
  EXPECT_EQ(form->users->Columns().Items(0)->Caption(), "c0");
  EXPECT_EQ(form->users->Columns().Items(1)->Caption(), "Utilisateur");
  EXPECT_EQ(form->item->Caption(), "Quitter");
  EXPECT_EQ(form->status->SimpleText(), "Pret");
  EXPECT_EQ(form->open->Title(), "Ouvrir");
  EXPECT_EQ(form->open->Filter(), "Journaux|*.txt");
  // An edit's text is the operator's data, never a translated text.
  EXPECT_EQ(form->edit->Text(), "8080");
  // The edit refuses the translated text but still takes the font of the code page.
  EXPECT_EQ(form->edit->Font().Charset(), 136);
  EXPECT_EQ(form->users->Font().Size(), 9);
  // The form's own caption was empty at design time: no failure for it.
  EXPECT_TRUE(form->Errors().empty()) << form->Errors()[0];
  vcl::Free(form);
}

// A list is replaced as a whole or not at all. clbChoices has three strings but rows only for 0
// and 2, so even "A" is not applied and a, b, c remain. An empty text counts as missing, so
// lblName keeps "Name".
TEST_F(ControlLocalisationTest, MismatchedListsKeepTheirStrings) {
  rows_.rows["TControlsFrm"] = {Row("clbChoices", "Items.0", "A"),
                                Row("clbChoices", "Items.2", "C"), Row("lblName", "Caption", "")};
  auto* form = vcl::Create<TControlsFrm>(nullptr);
  EXPECT_EQ(form->choices->Items().ToVector(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(form->label->Caption(), "Name");
  // Copied into a vector so that std::find can search it for whole lines.
  const std::vector<std::string> errors(form->Errors().begin(), form->Errors().end());
  // The first two lines come from incomplete or empty rows, the last two from components without a
  // row. The check looks for these lines only, so further failures and their order do not matter.
  for (const char* line : {"Control clbChoices property Items set failed.",
                           "Control lblName property Caption set failed.",
                           "Control cbKinds property Items set failed.",
                           "Control miExit property Caption set failed."}) {
    EXPECT_NE(std::find(errors.begin(), errors.end(), line), errors.end()) << line;
  }
  vcl::Free(form);
}

}  // namespace
}  // namespace forms
