// The main form on the offscreen platform, over its logic with a fake session layer: the control
// tree as designed (names, kinds, sizes, columns, shortcuts, handlers), and a creation that fails
// ending with its error shown and the form closed.
#include "manager/forms/mainform/main_frm.h"

#include <gtest/gtest.h>

#include "forms_without_texts.h"
#include "framework/types/t_exception.h"
#include "offscreen_environment.h"
#include "support/session_fixture.h"
#include "vcl/application.h"

namespace {

using manager::MainFrmServices;
using manager::TMainFrm;

// The base fixture supplies port_, Context() and ui_; this one adds a real MainFormCore over them
// and counts how often the form starts and stops its threads.
class MainFrmTest : public SessionFixture {
 protected:
  MainFrmServices Services() {
    MainFrmServices services;
    services.core = &core_;
    services.start_threads = [this] { ++threads_started_; };
    services.stop_threads = [this] { ++threads_stopped_; };
    // Each source gives a neutral answer (empty text, no session, zero requests), so a timer that
    // fires in a test finds no work and reaches no real session. Labels come back as their ids.
    services.timer_sources = [](MainFormCore&) {
      MainFormTimerSources sources;
      sources.sys_param = [](const std::string&, const std::string&) { return std::string(); };
      sources.trace_text = [] { return std::string(); };
      sources.find_session = [](const std::string&) { return nullptr; };
      sources.label = [](const std::string& id) { return id; };
      sources.request_count = [] { return 0; };
      sources.failed_request_count = [] { return 0; };
      sources.trigger_upload = [](const std::string&) {};
      sources.trigger_timeout_check = [](const std::string&) {};
      return sources;
    };
    return services;
  }

