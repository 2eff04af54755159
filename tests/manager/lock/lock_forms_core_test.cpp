// The lock dialogs' logic over a memory form view, an in-memory cipher with injectable failures and
// the fake user interface; and the whole road once over the built crypto library.
#include "manager/core/lock/lock_forms_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forms/memory_form_view.h"
#include "installation/test_installation.h"
#include "manager/core/binding/crypt_sub.h"
#include "manager/core/options/manager_options.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "qvplatform/code_page.h"
#include "qvplatform/file_system.h"
#include "qvplatform/text_convert.h"
#include "support/id_language_layer.h"
#include "support/memory_cipher.h"

namespace {

using platform::MessageBoxIcon;
using platform::test_support::FakeUserInterface;
using platform::test_support::ScopedUserInterface;

constexpr char kKey[] = "QVM20061217";

// The dialog's form in memory: the secure-input fields take the typed wide text as the form
// gives it (in the active code page); what the logic did is read back.
class RecordingView final : public forms::MemoryFormView {
 public:
  // Fields not named in the map keep their text from an earlier call, and a test keeps one view
  // throughout, so each dialog helper below types every field its form reads.
  void Type(const std::map<std::string, std::u16string>& fields) {
    for (const auto& [name, typed] : fields) {
      At(name).text = platform::FromUtf16(typed, platform::AnsiCodePage());
    }
  }
  // How often the logic closed the dialog with OK.
  int closed() const {
    // The count runs over the view's whole life and is not reset between dialogs, so the tests
    // compare it with the running total of successful closes.
    return static_cast<int>(
        std::count(modal_results().begin(), modal_results().end(), forms::kModalOk));
  }
};

class LockFormsTest : public ::testing::Test {
 protected:
  // The boxes shown: "E:" or "I:" and the message id (the id layer shows ids as texts).
  std::vector<std::string> Boxes() const {
    // Reads whatever ui_ points to now: after a test swaps in a new fake, the boxes shown on the
    // earlier one are gone from the result.
    std::vector<std::string> boxes;
    for (const auto& box : ui_->MessageBoxes()) {
      // Seven characters cut the text to its id, as in "SDKM055"; any icon other than the error
      // icon counts as "I:".
      boxes.push_back((box.icon == MessageBoxIcon::kError ? "E:" : "I:") + box.text.substr(0, 7));
    }
    return boxes;
  }
  // An option never set reads as "", which the tests tell apart from an explicit "FALSE".
  std::string Option() { return manager::GetOption(manager::kOptLockPwdSet, false, ""); }
  // at() throws when no file was written, so call this only after a password has been stored.
  std::string Stored() { return cipher_.files.at(file_.path()).content; }

  // Like the two helpers below, builds a new form logic object for each click, so what carries
  // over between clicks lies in view_, cipher_, the options and the user interface.
  void Unlock(const std::u16string& typed) {
    view_.Type({{"edPwd", typed}});
    manager::LockFormCore(view_, file_).btnOkClick();
  }
  void SetFirst(const std::u16string& password, const std::u16string& again) {
    view_.Type({{"edPwd", password}, {"edPwdRe", again}});
    manager::LockPwdNewFormCore(view_, file_).btnSetClick();
  }
  void Change(const std::u16string& old, const std::u16string& fresh, const std::u16string& again) {
    view_.Type({{"edOldPwd", old}, {"edNewPwd", fresh}, {"edNewCfPwd", again}});
    manager::LockPwdChgFormCore(view_, file_).btnChangeClick();
  }

