// The lock dialogs on the offscreen platform: their fields and buttons as designed, and a click
// that runs the logic on the typed values, over a cipher kept in memory.
#include "manager/forms/lock/lock_forms.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "forms_without_texts.h"
#include "installation/test_installation.h"
#include "manager/core/options/manager_options.h"
#include "offscreen_environment.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "qvplatform/literal_text.h"
#include "support/id_language_layer.h"
#include "support/memory_cipher.h"

namespace {

using manager::TLockFrm;
using manager::TLockPwdChgFrm;
using manager::TLockPwdNewFrm;
using platform::test_support::FakeUserInterface;
using platform::test_support::ScopedUserInterface;

// Members are built in the order declared, so ui_ exists before scoped_ takes it, and the dialogs,
// created inside the tests, come after all of them.
class LockFormsTest : public ::testing::Test {
 protected:
  // at() throws when nothing was saved at this path, so a missing file is never mistaken for the
  // empty password that the change test expects.
  std::string Stored() const {
    return cipher_.files.at(installation_.install() + "SysData\\LockSetting.ini").content;
  }

  qvtest::TestInstallation installation_{qvtest::InstallationPlan().InstallPathValue()};
  std::shared_ptr<FakeUserInterface> ui_ = std::make_shared<FakeUserInterface>();
  ScopedUserInterface scoped_{ui_};
  ScopedIdLanguageLayer language_;
  MemoryCipher cipher_;
  forms_test::FormsWithoutTexts texts_;
};

TEST_F(LockFormsTest, FirstPasswordThenUnlock) {
  auto* set = vcl::Create<TLockPwdNewFrm>(nullptr, cipher_);
  EXPECT_EQ(set->Caption(), platform::Cp936(u8"锁定密码设置"));
  EXPECT_TRUE(set->btnSet->Default());
  EXPECT_EQ(set->QVButton2->ModalResult(), vcl::mrCancel);
  // The typed value has spaces around it, yet "secret" in the second field is accepted later and
  // "secret" is what gets stored: the dialog trims before it compares and saves.
  set->edPwd->SetValue(u" secret ");
  set->edPwdRe->SetValue(u"other");
  set->btnSet->Click();
  EXPECT_EQ(set->ModalResult(), vcl::mrNone);  // refused: the dialog stays open
  set->edPwdRe->SetValue(u"secret");
  set->btnSet->Click();
  EXPECT_EQ(set->ModalResult(), vcl::mrOk);
  vcl::Free(set);
  EXPECT_EQ(Stored(), "secret");
  EXPECT_EQ(manager::GetOption(manager::kOptLockPwdSet, false, ""), "TRUE");

  auto* lock = vcl::Create<TLockFrm>(nullptr, cipher_);
  EXPECT_EQ(lock->Caption(), platform::Cp936(u8"远帆银行银企直联程序已锁定"));
  EXPECT_EQ(lock->BorderStyle(), vcl::TBorderStyle::bsSingle);
  // Differs from the stored password in the case of one letter only, so the refusal shows that the
  // comparison respects case.
  lock->edPwd->SetValue(u"Secret");
  lock->btnOk->Click();
  EXPECT_EQ(lock->ModalResult(), vcl::mrNone);
  lock->edPwd->SetValue(u"secret");
  lock->btnOk->Click();
  EXPECT_EQ(lock->ModalResult(), vcl::mrOk);
  vcl::Free(lock);

  // The refusals were error boxes by id.
  const auto boxes = ui_->MessageBoxes();
  // An assertion that ends the test, because the lines below index the boxes. The first 7
  // characters are the message's id, so the text after it does not matter.
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].text.substr(0, 7), "SDKM068");
  EXPECT_EQ(boxes[1].text.substr(0, 7), "SDKM069");
  EXPECT_EQ(boxes[2].text.substr(0, 7), "SDKM053");
}

TEST_F(LockFormsTest, ChangeFocusesTheFieldItRefuses) {
  // Seeds the password at the same path that Stored() reads, paired with the key for the lock
  // settings.
  cipher_.files[installation_.install() + "SysData\\LockSetting.ini"] = {
      "old", manager::LockSettingsKey()};
  auto* change = vcl::Create<TLockPwdChgFrm>(nullptr, cipher_);
  EXPECT_EQ(change->lblTip->Caption(),
            platform::Cp936(u8"提示：如果新密码为空，下次锁定程序须重新设置密码"));
  // The old password is right and only the two new ones differ, so the refusal must come from the
  // new pair and the focus goes there, not to edOldPwd.
  change->edOldPwd->SetValue(u"old");
  change->edNewPwd->SetValue(u"a");
  change->edNewCfPwd->SetValue(u"b");
  change->btnChange->Click();
  EXPECT_EQ(change->ActiveControl(), change->edNewPwd);
  EXPECT_EQ(change->ModalResult(), vcl::mrNone);
  change->edNewPwd->SetValue(u"");
  change->edNewCfPwd->SetValue(u"");
  change->btnChange->Click();
  EXPECT_EQ(change->ModalResult(), vcl::mrOk);
  vcl::Free(change);
  // Two empty fields match and are accepted: the file stays, with empty content, and the option
  // turns to FALSE.
  EXPECT_EQ(Stored(), "");
  EXPECT_EQ(manager::GetOption(manager::kOptLockPwdSet, false, ""), "FALSE");
}

}  // namespace
