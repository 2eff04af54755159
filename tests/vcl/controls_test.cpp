// Properties of the controls as the forms use them, and what the user does in the widgets
// coming back into them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <string>
#include <vector>

#include "offscreen_environment.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "qvplatform/code_page.h"
#include "vcl/bars.h"
#include "vcl/edits.h"
#include "vcl/form.h"
#include "vcl/list_view.h"
#include "vcl/lists.h"
#include "vcl/messages.h"
#include "vcl/std_controls.h"

namespace vcl {
namespace {

using test_support::PumpUntil;
using ::testing::ElementsAre;

// "你好" in GBK, as the forms hold their texts.
const std::string kGbkHello = "\xc4\xe3\xba\xc3";

// Controls under test are owned by form_ and work under code page 936, so their texts are GBK
// bytes while the Qt widgets hold Unicode. The tests act on one side, control or widget, and check
// the other.
class ControlsTest : public ::testing::Test {
 protected:
  // Declared before form_, so the code page is in force while the form is built and still in force
  // while it is destroyed.
  platform::ScopedTextSettings gbk_{{936, platform::kLangIdChineseSimplified}};
  TForm form_{nullptr};

  // Shows the form modally; a form still open after five seconds is ended with mrAbort, so that
  // a fault fails the test instead of hanging it. The timer goes with the form's widget, so that
  // it never reaches a later test.
  TModalResult ShowModalBriefly() {
    QTimer::singleShot(5000, form_.Widget(), [this] {
      // A timer left over from an earlier call may fire when the form is no longer modal. The test
      // keeps it from setting a result then.
      if (form_.Modal()) form_.SetModalResult(mrAbort);
    });
    return form_.ShowModal();
  }