  // Member order matters: the installation is set up first and torn down last, ui_ must exist
  // before scoped_ takes it, and cipher_ before file_ is made from it. The file works on cipher_
  // itself, which is how a failure switched on in mid-test takes effect.
  qvtest::TestInstallation installation_{qvtest::InstallationPlan().InstallPathValue()};
  std::shared_ptr<FakeUserInterface> ui_ = std::make_shared<FakeUserInterface>();
  ScopedUserInterface scoped_{ui_};
  ScopedIdLanguageLayer language_;
  MemoryCipher cipher_;
  manager::LockPasswordFile file_ = manager::LockPasswordFile::ForManager(cipher_);
  RecordingView view_;
};

TEST_F(LockFormsTest, TheFileLiesInSysDataUnderTheLockKey) {
  EXPECT_EQ(file_.path(), installation_.install() + "SysData\\LockSetting.ini");
  SetFirst(u"secret", u"secret");
  EXPECT_EQ(cipher_.files.at(file_.path()).key, kKey);
}

TEST_F(LockFormsTest, FirstPasswordIsCheckedThenStoredWithoutBlanks) {
  struct Case {
    std::u16string password, again;
    std::string box;
  };
  // The second case is blank only after trimming and also differs from "abc", yet gives SDKM055:
  // emptiness is checked before the two entries are compared.
  const Case refusals[] = {
      {u"", u"abc", "E:SDKM055"},
      {u"abc", u" \t ", "E:SDKM055"},
      {u"abc", u"abd", "E:SDKM068"},
  };
  for (const Case& c : refusals) {
    // A new fake for each case keeps its boxes apart. Assigning ui_ alone would not redirect the
    // dialogs, since scoped_ was given the old one, so a local scope installs the new one until
    // the pass ends.
    ui_ = std::make_shared<FakeUserInterface>();
    ScopedUserInterface scoped(ui_);
    SetFirst(c.password, c.again);
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
  }
  // The view and cipher are shared by all the refusals, so one check after the loop covers every
  // case.
  EXPECT_EQ(view_.closed(), 0);
  EXPECT_TRUE(cipher_.files.empty());
  EXPECT_EQ(Option(), "");

  ui_ = std::make_shared<FakeUserInterface>();
  ScopedUserInterface scoped(ui_);
  // The entries differ as typed but are both "Pass word" once trimmed, so trimming must come
  // before the comparison; the blank inside is kept.
  SetFirst(u"  Pass word\r\n", u"\tPass word ");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"I:SDKM069"});
  EXPECT_EQ(Stored(), "Pass word");
  EXPECT_EQ(Option(), "TRUE");
  EXPECT_EQ(view_.closed(), 1);
}

TEST_F(LockFormsTest, AFailedFirstWriteLeavesTheOptionAlone) {
  // Set beforehand so that the check below shows the old value was kept, not merely that nothing
  // was ever set.
  manager::SetOption(manager::kOptLockPwdSet, "FALSE");
  cipher_.failWrites = true;
  SetFirst(u"abc", u"abc");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"E:SDKM070"});
  EXPECT_EQ(Option(), "FALSE");
  EXPECT_EQ(view_.closed(), 0);
}

TEST_F(LockFormsTest, FirstPasswordOverwritesAnExistingFile) {
  SetFirst(u"old", u"old");
  SetFirst(u"new", u"new");
  EXPECT_EQ(Stored(), "new");
}

TEST_F(LockFormsTest, UnlockOnlyWithTheStoredPasswordExactly) {
  // No file: every unlock fails with SDKM054, also with the option saying one is set.
  manager::SetOption(manager::kOptLockPwdSet, "TRUE");
  Unlock(u"Secret");
  SetFirst(u"Secret", u"Secret");
  struct Case {
    std::u16string typed;
    std::string box;  // empty: unlocked
  };
  const Case cases[] = {
      {u"", "E:SDKM052"},        {u"   ", "E:SDKM052"}, {u"secret", "E:SDKM053"},
      {u"Secret1", "E:SDKM053"}, {u" Secret\t", ""},
  };
  // Starts with the boxes of the two calls above: the unlock without a file, then the first
  // password's success. A successful unlock adds none.
  std::vector<std::string> expected = {"E:SDKM054", "I:SDKM069"};
  for (const Case& c : cases) {
    Unlock(c.typed);
    if (!c.box.empty()) expected.push_back(c.box);
  }
  EXPECT_EQ(Boxes(), expected);
  EXPECT_EQ(view_.closed(), 2);  // the first password's dialog and the last unlock
  // A file that exists but can't be read gives the same message as a missing one.
  cipher_.failReads = true;
  Unlock(u"Secret");
  EXPECT_EQ(Boxes().back(), "E:SDKM054");
}

TEST_F(LockFormsTest, ChangeChecksInOrderAndFocusesTheField) {
  SetFirst(u"old", u"old");
  struct Case {
    std::u16string old, fresh, again;
    std::string box;
    std::vector<std::string> focus;
  };
  const Case cases[] = {
      {u" ", u"a", u"a", "E:SDKM055", {"edOldPwd"}},
      {u"old", u"a", u"b", "E:SDKM056", {"edNewPwd"}},
      {u"OLD", u"a", u"a", "E:SDKM057", {}},
  };
  for (const Case& c : cases) {
    ui_ = std::make_shared<FakeUserInterface>();
    ScopedUserInterface scoped(ui_);
    // The focus history grows over all cases, so only the entries added after this point belong to
    // the current one.
    const size_t focusedBefore = view_.focus_history().size();
    Change(c.old, c.fresh, c.again);
    EXPECT_EQ(Boxes(), std::vector<std::string>{c.box});
    EXPECT_EQ(std::vector<std::string>(view_.focus_history().begin() + focusedBefore,
                                       view_.focus_history().end()),
              c.focus);
  }
  EXPECT_EQ(Stored(), "old");

  // The old password is right and the new ones match, so only the write can fail; the option must
  // then stay "TRUE".
  cipher_.failWrites = true;
  ui_ = std::make_shared<FakeUserInterface>();
  ScopedUserInterface scoped(ui_);
  Change(u"old", u"new", u"new");
  EXPECT_EQ(Boxes(), std::vector<std::string>{"E:SDKM059"});
  EXPECT_EQ(Option(), "TRUE");
  cipher_.failWrites = false;
  // With the file gone the old password can't be compared, so the change stops at the read with
  // SDKM054.
  cipher_.files.clear();
  Change(u"old", u"new", u"new");
  EXPECT_EQ(Boxes().back(), "E:SDKM054");
  // The one close comes from SetFirst; none of the five failed changes closed the dialog.
  EXPECT_EQ(view_.closed(), 1);
}

