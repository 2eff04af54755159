// The form base on the component layer with Qt's offscreen platform: localisation at creation
// over the class chain, the remembered geometry, the caption suffix, F1, the deferred
// initialisation and the status text of the template form.
#include "forms/vcl_forms/base_template_frm.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "form_rows.h"
#include "forms/form_base_texts.h"
#include "forms/form_geometry.h"
#include "forms/vcl_forms/form_base_settings.h"
#include "forms/vcl_forms/template_frm.h"
#include "framework/bindings/gdm.h"
#include "framework/common/language_layer.h"
#include "framework/recording_opener.h"
#include "framework/types/t_exception.h"
#include "installation/test_installation.h"
#include "offscreen_environment.h"
#include "vcl/application.h"
#include "vcl/menus.h"

namespace forms {
namespace {

using forms_test::Row;
using vcl::test_support::PumpUntil;

// A button as the walk sees it: a control whose class chain names TQVButton.
class TQVButton : public vcl::TWinControl {
  // The registered name TQVButton is what the localisation sees, while texts, focus and parenting
  // come from TWinControl.
  VCL_CLASS(TQVButton, TWinControl)

 public:
  TQVButton(vcl::TComponent* owner, const char* name, const char* caption)
      : vcl::TWinControl(owner) {
    SetName(name);
    SetCaption(caption);
  }
};

// A template form with two buttons, created in the order btnOk, btnCancel, which is also the order
// Enter walks them. The rows of the tests address the form and the buttons by the names set here.
// The overridden InitForm only records its calls, so a test can count them and see whether the
// form was already visible.
class TTestLockFrm : public TTemplateFrm {
  VCL_CLASS(TTestLockFrm, TTemplateFrm)

 public:
  explicit TTestLockFrm(vcl::TComponent* owner) : TTemplateFrm(owner) {
    SetName("TestLockFrm");
    SetCaption("design caption");
    // The constructor argument makes the form the owner, which frees the button; SetParent then
    // places it on the form, so that it can take the focus there.
    btnOk = new TQVButton(this, "btnOk", "OK");
    btnOk->SetParent(this);
    btnCancel = new TQVButton(this, "btnCancel", "Cancel");
    btnCancel->SetParent(this);
  }
  void InitForm() override {
    ++initCount;
    visibleAtInit = Visible();
  }

  TQVButton* btnOk;
  TQVButton* btnCancel;
  int initCount = 0;
  bool visibleAtInit = false;
};

// A form whose geometry is remembered: its name gives the key that FormGeometryKey("LookLogFrm",
// 0) builds, and its border is sizeable. The test chooses the position, because a centred form
// takes back only its size. The designed bounds differ from the stored ones, so a check can tell
// which of the two were applied.
class TSizeableFrm : public TBaseTemplateFrm {
  VCL_CLASS(TSizeableFrm, TBaseTemplateFrm)

 public:
  TSizeableFrm(vcl::TComponent* owner, vcl::TPosition position) : TBaseTemplateFrm(owner) {
    SetName("LookLogFrm");
    SetBorderStyle(vcl::TBorderStyle::bsSizeable);
    SetPosition(position);
    SetBounds(10, 20, 400, 300);
  }
};

// Message ids read as "text of <id>"; other texts unchanged.
class PrefixLanguage final : public LanguageLayer {
 public:
  int CurrentCharset() override { return 936; }
  std::string TextInCurrentCharset(const std::string& text) override { return text; }
  // The first seven characters are taken as the id: "SDKM074" gives "text of SDKM074", or
  // "SDKM074: text of SDKM074" with the id. A shorter text is used whole.
  std::string CurrentMessageText(const std::string& text, bool withId) override {
    return (withId ? text.substr(0, 7) + ": " : "") + "text of " + text.substr(0, 7);
  }
  std::string Big5ToGbText(const std::string& text) override { return text; }
};

// Runs each test with its own form base settings and language layer and puts the previous ones
// back afterwards. Tests fill rows_ before they create a form, change charset_ when they need
// another code page, and read the failures from reports_.
class FormBaseTest : public ::testing::Test {
 protected:
  FormBaseTest() {
    FormBaseSettings settings;
    settings.load = rows_.Loader();
    // Read through this at each call, so a test can still change charset_ after the settings are
    // installed.
    settings.currentCharset = [this] { return charset_; };
    settings.report = [this](const std::string& report) { reports_.push_back(report); };
    settings.sysProperty = [] { return nullptr; };
    previous_ = SetFormBaseSettings(settings);
    previousLanguage_ = InstallLanguageLayer(std::make_shared<PrefixLanguage>());
  }
  // The installed settings refer to rows_, charset_ and reports_. The body of the destructor runs
  // before the members are destroyed, so nothing can call into them once they are gone.
  ~FormBaseTest() override {
    SetFormBaseSettings(previous_);
    InstallLanguageLayer(previousLanguage_);
  }