  // The form becomes both owner and parent: as the owner it frees the control, as the parent it is
  // what the control lies on. The returned pointer is valid as long as form_ and must not be
  // deleted by a test.
  template <class C>
  C* Make(const std::string& name) {
    auto* control = new C(&form_);
    control->SetName(name);
    control->SetParent(&form_);
    return control;
  }
};

TEST_F(ControlsTest, TextsAreTheActiveCodePagesBytesOnBothSides) {
  auto* label = Make<TQVLabel>("NameLbl");
  label->SetCaption(kGbkHello);
  EXPECT_EQ(static_cast<QLabel*>(label->Widget())->text(), QString::fromUtf8("你好"));
  EXPECT_EQ(label->Caption(), kGbkHello);
  auto* edit = Make<TQVEdit>("NameEdt");
  // One key event carries both characters as its text, so the edit gets them as typed input and
  // not through SetText.
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("世界"));
  QApplication::sendEvent(edit->Widget(), &typed);
  EXPECT_EQ(edit->Text(), "\xca\xc0\xbd\xe7");
}

TEST_F(ControlsTest, TypingInAnEditFiresOnChangeOnceTheTextIsStored) {
  auto* edit = Make<TQVEdit>("PortEdt");
  std::vector<std::string> seen;
  // The handler reads the text back from the control, so it would record the old text if OnChange
  // fired before the new one was stored.
  edit->OnChange = [&](TObject*) { seen.push_back(edit->Text()); };
  QTest::keyClicks(edit->Widget(), "80");
  // A change made by the program fires OnChange as well, and once for the whole text. Typing fires
  // it for each character.
  edit->SetText("443");
  EXPECT_THAT(seen, ElementsAre("8", "80", "443"));
  EXPECT_EQ(static_cast<QLineEdit*>(edit->Widget())->text(), "443");
}

TEST_F(ControlsTest, AnAllDigitEditRefusesOtherCharactersFromTheKeyboard) {
  auto* edit = Make<TQVEdit>("PortEdt");
  edit->SetTextType(TTextType::ttAllDigit);
  edit->SetMaxLength(5);
  // The digits among these keys are 8, 0, 8, 0, 1, 2 and 3. Refused characters take no room, so
  // the limit of 5 cuts after the first 1.
  QTest::keyClicks(edit->Widget(), "8a0-8x0123");
  EXPECT_EQ(edit->Text(), "80801");
}

TEST_F(ControlsTest, DataEntryChecksNameTheControlAndShowABalloon) {
  auto ui = std::make_shared<platform::test_support::FakeUserInterface>();
  platform::test_support::ScopedUserInterface scoped(ui);
  // The angle brackets mark a text that went through the localizer. CheckText returns the bare
  // message, while the balloon shows the localized one.
  SetMessageLocalizer([](std::string_view id) { return "<" + std::string(id) + ">"; });
  auto* edit = Make<TQVEdit>("PortEdt");
  struct Case {
    TTextType type;
    bool can_be_empty;
    std::string ctrl_name;
    std::string text;
    std::string problem;
  };
  // VCL0001 reports an empty text and VCL0002 a text with something other than digits. After the
  // semicolon comes CtrlName, or the component's own name when CtrlName is empty. Whether an empty
  // text is a problem depends on CanBeEmpty alone, so an all-digit edit may be empty too.
  const Case cases[] = {
      {TTextType::ttAll, true, "", "", ""},
      {TTextType::ttAll, false, "", "", "VCL0001  ;PortEdt"},
      {TTextType::ttAll, false, kGbkHello, "", "VCL0001  ;" + kGbkHello},
      {TTextType::ttAllDigit, true, "", "12a", "VCL0002  ;PortEdt"},
      {TTextType::ttAllDigit, true, "", "", ""},
      {TTextType::ttAllDigit, false, "", "8080", ""},
      {TTextType::ttAll, true, "", "12a", ""},
  };
  for (const Case& c : cases) {
    edit->SetTextType(c.type);
    edit->SetCanBeEmpty(c.can_be_empty);
    edit->SetCtrlName(c.ctrl_name);
    // SetText is not held back by the digit rule, which applies to the keyboard. That is how "12a"
    // gets into an all-digit edit.
    edit->SetText(c.text);
    EXPECT_EQ(edit->CheckText(), c.problem) << c.text;
    // CheckText only reports, while Validate also shows the balloon. The three cases with a
    // problem therefore give the three balloons counted below.
    EXPECT_EQ(edit->Validate(), c.problem.empty()) << c.text;
  }
  ASSERT_EQ(ui->BalloonTips().size(), 3u);
  EXPECT_EQ(ui->BalloonTips()[0].text, "<VCL0001  ;PortEdt>");
  // The localizer is global, so it is taken out again before another test runs.
  SetMessageLocalizer({});
}

TEST_F(ControlsTest, AButtonWithAModalResultEndsItsFormsModalLoopBeforeItsHandlerRuns) {
  auto* ok = Make<TQVButton>("OkBtn");
  ok->SetModalResult(mrOk);
  TModalResult seen_by_handler = mrNone;
  ok->OnClick = [&](TObject*) { seen_by_handler = form_.ModalResult(); };
  // ShowModal does not return until the form is closed, so the click has to be scheduled
  // beforehand. OnShow puts it 10 ms ahead, when the modal loop is running and can deal with it.
  form_.OnShow = [&](TObject*) {
    test_support::Later([&] { QTest::mouseClick(ok->Widget(), Qt::LeftButton); },
                        std::chrono::milliseconds(10));
  };
  EXPECT_EQ(ShowModalBriefly(), mrOk);
  EXPECT_EQ(seen_by_handler, mrOk);
}

// Enter clicks the focused push button, elsewhere the default button; Escape the cancel button
// wherever the focus is. Enter on a focused Cancel once clicked the default OK: an installer's
// language dialog went on to install.
TEST_F(ControlsTest, EnterClicksTheFocusedButtonElseTheDefaultAndEscapeTheCancelButton) {
  auto* edit = Make<TQVEdit>("NameEdt");
  auto* ok = Make<TQVBitBtn>("OkBtn");
  // The kind brings the modal result mrOk with it, as the check below shows, so no SetModalResult
  // is needed here.
  ok->SetKind(TBitBtnKind::bkOK);
  ok->SetDefault(true);
  auto* cancel = Make<TQVButton>("CancelBtn");
  cancel->SetCancel(true);
  cancel->SetModalResult(mrCancel);
  auto* retry = Make<TQVButton>("RetryBtn");
  retry->SetModalResult(mrRetry);
  EXPECT_EQ(ok->ModalResult(), mrOk);
  EXPECT_TRUE(ok->InheritsFrom("TButton"));
  EXPECT_FALSE(ok->InheritsFrom("TQVButton"));  // a wrapper is not another wrapper
  // Retry is neither the default nor the cancel button, so Enter on it gives mrRetry only if the
  // focused button goes before the default one. Escape on it must still give mrCancel.
  const struct {
    TWinControl* focused;
    Qt::Key key;
    TModalResult expected;
  } cases[] = {{edit, Qt::Key_Return, mrOk},     {edit, Qt::Key_Escape, mrCancel},
               {cancel, Qt::Key_Return, mrCancel}, {retry, Qt::Key_Return, mrRetry},
               {ok, Qt::Key_Return, mrOk},         {retry, Qt::Key_Escape, mrCancel}};
  for (const auto& c : cases) {
    // Replaces the handler of the previous case. The lambdas hold c by reference, which works
    // because ShowModalBriefly returns before the loop moves on.
    form_.OnShow = [&](TObject*) {
      test_support::Later(
          [&] {
            // The focus is set once the form is open and right before the key, so whatever control
            // the form itself focused does not matter.
            c.focused->SetFocus();
            QTest::keyClick(c.focused->Widget(), c.key);
          },
          std::chrono::milliseconds(10));
    };
    EXPECT_EQ(ShowModalBriefly(), c.expected) << c.focused->Name() << " " << c.key;
  }
}

// A tool button or a speed button has no window of its own, yet its widget takes the focus (a
// tool button has it right after the manager's window opens). A key pressed there once reached
// the button as if it were a windowed control and ended the program; it goes to the windowed
// control the button lies on, with the form's key preview first.
TEST_F(ControlsTest, KeysPressedOnAFocusedToolOrSpeedButtonGoToTheControlItLiesOn) {
  auto* bar = Make<TToolBar>("ToolBar1");
  auto* tool = new TToolButton(&form_);
  tool->SetName("ToolButtonLogin");
  // Owned by the form but lying on the bar. The keys follow the parent, so the bar is the control
  // expected to get them.
  tool->SetParent(bar);
  auto* speed = Make<TSpeedButton>("BrowseSpb");
  std::vector<std::string> seen;
  // Makes a handler that writes its name, the key code and a ^ when Ctrl is down. The name is
  // copied into the handler, while the list is shared, so the order between form and bar can be
  // seen.
  auto record = [&seen](const char* who) {
    return [&seen, who](TObject*, TKeyCode& key, TShiftState shift) {
      seen.push_back(std::string(who) + " " + std::to_string(key) + (shift & ssCtrl ? "^" : ""));
    };
  };
  form_.OnKeyDown = record("form");
  bar->OnKeyDown = record("bar");
  form_.SetKeyPreview(true);
  form_.Show();
  // The handlers get Windows key codes, such as 65 for A and 13 for Return. Ctrl+L arrives as two
  // keys, Ctrl itself (17) and then L (76), so six entries give seven key presses. Left must stay
  // last, because the keys after it would go to another widget.
  const std::pair<Qt::Key, Qt::KeyboardModifier> keys[] = {
      {Qt::Key_A, Qt::NoModifier},      {Qt::Key_L, Qt::ControlModifier},
      {Qt::Key_Return, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier},
      {Qt::Key_Space, Qt::NoModifier},  {Qt::Key_Left, Qt::NoModifier}};  // Left moves the focus
  // The tool button's keys show up twice, first at the form through its key preview and then at
  // the bar. The speed button lies on the form itself, so each key shows up once.
  const struct {
    TControl* button;
    std::vector<std::string> expected;
  } cases[] = {
      {tool,
       {"form 65", "bar 65", "form 17^", "bar 17^", "form 76^", "bar 76^", "form 13", "bar 13",
        "form 27", "bar 27", "form 32", "bar 32", "form 37", "bar 37"}},
      {speed, {"form 65", "form 17^", "form 76^", "form 13", "form 27", "form 32", "form 37"}},
  };
  for (const auto& c : cases) {
    seen.clear();
    QWidget* widget = c.button->Widget();
    ASSERT_NE(widget, nullptr) << c.button->Name();
    // Qt gives the focus to a widget only in the active window, and activation may take some turns
    // of the event loop. Hence the wait below before keys are sent.
    widget->window()->activateWindow();
    widget->setFocus();
    ASSERT_TRUE(PumpUntil([&] { return QApplication::focusWidget() == widget; }))
        << c.button->Name();
    for (const auto& [key, modifier] : keys) QTest::keyClick(widget, key, modifier);
    EXPECT_EQ(seen, c.expected) << c.button->Name();
  }
  form_.Hide();
}

TEST_F(ControlsTest, ACheckBoxFiresOnClickWhenTheUserOrTheProgramChangesIt) {
  auto* box = Make<TQVCheckBox>("SaveLogChk");
  int clicks = 0;
  box->OnClick = [&](TObject*) { ++clicks; };
  // Clicks near the left edge, where the box and its caption begin. The default, the middle of the
  // widget, may lie beyond the caption and then changes nothing.
  QTest::mouseClick(box->Widget(), Qt::LeftButton, {}, QPoint(5, 8));
  EXPECT_TRUE(box->Checked());
  box->SetChecked(true);  // no change, no click
  box->SetChecked(false);
  // One click comes from the mouse and one from SetChecked(false). Setting the value it already
  // has adds none.
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(static_cast<QCheckBox*>(box->Widget())->isChecked());
}

TEST_F(ControlsTest, RadioButtonsOfOneParentAreCheckedOneAtATime) {
  auto* http = Make<TQVRadioButton>("HttpRb");
  auto* https = Make<TQVRadioButton>("HttpsRb");
  int clicks = 0;
  http->OnClick = https->OnClick = [&](TObject*) { ++clicks; };
  http->SetChecked(true);
  QTest::mouseClick(https->Widget(), Qt::LeftButton, {}, QPoint(5, 8));
  EXPECT_FALSE(http->Checked());
  EXPECT_TRUE(https->Checked());
  QTest::mouseClick(https->Widget(), Qt::LeftButton, {}, QPoint(5, 8));  // stays checked
  EXPECT_TRUE(https->Checked());
  // SetChecked on the first button and the mouse on the second make two. Neither the button that
  // loses its check nor the repeated click on the checked one fires OnClick.
  EXPECT_EQ(clicks, 2);
}

TEST_F(ControlsTest, AComboBoxChoiceSetsItemIndexAndTextBeforeOnChange) {
  auto* combo = Make<TQVComboBox>("TypeCmb");
  combo->SetStyle(TComboBoxStyle::csDropDownList);
  combo->Items().Add("HTTP");
  combo->Items().Add("SOCKET");
  std::vector<std::string> seen;
  combo->OnChange = [&](TObject*) {
    seen.push_back(std::to_string(combo->ItemIndex()) + combo->Text());
  };
  auto* widget = static_cast<QComboBox*>(combo->Widget());
  // Changing the index alone is not a user's choice to Qt, which sends activated for that. The
  // test therefore does both, the index first, as the handler reads the new choice.
  widget->setCurrentIndex(1);
  emit widget->activated(1);
  combo->SetItemIndex(0);  // the program's choice fires nothing
  EXPECT_THAT(seen, ElementsAre("1SOCKET"));
  EXPECT_EQ(combo->Text(), "HTTP");
  combo->Items().Clear();
  // Clearing the items must also take back the choice, or ItemIndex would point at an item that is
  // gone.
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(widget->count(), 0);
}

TEST_F(ControlsTest, ComboBoxExIndexAndTextRules) {
  auto* combo = Make<TQVComboBoxEx>("BankCmb");
  combo->SetAutoSort(true);
  combo->Init({"c", "a", "b"});
  EXPECT_THAT(combo->Items().ToVector(), ElementsAre("a", "b", "c"));
  // With sorting on, the new item goes to its place and not to the end. The list is now 0, a, b,
  // c.
  combo->Add("0");
  EXPECT_EQ(combo->Items()[0], "0");
  struct Case {
    int i;
    int answer;
    int item_index;
  };
  // With four items, an index from 0 to 3 is selected and returned. A negative one gives -1, one
  // past the end gives the count, 4, and both leave nothing selected. So 9 answers 4 with
  // ItemIndex -1.
  for (const Case c :
       {Case{2, 2, 2}, Case{-5, -1, -1}, Case{4, 4, -1}, Case{9, 4, -1}, Case{0, 0, 0}}) {
    EXPECT_EQ(combo->Index(c.i), c.answer) << c.i;
    EXPECT_EQ(combo->ItemIndex(), c.item_index) << c.i;
  }
  combo->SetAnsiString("b");
  EXPECT_EQ(combo->GetAnsiString(), "b");
  combo->SetAnsiString("typed");  // drop-down style: into the edit
  EXPECT_EQ(combo->ItemIndex(), -1);
  EXPECT_EQ(combo->GetAnsiString(), "typed");
  combo->SetStyle(TComboBoxStyle::csDropDownList);
  // This style has no edit to type into, so a text that is not in the list cannot be held, and the
  // control reads back as empty.
  combo->SetAnsiString("nothing");
  EXPECT_EQ(combo->GetAnsiString(), "");
}

TEST_F(ControlsTest, AListBoxFollowsItsItemsAndTheUsersChoice) {
  auto* list = Make<TQVListBox>("HostLst");
  list->Add("a");
  list->Add("b");
  list->Add("c");
  auto* widget = static_cast<QListWidget*>(list->Widget());
  ASSERT_EQ(widget->count(), 3);
  int clicks = 0;
  list->OnClick = [&](TObject*) { ++clicks; };
  // Acts on the widget, as the user would, and so fires OnClick once. The changes made through the
  // control further down add no click.
  widget->setCurrentRow(2);
  EXPECT_EQ(list->ItemIndex(), 2);
  EXPECT_TRUE(list->Selected(2));
  list->Items().Delete(0);
  // The choice stays with its item: "c" moves from row 2 to row 1 when row 0 is deleted.
  EXPECT_EQ(list->ItemIndex(), 1);
  EXPECT_EQ(widget->item(0)->text(), "b");
  EXPECT_EQ(clicks, 1);
  list->SetMultiSelect(true);
  list->SetSelected(0, true);
  // Row 1 was already selected before multiple selection was switched on, and row 0 joins it.
  EXPECT_EQ(list->SelCount(), 2);
}

TEST_F(ControlsTest, ListViewRowsSelectionAndCustomColours) {
  auto* view = Make<TQVListView>("LoginLv");
  for (const char* caption : {"User", "Status", "Time"}) view->Columns().Add()->SetCaption(caption);
  std::vector<std::string> events;
  view->OnSelectItem = [&](TObject*, TListItem* item, bool selected) {
    events.push_back(item->Caption() + (selected ? "+" : "-"));
  };
  // Has the row's colour decided by the handler: a font colour set on the canvas ends up as the
  // foreground of that row's tree item. Rows without sub-items must be let through first, since a
  // row has none when it is new.
  view->OnCustomDrawItem = [&](TObject*, TListItem* item, uint32_t, bool&) {
    if (item->SubItems().Count() > 0 && item->SubItems()[0] == "failed")
      view->Canvas().Font.SetColor(clRed);
  };
  TListItem* first = view->Add("u1");
  // Add gives the caption to the other columns as well. With three columns that makes two
  // sub-items, while Items().Add() below starts with an empty row.
  EXPECT_THAT(first->SubItems().ToVector(), ElementsAre("u1", "u1"));
  TListItem* second = view->Items().Add();
  second->SetCaption("u2");
  second->SubItems().Add("failed");
  auto* tree = static_cast<QTreeWidget*>(view->Widget());
  ASSERT_EQ(tree->topLevelItemCount(), 2);
  EXPECT_EQ(tree->topLevelItem(1)->text(1), "failed");
  EXPECT_EQ(tree->topLevelItem(1)->foreground(0).color(), QColor(Qt::red));
  EXPECT_NE(tree->topLevelItem(0)->foreground(0).color(), QColor(Qt::red));
  tree->setCurrentItem(tree->topLevelItem(1));  // the user's choice
  first->SetSelected(true);                     // the program's: one row at a time
  EXPECT_EQ(view->Selected(), first);
  EXPECT_EQ(view->SelCount(), 1);
  second->Delete();
  view->Items().Clear();
  EXPECT_EQ(view->Selected(), nullptr);
  // Selecting the first row drops the second, and "u2-" comes before "u1+". Clear removes the
  // selected row without an event, so there is no "u1-".
  EXPECT_THAT(events, ElementsAre("u2+", "u2-", "u1+"));
  EXPECT_EQ(tree->topLevelItemCount(), 0);
}

TEST_F(ControlsTest, RichEditKeepsColoursOfLinesAddedAfterThem) {
  auto* rich = Make<TQVRichEdit>("ResultRe");
  rich->SetLanguage(TLanguageType::ltAnsi);
  rich->Lines().Add("ok");
  rich->Lines().Add("bad");
  // A line end counts as one position here, though Text() has two characters for it: "ok" is at 0
  // and 1, its end at 2, "bad" at 3 to 5 and "next" from 7.
  rich->SetSelStart(3);  // "bad": after "ok" and its line end
  rich->SetSelLength(3);
  rich->SetSelColor(clRed);
  // The line is added while red is still the colour of the selection. Neither may the red spread
  // to the new line, nor may the older line lose it.
  rich->Lines().Add("next");
  EXPECT_EQ(rich->ColorAt(3), clRed);
  EXPECT_EQ(rich->ColorAt(0), clWindowText);
  EXPECT_EQ(rich->ColorAt(7), clWindowText);
  EXPECT_EQ(rich->Text(), "ok\r\nbad\r\nnext");
  EXPECT_EQ(static_cast<QTextEdit*>(rich->Widget())->toPlainText(), "ok\nbad\nnext");
  rich->Lines().BeginUpdate();
  rich->Lines().Clear();
  rich->Lines().Add("only");
  rich->Lines().EndUpdate();
  // The widget is compared after EndUpdate, when the changes made between the two calls must have
  // reached it.
  EXPECT_EQ(static_cast<QTextEdit*>(rich->Widget())->toPlainText(), "only");
}

TEST_F(ControlsTest, StatusBarShowsSimpleTextOrItsPanels) {
  auto* bar = Make<TQVStatusBar>("StatusBar");
  EXPECT_EQ(bar->Align(), TAlign::alBottom);
  bar->Panels().Add()->SetWidth(360);
  bar->Panels()[0]->SetText("panel");
  bar->SetSimplePanel(true);
  bar->SetSimpleText(kGbkHello);
  // Collects the texts of all labels inside the bar's widget, so a label left over from the other
  // mode would show up in the comparison.
  auto texts = [&] {
    QStringList shown;
    for (auto* label : bar->Widget()->findChildren<QLabel*>()) shown << label->text();
    return shown;
  };
  EXPECT_EQ(texts(), QStringList{QString::fromUtf8("你好")});
  bar->SetSimplePanel(false);
  // The panel's text was set before simple mode was switched on and must still be there when it
  // ends.
  EXPECT_EQ(texts(), QStringList{"panel"});
}

// Explicit colours reach the widgets; system colours leave the theme's. A label's text stands
// at the top of its height when its Layout says so.
TEST_F(ControlsTest, ColoursAndTheLabelsLayout) {
  auto* panel = Make<TPanel>("pnlBand");
  // An unfilled background lets the theme show through. Setting an explicit colour is what
  // switches the filling on.
  EXPECT_FALSE(panel->Widget()->autoFillBackground());
  panel->SetColor(0xFFFFFF);
  EXPECT_TRUE(panel->Widget()->autoFillBackground());
  EXPECT_EQ(panel->Widget()->palette().color(QPalette::Window), QColor(255, 255, 255));

  auto* link = Make<TLabel>("lblLink");
  // Taken before a colour is set, so that the check after clWindowText compares with the theme's
  // own colour and not with a fixed one.
  const QColor themed = link->Widget()->palette().color(QPalette::WindowText);
  link->Font().SetColor(clWindowText);
  EXPECT_EQ(link->Widget()->palette().color(QPalette::WindowText), themed);
  // VCL colours hold blue in the high byte and red in the low one. Blue, 0x0000FF in RGB order,
  // therefore has to be swapped to 0xFF0000 first, or the label would turn red.
  link->Font().SetColor(SwapRgb(0x0000FF));
  EXPECT_EQ(link->Widget()->palette().color(QPalette::WindowText), QColor(0, 0, 255));

  auto* label = qobject_cast<QLabel*>(link->Widget());
  EXPECT_TRUE(label->alignment() & Qt::AlignVCenter);
  link->SetLayout(TTextLayout::tlTop);
  EXPECT_TRUE(label->alignment() & Qt::AlignTop);
  // Changing the vertical layout must leave the horizontal alignment in place.
  EXPECT_TRUE(label->alignment() & Qt::AlignLeft);
}

}  // namespace
}  // namespace vcl
