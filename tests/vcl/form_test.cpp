/*
 * Drives real forms, menus and a timer and checks the order of their events and the state they
 * leave behind. Handlers append to a local journal or counter, and each test compares that with
 * the exact sequence it expects. Steps that must happen inside a modal run are queued with Later
 * from OnShow, because ShowModal does not return until the form has closed. Steps that finish
 * after a call returns, such as posted messages, timer ticks and the freeing of a closed form, are
 * awaited with PumpUntil, which keeps the event loop turning.
 */
#include "vcl/form.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>
#include <string>
#include <vector>

#include "offscreen_environment.h"
#include "vcl/application.h"
#include "vcl/menus.h"
#include "vcl/timer.h"

namespace vcl {
namespace {

using test_support::Later;
using test_support::PumpUntil;
using ::testing::ElementsAre;

// A form that writes its own life into a journal. The handlers are set in the constructor body, so
// OnCreate can fire only after construction; a test that assigns one of these events again
// replaces the journal entry along with it.
class TRecordingFrm : public TForm {
  VCL_CLASS(TRecordingFrm, TForm)

 public:
  explicit TRecordingFrm(TComponent* owner, std::vector<std::string>* journal)
      : TForm(owner), journal_(journal) {
    OnCreate = [this](TObject*) { journal_->push_back("create " + std::string(ClassName())); };
    OnDestroy = [this](TObject*) { journal_->push_back("destroy " + std::string(ClassName())); };
    OnShow = [this](TObject*) { journal_->push_back("show"); };
    OnHide = [this](TObject*) { journal_->push_back("hide"); };
  }

 private:
  // Borrowed, not owned: OnDestroy still writes here while the form goes, so the journal must be
  // declared before the form or otherwise outlive it.
  std::vector<std::string>* journal_;
};

TEST(FormTest, CreateAndFreeFireOnCreateAndOnDestroyWithTheWholeObject) {
  std::vector<std::string> journal;
  auto* form = Create<TRecordingFrm>(nullptr, &journal);
  Free(form);
  EXPECT_THAT(journal, ElementsAre("create TRecordingFrm", "destroy TRecordingFrm"));
}

TEST(FormTest, AnOwnedFormIsFreedWithItsOwnerAndSaysSo) {
  std::vector<std::string> journal;
  auto* owner = new TForm(nullptr);
  // The returned pointer is dropped on purpose, as the owner alone is responsible for freeing this
  // form.
  Create<TRecordingFrm>(owner, &journal);
  Free(owner);
  EXPECT_THAT(journal, ElementsAre("create TRecordingFrm", "destroy TRecordingFrm"));
}

TEST(FormTest, ShowModalReturnsTheResultSetWhileItRuns) {
  std::vector<std::string> journal;
  TRecordingFrm form(nullptr, &journal);
  // This replaces the recording handler, so it has to note "show" itself for the journal to stay
  // complete.
  form.OnShow = [&](TObject*) {
    journal.push_back("show");
    // The result is set 20 ms later, when ShowModal is already waiting; that is what ends the
    // modal run.
    Later([&] { form.SetModalResult(mrOk); }, std::chrono::milliseconds(20));
  };
  EXPECT_EQ(form.ShowModal(), mrOk);
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(form.Modal());
  // There is no "destroy" entry yet, because the form is a local that lives until the end of the
  // test.
  EXPECT_THAT(journal, ElementsAre("create TRecordingFrm", "show", "hide"));
}

TEST(FormTest, ClosingTheWindowOfAModalFormGivesCancelUnlessCloseQueryRefuses) {
  TForm form(nullptr);
  int queries = 0;
  // The counter rises before the comparison: the first query gives 1 > 1, which refuses, and the
  // second gives 2 > 1, which lets the form close.
  form.OnCloseQuery = [&](TObject*, bool& can_close) { can_close = ++queries > 1; };
  form.OnShow = [&](TObject*) {
    auto close_window = [&] {
      // sendEvent delivers synchronously, so the event can live on the stack of this call.
      QCloseEvent event;
      QApplication::sendEvent(form.Widget(), &event);
    };
    Later(close_window, std::chrono::milliseconds(10));  // refused: the form stays
    Later(close_window, std::chrono::milliseconds(40));
  };
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(queries, 2);
}

TEST(FormTest, OnCloseWithCaNoneKeepsAModalFormOpen) {
  TForm form(nullptr);
  int closes = 0;
  form.OnClose = [&](TObject*, TCloseAction& action) {
    // Only the first close is turned into caNone; the second keeps the action it was handed, and
    // so ends the modal run with mrCancel.
    if (++closes == 1) action = TCloseAction::caNone;
  };
  form.OnShow = [&](TObject*) {
    Later([&] { form.Close(); }, std::chrono::milliseconds(10));
    Later(
        [&] {
          // At 40 ms the first close, at 10 ms, is over, so a form still visible here shows that
          // caNone held it open.
          EXPECT_TRUE(form.Visible());
          form.Close();
        },
        std::chrono::milliseconds(40));
  };
  EXPECT_EQ(form.ShowModal(), mrCancel);
  EXPECT_EQ(closes, 2);
}

TEST(FormTest, AModelessFormClosedWithCaFreeIsFreedAfterTheEvent) {
  std::vector<std::string> journal;
  auto* form = Create<TRecordingFrm>(nullptr, &journal);
  form->OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caFree; };
  form->Show();
  form->Close();
  // The form must not be touched after Close, since caFree deletes it once the loop runs. The wait
  // therefore looks only at the journal, which already holds "create" and so is never empty when
  // back() is called.
  EXPECT_TRUE(PumpUntil([&] { return journal.back() == "destroy TRecordingFrm"; }));
  EXPECT_THAT(journal,
              ElementsAre("create TRecordingFrm", "show", "hide", "destroy TRecordingFrm"));
}

TEST(FormTest, ABorderStyleOtherThanSizeableFixesTheWindowsSize) {
  TForm form(nullptr);
  form.SetBorderStyle(TBorderStyle::bsDialog);
  form.SetBounds(10, 20, 346, 221);
  // A fixed size shows as a minimum and a maximum that are both equal to the bounds, which leaves
  // the window nothing to resize between.
  EXPECT_EQ(form.Widget()->minimumSize(), QSize(346, 221));
  EXPECT_EQ(form.Widget()->maximumSize(), QSize(346, 221));
  form.SetBorderStyle(TBorderStyle::bsSizeable);
  EXPECT_EQ(form.Widget()->minimumSize(), QSize(0, 0));
}

TEST(FormTest, BorderIconsChooseTheTitleBarsButtons) {
  TForm form(nullptr);
  form.SetBorderStyle(TBorderStyle::bsDialog);
  form.SetBorderIcons(biSystemMenu | biMinimize | biHelp);
  const Qt::WindowFlags flags = form.Widget()->windowFlags();
  EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);
  EXPECT_TRUE(flags & Qt::WindowContextHelpButtonHint);
  EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);  // not on a dialog border
  form.SetBorderIcons(0);
  EXPECT_FALSE(form.Widget()->windowFlags() & Qt::WindowCloseButtonHint);
}

