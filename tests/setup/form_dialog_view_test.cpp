// The installer's dialog logic over a form's view (FormDialogView): the language dialog and the
// progress page on a MemoryFormView, by the names a form gives the controls.
#include <gtest/gtest.h>

#include <sstream>

#include "forms/memory_form_view.h"
#include "setup/form_dialog_view.h"
#include "setup/setup_app.h"
#include "setup/wizard_pages.h"
#include "setup/xml/xml_node.h"
#include "setup/xml/xml_parser.h"

namespace setup_test {
namespace {

namespace lc = language_controls;
namespace pc = page_controls;

TEST(FormDialogView, LanguageDialogFillsAndFollowsTheFormsList) {
  XML::Parser parser;
  std::istringstream input(
      "<CFG-ROOT><CHS DisplayName=\"Simplified\" Title=\"T1\" Prompt=\"P1\" YesBtn=\"##OK\" "
      "CancelBtn=\"C1\"/><ENG DisplayName=\"English\" Title=\"T2\" Prompt=\"P2\" YesBtn=\"Y2\" "
      "CancelBtn=\"C##2\"/></CFG-ROOT>");
  parser.parse(input, "test");
  const ControlNames names = {{kDialogCaption, "LanguageFrm"},
                              {lc::kOk, "btnOk"},
                              {lc::kCancel, "btnCancel"},
                              {lc::kPrompt, "lblPrompt"},
                              {lc::kLanguageList, "cbLanguage"}};
  forms::MemoryFormView form;
  FormDialogView view(form, names);
  CLanguageDialog dialog(parser.firstNode());
  dialog.OnInitDialog(view, "eng");  // not a section's name: nothing is chosen
  EXPECT_EQ(form.Items("cbLanguage"), (std::vector<std::string>{"Simplified", "English"}));
  EXPECT_EQ(form.ItemIndex("cbLanguage"), -1);
  EXPECT_EQ(form.Text("LanguageFrm"), "");

  CLanguageDialog english(parser.firstNode());
  forms::MemoryFormView englishForm;
  FormDialogView englishView(englishForm, names);
  english.OnInitDialog(englishView, "ENG");
  EXPECT_EQ(englishForm.ItemIndex("cbLanguage"), 1);
  EXPECT_EQ(englishForm.Text("LanguageFrm"), "T2");
  EXPECT_EQ(englishForm.Text("btnCancel"), "C&2");
  EXPECT_EQ(englishForm.Text("lblPrompt"), "P2");

  // The user picks the first line: the list's text is the line's, and the texts follow.
  englishForm.SetItemIndex("cbLanguage", 0);
  english.OnSelchangeLanguage();
  EXPECT_EQ(english.GetLanguage(), "CHS");
  EXPECT_EQ(englishForm.Text("btnOk"), "&OK");
  EXPECT_EQ(englishForm.Text("LanguageFrm"), "T1");
  EXPECT_EQ(englishForm.ItemIndex("cbLanguage"), 0);
}

TEST(FormDialogView, ProgressPageAndControlsTheTableDoesNotName) {
  const ControlNames names = {{pc::kText, "FourText"},
                              {pc::kFileLine, "FourFile"},
                              {pc::kDirectoryLine, "FourDirectory"},
                              {pc::kProgressBar, "FourProgress"}};
  forms::MemoryFormView form;
  FormDialogView view(form, names);
  CStepFour page(nullptr);
  page.file = "File: ";
  page.directory = "Folder: ";
  page.OnInitDialog(view);
  EXPECT_FALSE(form.Visible("FourFile"));
  EXPECT_FALSE(form.Visible("FourDirectory"));
  EXPECT_EQ(form.At("FourProgress").max, kProgressRange);

  page.ShowProgress("/inst/Bin/", "QVAs", 4200);
  EXPECT_TRUE(form.Visible("FourFile"));
  EXPECT_EQ(form.Text("FourDirectory"), "Folder: /inst/Bin/");
  EXPECT_EQ(form.Text("FourFile"), "File: QVAs");
  EXPECT_EQ(form.Position("FourProgress"), 4200);
  page.ShowProgress("/inst/", "x", -1);  // before the first byte: the bar's low end
  EXPECT_EQ(form.Position("FourProgress"), 0);

  // The page's title is not in the table: it takes no write and reads empty.
  view.SetControlText(pc::kMainTitle, "Main");
  view.ShowControl(pc::kMainTitle, false);
  EXPECT_EQ(view.ControlText(pc::kMainTitle), "");
  EXPECT_FALSE(view.IsChecked(pc::kMainTitle));
}

}  // namespace
}  // namespace setup_test