  forms_test::FormsWithoutTexts texts_;
  // Takes port_ and Context() from the base class, which C++ constructs before this member.
  MainFormCore core_{port_, Context(), ServiceLimits{}};
  int threads_started_ = 0;
  int threads_stopped_ = 0;
};

TEST_F(MainFrmTest, TheControlTreeIsAsDesigned) {
  TMainFrm* form = manager::OpenMainFrm(Services());
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(threads_started_, 1);
  EXPECT_EQ(form->ClientWidth(), 954);
  EXPECT_EQ(form->ClientHeight(), 736) << "8 below the design's 744, to fit a 1280 x 800 screen";
  EXPECT_EQ(form->BorderStyle(), vcl::TBorderStyle::bsSingle);
  // Pairs of component name and class name. The lookup goes by the run-time name, and InheritsFrom
  // also accepts a descendant of the class named.
  const std::pair<const char*, const char*> kinds[] = {
      {"QVToolBar1", "TQVToolBar"},     {"ToolButtonStart", "TToolButton"},
      {"ToolButton4", "TToolButton"},   {"pnlUser", "TQVPanel"},
      {"QVGroupBox1", "TQVGroupBox"},   {"LoginInfoLv", "TQVListView"},
      {"QVSplitter1", "TQVSplitter"},   {"listLog", "TQVListView"},
      {"listRunInfo", "TQVRichEdit"},   {"pnlStatus", "TQVPanel"},
      {"lineChart", "TQVImage"},        {"StatusBar1", "TQVStatusBar"},
      {"QVMainMenu1", "TQVMainMenu"},   {"QVPopupMenu1", "TQVPopupMenu"},
      {"QVPopupMenu2", "TQVPopupMenu"}, {"timerAutoLock", "TTimer"},
      {"timerRunStatus", "TTimer"},     {"PMenuClearSysLogList", "TMenuItem"},
  };
  for (const auto& [name, kind] : kinds) {
    vcl::TComponent* component = form->FindComponent(name);
    ASSERT_NE(component, nullptr) << name;
    EXPECT_TRUE(component->InheritsFrom(kind)) << name << " is no " << kind;
  }
  // Gathered into one vector so that a missing, extra or resized column shows in a single
  // comparison. The six widths add up to 939, within the client width of 954.
  std::vector<int> widths;
  for (int i = 0; i < form->LoginInfoLv->Columns().Count(); ++i) {
    widths.push_back(form->LoginInfoLv->Columns()[i]->Width());
  }
  EXPECT_EQ(widths, (std::vector<int>{154, 154, 116, 206, 193, 116}));
  EXPECT_EQ(form->listLog->Columns().Count(), 3);
  EXPECT_EQ(form->StatusBar1->Panels().Count(), 4);
  EXPECT_EQ(form->pnlUser->Height(), 156) << "the 8 pixels come from the login list";
  EXPECT_EQ(form->pnlLog->Height(), 365);
  EXPECT_EQ(form->QVGroupBox2->Width(), 637) << "beside the run information";
  const std::pair<const char*, const char*> shortcuts[] = {
      {"menuSetting", "Ctrl+S"},      {"menuLock", "Ctrl+L"},        {"menuExitAPP", "Ctrl+Q"},
      {"MenuStartService", "Ctrl+B"}, {"MenuStopService", "Ctrl+E"}, {"MenuLogin", "Ctrl+I"},
      {"MenuLogout", "Ctrl+O"},       {"MenuCommSetting", "Ctrl+M"}, {"G1", "Ctrl+G"},
      {"MenuLookModal", "Ctrl+C"},    {"menuViewCert", "Ctrl+T"},    {"menuDevHelp", "Ctrl+H"},
  };
  for (const auto& [name, shortcut] : shortcuts) {
    // The cast gives null both for a name that is not found and for a component that is no menu
    // item, so the one assertion covers both.
    auto* item = dynamic_cast<vcl::TMenuItem*>(form->FindComponent(name));
    ASSERT_NE(item, nullptr) << name;
    EXPECT_EQ(item->ShortCut(), shortcut) << name;
  }
  // At the start only the start command and what needs no service are enabled.
  EXPECT_TRUE(form->ToolButtonStart->Enabled());
  for (const char* name : {"ToolButtonStop", "ToolButtonLogin", "ToolButtonLogout"}) {
    EXPECT_FALSE(dynamic_cast<vcl::TControl*>(form->FindComponent(name))->Enabled()) << name;
  }
  EXPECT_TRUE(form->timerStart->Enabled());
  EXPECT_TRUE(form->timerRunInfo->Enabled());
  EXPECT_FALSE(form->timerAutoLock->Enabled()) << "AutoLock absent";
  // The timers' panel: the run clock in panel 3.
  form->timerStart->DoTimer();
  // One call of the handler moves the clock on by one second without waiting for a real one.
  // Panels count from 0, so this is the last of the four, and the leading space is part of its
  // text.
  EXPECT_EQ(form->StatusBar1->Panels()[3]->Text(), " 00:00:01");

  vcl::TCloseAction action = vcl::TCloseAction::caFree;
  // The handler is called directly, which leaves the form alive so that its timers can still be
  // checked after the closing.
  form->FormClose(form, action);
  EXPECT_EQ(threads_stopped_, 1);
  EXPECT_FALSE(form->timerStart->Enabled()) << "the timers stop before the objects go";
  // The application object outlives this test, so it must let go of the form before the form is
  // freed; otherwise it would keep a dangling pointer into the next test.
  vcl::Application().SetMainForm(nullptr);
  vcl::Free(form);
}

// A creation that fails shows its error and closes what it made; the program then ends.
TEST_F(MainFrmTest, AFailedCreationIsShownAndEndsClosed) {
  MainFrmServices services = Services();
  // Only the thread start is replaced. Its exception comes out of the middle of the creation, when
  // there is already a form to close.
  services.start_threads = [] { throw TException("SDKM031"); };
  // The exception does not reach the caller: OpenMainFrm handles it and reports the failure as a
  // null pointer.
  EXPECT_EQ(manager::OpenMainFrm(std::move(services)), nullptr);
  // Looks through all the boxes rather than at a fixed position. A box counts only if it has the
  // error icon and its text begins with the id, hence find() == 0.
  bool shown = false;
  for (const auto& box : ui_->MessageBoxes()) {
    shown |= box.icon == platform::MessageBoxIcon::kError && box.text.find("SDKM031") == 0;
  }
  EXPECT_TRUE(shown);
  EXPECT_TRUE(port_.SysLogContains("SDKM039")) << "the form closed";
  // Here the failed creation has itself withdrawn the main form, which the test above does by
  // hand.
  EXPECT_EQ(vcl::Application().MainForm(), nullptr);
}

}  // namespace