TEST(FormTest, AlphaBlendSetsTheWindowsOpacity) {
  TForm form(nullptr);
  form.SetAlphaBlendValue(51);
  EXPECT_DOUBLE_EQ(form.Widget()->windowOpacity(), 1.0);  // only while AlphaBlend is on
  form.SetAlphaBlend(true);
  // The blend value runs to 255, so 51 / 255 = 0.2; the tolerance leaves room for a platform that
  // stores opacity in coarser steps.
  EXPECT_NEAR(form.Widget()->windowOpacity(), 0.2, 0.01);
  form.SetAlphaBlend(false);
  EXPECT_DOUBLE_EQ(form.Widget()->windowOpacity(), 1.0);
}

TEST(FormTest, AlignedControlsShareTheClientAreaAndFollowItsSize) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 400, 300);
  auto* status = new TFrame(&form);
  status->SetHeight(22);
  status->SetAlign(TAlign::alBottom);
  status->SetParent(&form);
  auto* top = new TFrame(&form);
  top->SetHeight(30);
  top->SetAlign(TAlign::alTop);
  top->SetParent(&form);
  auto* client = new TFrame(&form);
  client->SetAlign(TAlign::alClient);
  client->SetParent(&form);
  // Of the 300 pixels of height the bottom bar takes 22, so its top is 300 - 22 = 278. The top bar
  // takes 30, and the client gets the rest from 30 down: 300 - 30 - 22 = 248.
  EXPECT_EQ(std::vector<int>(
                {status->Top(), status->Width(), top->Top(), client->Top(), client->Height()}),
            std::vector<int>({278, 400, 0, 30, 248}));
  // Only the form is resized; the new places come from realigning: 400 - 22 = 378 for the bar and
  // 400 - 30 - 22 = 348 for the client.
  form.SetBounds(0, 0, 500, 400);
  EXPECT_EQ(status->Top(), 378);
  EXPECT_EQ(client->Height(), 348);
  EXPECT_EQ(client->Widget()->geometry(), QRect(0, 30, 500, 348));
}

TEST(FormTest, FreeingAContainerFreesTheControlsPlacedInIt) {
  TForm form(nullptr);
  auto* panel = new TFrame(&form);
  panel->SetParent(&form);
  auto* inner = new TFrame(&form);  // owned by the form, placed in the panel
  inner->SetParent(panel);
  ASSERT_EQ(form.ComponentCount(), 2);
  // Both frames are owned by the form, yet freeing the panel also frees the one placed in it and
  // takes both off the form's component list, so the form cannot free them a second time.
  Free(panel);
  EXPECT_EQ(form.ComponentCount(), 0);
  EXPECT_EQ(form.ControlCount(), 0);
}