TEST_F(LockFormsTest, ChangeToAnEmptyPasswordResetsTheOption) {
  SetFirst(u"old", u"old");
  Change(u"old", u"new", u"new");
  EXPECT_EQ(Stored(), "new");
  EXPECT_EQ(Option(), "TRUE");
  // Two blanks and an empty entry match once trimmed. Unlike the first-password dialog, this one
  // accepts an empty password: the file stays, with empty content, and the option turns to
  // "FALSE".
  Change(u"new", u"  ", u"");
  EXPECT_EQ(Stored(), "");
  EXPECT_EQ(Option(), "FALSE");
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"I:SDKM069", "I:SDKM058", "I:SDKM058"}));
  EXPECT_EQ(view_.closed(), 3);
}

TEST(LockPasswordFileTest, WithoutAnInstallationFolderNothingIsReadOrWritten) {
  // The plan leaves out InstallPathValue(), which the fixture's plan has, so there is no folder to
  // build the path from.
  qvtest::TestInstallation installation{qvtest::InstallationPlan()};
  MemoryCipher cipher;
  const auto file = manager::LockPasswordFile::ForManager(cipher);
  // A preset value shows that a failed Read leaves the caller's string as it was.
  std::string password = "untouched";
  EXPECT_FALSE(file.Write("abc"));
  EXPECT_FALSE(file.Read(password));
  EXPECT_TRUE(cipher.files.empty());
  EXPECT_EQ(password, "untouched");
}

TEST_F(LockFormsTest, TypedTextInTheAnsiCodePage) {
  // U+9501 U+5B9A is "锁定" in code page 936: bytes CB F8 B6 A8; codes up to 32 trimmed, 0x7F kept.
  const std::u16string typed = u"\x0001 \x9501\x5B9A\x007F ";
  SetFirst(typed, typed);
  EXPECT_EQ(Stored(), "\xCB\xF8\xB6\xA8\x7F");
}

TEST(LockPasswordFileTest, RoundTripThroughTheCryptoLibrary) {
  qvtest::TestInstallation installation{
      qvtest::InstallationPlan().InstallPathValue().SystemFolders().With(
          qvtest::modules::kQvCrypt)};
  ScopedIdLanguageLayer language;
  auto ui = std::make_shared<FakeUserInterface>();
  ScopedUserInterface scoped(ui);
  manager::TQVCryptSub crypt("QVSDK");
  const auto file = manager::LockPasswordFile::ForManager(crypt);
  RecordingView view;
  view.Type({{"edPwd", u"Pass"}, {"edPwdRe", u"Pass"}});
  manager::LockPwdNewFormCore(view, file).btnSetClick();
  view.Type({{"edPwd", u"Pass"}});
  manager::LockFormCore(view, file).btnOkClick();
  // One close for setting the password and one for the unlock, which succeeds only if the stored
  // text decrypts back to "Pass".
  EXPECT_EQ(view.closed(), 2);
  // The file holds no clear text.
  std::string raw;
  // Reads the bytes straight from disk, past the cipher, since file.Read would return the
  // decrypted text.
  ASSERT_TRUE(platform::DefaultFileSystem()
                  .ReadFile(installation.install() + "SysData/LockSetting.ini", &raw)
                  .ok());
  EXPECT_EQ(raw.find("Pass"), std::string::npos);
  // An empty password reads back empty.
  view.Type({{"edOldPwd", u"Pass"}, {"edNewPwd", u""}, {"edNewCfPwd", u""}});
  manager::LockPwdChgFormCore(view, file).btnChangeClick();
  // Starts non-empty so that the check proves Read really set the string to empty.
  std::string stored = "x";
  EXPECT_TRUE(file.Read(stored));
  EXPECT_EQ(stored, "");
  EXPECT_EQ(view.closed(), 3);
}

}  // namespace