  // Declared first, so it is in place before the other members and is removed after them. It
  // includes the module that the test with GDM needs.
  qvtest::TestInstallation installation_{
      qvtest::InstallationPlan().InstallPathValue().With(qvtest::modules::kGdm)};
  // The texts by class name; asked lists the classes whose rows were requested, in order.
  forms_test::ClassRows rows_;
  int charset_ = 936;
  std::vector<std::string> reports_;
  FormBaseSettings previous_;
  std::shared_ptr<LanguageLayer> previousLanguage_;
};

// The rows are applied from the ancestor down to the form's own class, so the later text wins:
// btnOk first gets "ancestor OK" and ends as "Unlock".
TEST_F(FormBaseTest, CreationLocalisesTheFormOverItsClassChain) {
  rows_.rows["TTemplateFrm"] = {Row("btnOk", "Caption", "ancestor OK"),
                                Row("btnOk", "Hint", "ancestor hint")};
  rows_.rows["TTestLockFrm"] = {Row("TTestLockFrm", "Caption", "Locked"),
                                Row("btnOk", "Caption", "Unlock")};
  auto* form = vcl::Create<TTestLockFrm>(nullptr);
  EXPECT_EQ(rows_.asked, (std::vector<std::string>{"TTemplateFrm", "TTestLockFrm"}));
  EXPECT_EQ(form->Caption(), "Locked");
  EXPECT_EQ(form->btnOk->Caption(), "Unlock");
  // Code page 936 gives the fonts charset 134 at size 9.
  EXPECT_EQ(form->btnOk->Font().Charset(), 134);
  EXPECT_EQ(form->btnOk->Font().Size(), 9);
  // btnCancel has no row: its caption stays and the report names it.
  EXPECT_EQ(form->btnCancel->Caption(), "Cancel");
  EXPECT_EQ(std::vector<std::string>(form->Errors().begin(), form->Errors().end()),
            std::vector<std::string>{"Control btnCancel property Caption set failed."});
  // One creation makes one report, however many controls failed. rfind with position 0 returns 0
  // only if the report starts with this text, so what follows it is left open.
  ASSERT_EQ(reports_.size(), 1u);
  EXPECT_EQ(reports_[0].rfind("QVSDKManager::TTestLockFrm::FormCreate::SetComponentsStrings()", 0),
            0u);
  vcl::Free(form);
}

TEST_F(FormBaseTest, AnUnsupportedCharsetLeavesTheCreation) {
  charset_ = 1252;
  // Plain new leaves AfterConstruction to the test. The exception then comes from that call and
  // the pointer stays valid, so the caption can be checked and the form freed.
  auto* form = new TTestLockFrm(nullptr);
  EXPECT_THROW(form->AfterConstruction(), TException);
  EXPECT_EQ(form->Caption(), "design caption");
  vcl::Free(form);
}

TEST_F(FormBaseTest, FormsMadeWithoutTheirResourceAreNotLocalised) {
  rows_.rows["TBaseTemplateFrm"] = {Row("TBaseTemplateFrm", "Caption", "translated")};
  auto* form = vcl::Create<TBaseTemplateFrm>(nullptr, TBaseTemplateFrm::CreateNewTag{});
  // The loader is not even asked, although a row for this class exists.
  EXPECT_TRUE(rows_.asked.empty());
  vcl::Free(form);
}

TEST_F(FormBaseTest, SizeableFormsRememberTheirGeometry) {
  const std::string key = FormGeometryKey("LookLogFrm", 0);
  // The width of 100000 is more than any desktop here has, so it comes back cut to the desktop's
  // width, while 500 and the place 30, 40 return as stored.
  StoreFormGeometry(key, {30, 40, 100000, 500});
  auto* form = vcl::Create<TSizeableFrm>(nullptr, vcl::TPosition::poDesigned);
  EXPECT_EQ(form->Width(), vcl::Screen().DesktopWidth());
  EXPECT_EQ(form->Height(), 500);
  EXPECT_EQ(form->Left(), 30);
  EXPECT_EQ(form->Top(), 40);
  // Freeing the form stores these bounds under its key, and the next form starts from them.
  form->SetBounds(5, 6, 300, 200);
  vcl::Free(form);

  form = vcl::Create<TSizeableFrm>(nullptr, vcl::TPosition::poScreenCenter);
  // Centred: the stored size, the designed place.
  EXPECT_EQ(form->Width(), 300);
  EXPECT_EQ(form->Height(), 200);
  EXPECT_EQ(form->Left(), 10);
  vcl::Free(form);

  // A dialog neither reads nor writes its key; CreateNew stores but does not restore.
  StoreFormGeometry(key, {1, 2, 3, 4});
  // The name is given only after the creation, so the key could matter only when the dialog is
  // freed.
  auto* dialog = vcl::Create<TBaseTemplateFrm>(nullptr);
  dialog->SetName("LookLogFrm");
  dialog->SetBounds(7, 8, 250, 150);
  vcl::Free(dialog);
  // Name and sizeable border are set after the creation; both hold when the form is freed, which
  // is enough for its bounds to be stored.
  auto* bare = vcl::Create<TBaseTemplateFrm>(nullptr, TBaseTemplateFrm::CreateNewTag{});
  bare->SetName("LookLogFrm");
  bare->SetBorderStyle(vcl::TBorderStyle::bsSizeable);
  bare->SetBounds(11, 12, 333, 222);
  vcl::Free(bare);
  FormBounds stored;
  // These arguments leave the stored bounds unchanged, so the comparison sees exactly what the
  // last free wrote.
  ASSERT_TRUE(RestoreFormGeometry(key, {false, 100000, 100000}, stored));
  EXPECT_EQ(stored, (FormBounds{11, 12, 333, 222}));
}

// Hiding does not take the suffix away: "Log" becomes "Log42" at the first showing and "Log4242"
// at the second.
TEST_F(FormBaseTest, EachShowingAppendsTheHelpContextSuffix) {
  auto* form = vcl::Create<TBaseTemplateFrm>(nullptr);
  form->SetCaption("Log");
  form->SetHelpContext(42);
  form->Show();
  form->Hide();
  form->Show();
  EXPECT_EQ(form->Caption(), "Log4242");
  vcl::Free(form);
}

TEST_F(FormBaseTest, F1OpensTheDevelopGuideAndOtherKeysPass) {
  // Records the addresses instead of opening them. The single entry expected below also proves
  // that Return opened nothing.
  qvtest::RecordingOpener opener;
  auto* form = vcl::Create<TBaseTemplateFrm>(nullptr);
  vcl::TKeyCode key = vcl::kVkReturn;
  form->OnKeyDown(form, key, 0);
  key = vcl::kVkF1;
  form->OnKeyDown(form, key, 0);
  EXPECT_EQ(key, vcl::kVkF1);  // not consumed
  EXPECT_EQ(opener.opened(), std::vector<std::string>{kBuiltInDevelopGuideUrl});
  vcl::Free(form);
}

TEST_F(FormBaseTest, EnterMovesToTheNextControlOnlyInTheBaseModulesBuild) {
  auto* form = vcl::Create<TTestLockFrm>(nullptr);
  form->SetActiveControl(form->btnOk);
  GDM::GetInstance();
  // The flag is on from the start, so the first key press shows that the flag alone does not move
  // the focus; enterMovesFocus must be set too.
  GDM::SetBool("SYS:BASE:SIMULATETAB", 1);
  // The manager's build: Enter keeps its meaning.
  char key = '\r';
  form->OnKeyPress(form, key);
  EXPECT_EQ(key, '\r');
  EXPECT_EQ(form->ActiveControl(), form->btnOk);

  // Starts from the current settings so that the rows, charset and report of the fixture stay in
  // force and only the Enter behaviour changes.
  FormBaseSettings settings = CurrentFormBaseSettings();
  settings.enterMovesFocus = true;
  const FormBaseSettings manager = SetFormBaseSettings(settings);
  form->OnKeyPress(form, key);
  EXPECT_EQ(key, 0);
  EXPECT_EQ(form->ActiveControl(), form->btnCancel);
  // The handler set the key to 0 when it consumed it, so it has to be filled again.
  key = '\r';
  form->OnKeyPress(form, key);  // from the last stop back to the first
  EXPECT_EQ(form->ActiveControl(), form->btnOk);
  // Other keys, and Enter while the store's flag is off, pass.
  key = 'a';
  form->OnKeyPress(form, key);
  EXPECT_EQ(key, 'a');
  GDM::SetBool("SYS:BASE:SIMULATETAB", 0);
  key = '\r';
  form->OnKeyPress(form, key);
  EXPECT_EQ(key, '\r');
  EXPECT_EQ(form->ActiveControl(), form->btnOk);
  SetFormBaseSettings(manager);
  vcl::Free(form);
  // The store is a single instance for the process; released here, its flag does not reach later
  // tests.
  GDM::ReleaseInstanceForTesting();
}

TEST_F(FormBaseTest, InitFormRunsOnceAfterEachShowing) {
  auto* form = vcl::Create<TTestLockFrm>(nullptr);
  EXPECT_EQ(form->initCount, 0);
  form->Show();
  EXPECT_EQ(form->initCount, 0);  // not during the showing itself
  // The initialisation waits for the message loop, so the test has to pump until it has run.
  ASSERT_TRUE(PumpUntil([&] { return form->initCount == 1; }));
  EXPECT_TRUE(form->visibleAtInit);
  EXPECT_EQ(form->InitTm->Interval(), 0u);
  // The condition never holds, so this pumps for the whole 150 ms and gives an unwanted second
  // call time to show up.
  PumpUntil([] { return false; }, std::chrono::milliseconds(150));
  EXPECT_EQ(form->initCount, 1);
  form->Hide();
  form->Show();
  ASSERT_TRUE(PumpUntil([&] { return form->initCount == 2; }));
  vcl::Free(form);
}

TEST_F(FormBaseTest, StatusTextIsLocalisedAndSentOnlyFromAnEmbeddedForm) {
  auto* host = vcl::Create<vcl::TForm>(nullptr);
  std::vector<std::string> received;
  host->OnMessage = [&](vcl::TObject*, const vcl::TMessage& message) -> int64_t {
    if (message.number == kStatusTextMessage) received.emplace_back(message.text);
    return 0;
  };
  auto* form = vcl::Create<TTestLockFrm>(nullptr);
  form->SetStatusText("SDKM074");
  EXPECT_EQ(form->StatusBar->SimpleText(), "text of SDKM074");
  // Not a message id, so it must not go through the message lookup, which would have made it "text
  // of plain t".
  form->SetStatusText("plain text");
  EXPECT_EQ(form->StatusBar->SimpleText(), "plain text");
  EXPECT_TRUE(received.empty());

  // The form sits in a panel and not directly on the host, yet the host's handler receives the
  // message.
  auto* panel = new TQVButton(host, "pnlHost", "");
  panel->SetParent(host);
  form->SetParent(panel);
  form->SetStatusText("SDKM106");
  EXPECT_EQ(received, std::vector<std::string>{"text of SDKM106"});
  // Taken out of the panel before either form is freed, so the host no longer has it among its
  // children.
  form->SetParent(nullptr);
  vcl::Free(form);
  vcl::Free(host);
}

}  // namespace
}  // namespace forms