TEST(FormTest, KeyPreviewLetsTheFormSwallowAKeyBeforeTheControl) {
  TForm form(nullptr);
  auto* frame = new TFrame(&form);
  frame->SetParent(&form);
  std::vector<std::string> seen;
  form.OnKeyDown = [&](TObject*, TKeyCode& key, TShiftState) {
    seen.push_back("form " + std::to_string(key));
    // Setting the key to 0 marks it as used up: the control's handler is then skipped and
    // DispatchKey returns true.
    if (key == kVkF1) key = 0;
  };
  frame->OnKeyDown = [&](TObject*, TKeyCode& key, TShiftState) {
    seen.push_back("frame " + std::to_string(key));
  };
  EXPECT_FALSE(frame->DispatchKey(kVkReturn, 0, 0));  // no preview: only the control
  form.SetKeyPreview(true);
  EXPECT_TRUE(frame->DispatchKey(kVkF1, 0, 0));
  // Return came before the preview was on, so only the frame saw it; F1 came after, and the form
  // swallowed it before the frame.
  EXPECT_THAT(seen, ElementsAre("frame 13", "form 112"));
}

TEST(FormTest, PostedMessagesReachOnMessageOnceAndAreFreedAfterwards) {
  auto form = std::make_unique<TForm>(nullptr);
  std::vector<std::string> texts;
  form->OnMessage = [&](TObject*, const TMessage& message) {
    texts.push_back(std::to_string(message.number) + ":" + std::string(message.text));
    return 0;
  };
  EXPECT_TRUE(PostMessageTo(form->Handle(), {1525, 0, "start", nullptr}));
  EXPECT_TRUE(PumpUntil([&] { return texts.size() == 1; }));
  // The handle is read while the form still exists, so that the post below tests a handle whose
  // form is gone.
  const uint64_t handle = form->Handle();
  form.reset();
  EXPECT_FALSE(PostMessageTo(handle, {1526, 0, "gone", nullptr}));
  EXPECT_THAT(texts, ElementsAre("1525:start"));
}

TEST(TimerTest, FiresWhileEnabledAndStopsAtIntervalZero) {
  TTimer timer(nullptr);
  int ticks = 0;
  timer.OnTimer = [&](TObject*) {
    // The timer is stopped from inside its own handler, on the second tick.
    if (++ticks == 2) timer.SetInterval(0);
  };
  timer.SetInterval(5);
  EXPECT_TRUE(PumpUntil([&] { return ticks == 2; }));
  // The condition is never true, so this simply runs the loop for 30 ms, time enough for several
  // more 5 ms ticks if the timer were still going.
  PumpUntil([] { return false; }, std::chrono::milliseconds(30));
  EXPECT_EQ(ticks, 2);
  EXPECT_FALSE(timer.Running());
}

TEST(MenuTest, ItemsBelongToTheirParentItemAndClicksReachTheirHandler) {
  TForm form(nullptr);
  auto* menu = new TQVMainMenu(&form);
  auto* file = new TMenuItem(&form);
  file->SetCaption("&File");
  auto* exit = new TMenuItem(&form);
  exit->SetCaption("E&xit");
  int clicks = 0;
  exit->OnClick = [&](TObject*) { ++clicks; };
  menu->Items()->Add(file);
  file->Add(exit);
  form.SetMenu(menu);
  EXPECT_TRUE(menu->InheritsFrom("TMainMenu"));
  EXPECT_EQ(exit->Parent(), file);
  // The item already hangs under the File item, and an item can have only one parent, so a second
  // Add throws instead of moving it.
  EXPECT_THROW(menu->Items()->Add(exit), EVclError);  // already in the tree
  auto* bar = form.Widget()->findChild<QMenuBar*>();
  ASSERT_NE(bar, nullptr);
  ASSERT_EQ(bar->actions().size(), 1);
  EXPECT_EQ(bar->actions()[0]->text(), "&File");
  bar->actions()[0]->menu()->actions().at(0)->trigger();
  EXPECT_EQ(clicks, 1);
  // A "-" item is a line without text (a style draws a separator's text as a heading).
  auto* line = new TMenuItem(&form);
  line->SetCaption("-");
  file->Add(line);
  const QAction* drawn = bar->actions()[0]->menu()->actions().at(1);
  EXPECT_TRUE(drawn->isSeparator());
  EXPECT_EQ(drawn->text(), "");
  Free(file);  // takes its items with it
  EXPECT_EQ(menu->Items()->Count(), 0);
  // The form owned the menu and three items; the File item took the two under it along, which
  // leaves the menu alone.
  EXPECT_EQ(form.ComponentCount(), 1);
  EXPECT_TRUE(bar->actions().isEmpty());
}

}  // namespace
}  // namespace vcl
