// The per-thread states, the registry of main threads and the application object: a state per
// thread, copies that share the main thread's converter and properties but nothing else, and a
// UninitCom that drops only the caller's references.
#include "comm/state/thread_states.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "comm/language/language_converter.h"
#include "comm/language/sys_property.h"
#include "comm/state/application.h"
#include "fake_encrypted_files.h"
#include "qvplatform/threads.h"

namespace {

using qvcom::CopyRegisteredState;
using qvcom::StateRegistry;
using qvcom::ThreadStateCell;

// Each test gets a new fixture object and so an empty registry. The cells are built by hand, which
// lets most tests check copying and clearing without running InitCom.
class ThreadStatesTest : public ::testing::Test {
 protected:
  // A main thread's state as InitCom leaves it.
  std::shared_ptr<ThreadStateCell> MainState() {
    auto cell = std::make_shared<ThreadStateCell>();
    auto files = std::make_shared<comm_test::FakeEncryptedFiles>();
    // The fake reader holds no files, so this converter has no dictionary entry to apply and a
    // text comes back unchanged; the UninitCom test relies on that when it converts "text".
    cell->data.converter = std::make_shared<qvcom::LanguageConverter>(files, "/inst/", "");
    // The properties are built on the same converter the cell holds, so the test below can expect
    // the converter to expire only after both cells have dropped their properties as well.
    cell->data.properties =
        std::make_shared<qvcom::SysProperty>("/inst/", files, cell->data.converter);
    // These plain values differ from what a new cell holds, so a field that a copy left out would
    // show up in the comparisons.
    cell->data.user_number = "12345";
    cell->data.certificate_login = true;
    cell->data.clock_offset = 1500;
    cell->data.signed_transactions["NTIBCOPR"] = "1";
    cell->data.field_definitions.WriteProperty("NTQACINFX", "ACCNBR", "C,35");
    return cell;
  }

  StateRegistry registry_;
};

TEST_F(ThreadStatesTest, CopySharesTheObjectsAndCopiesEverythingElse) {
  const auto main = MainState();
  registry_.Register(7, main);
  ThreadStateCell copy;
  // A value already in the target shows that the copy overwrites it and does not merely fill empty
  // fields.
  copy.data.user_number = "old";
  ASSERT_TRUE(CopyRegisteredState(registry_, 7, copy));
  // Comparing shared pointers compares addresses, so this proves that both cells hold the same
  // converter object, not two equal ones.
  EXPECT_EQ(copy.data.converter, main->data.converter);
  EXPECT_EQ(copy.data.properties, main->data.properties);
  EXPECT_EQ(copy.data.user_number, "12345");
  EXPECT_TRUE(copy.data.certificate_login);
  EXPECT_EQ(copy.data.clock_offset, 1500);
  // at() throws for a missing key, so a lost entry fails the test; operator[] would quietly insert
  // an empty one.
  EXPECT_EQ(copy.data.signed_transactions.at("NTIBCOPR"), "1");
  EXPECT_EQ(copy.data.field_definitions.GetProperty("NTQACINFX", "ACCNBR"), "C,35");

  // A later change of the main thread's user number is not seen by the copy.
  main->data.user_number = "67890";
  EXPECT_EQ(copy.data.user_number, "12345");
}

TEST_F(ThreadStatesTest, UnknownMainThreadLeavesTheCopyAsItWas) {
  // Another state is registered under 7, so the lookup of 8 fails because of its id and not
  // because the registry is empty.
  registry_.Register(7, MainState());
  ThreadStateCell copy;
  copy.data.user_number = "mine";
  EXPECT_FALSE(CopyRegisteredState(registry_, 8, copy));
  EXPECT_EQ(copy.data.user_number, "mine");
  EXPECT_EQ(copy.data.converter, nullptr);
  // After Clear() even the id that was registered is unknown.
  registry_.Clear();
  EXPECT_FALSE(CopyRegisteredState(registry_, 7, copy));
}

TEST_F(ThreadStatesTest, UninitComDropsOnlyTheCallersReferences) {
  const auto main = MainState();
  registry_.Register(7, main);
  ThreadStateCell copy;
  ASSERT_TRUE(CopyRegisteredState(registry_, 7, copy));
  // Weak pointers watch the two objects without owning them. Shared pointers here would keep both
  // alive, and the expired() checks at the end could not succeed.
  const std::weak_ptr<qvcom::LanguageConverter> converter = main->data.converter;
  const std::weak_ptr<qvcom::SysProperty> properties = main->data.properties;

  qvcom::UninitState(main->data);
  EXPECT_EQ(main->data.converter, nullptr);
  EXPECT_EQ(main->data.properties, nullptr);
  EXPECT_EQ(main->data.user_number, "");
  EXPECT_FALSE(main->data.certificate_login);
  EXPECT_EQ(main->data.clock_offset, 1500) << "everything else stays";
  EXPECT_EQ(main->data.field_definitions.GetProperty("NTQACINFX", "ACCNBR"), "C,35");
  // The copy still works on living objects.
  ASSERT_FALSE(converter.expired());
  EXPECT_EQ(copy.data.converter->Convert("text", qvcom::kFromHost), "text");
  EXPECT_FALSE(properties.expired());

  // The second call meets pointers that are already null. The objects must live until the copy,
  // their last owner, is cleared by the next call.
  qvcom::UninitState(main->data);  // twice: nothing more changes
  qvcom::UninitState(copy.data);
  EXPECT_TRUE(converter.expired());
  EXPECT_TRUE(properties.expired());
}

TEST_F(ThreadStatesTest, EachThreadHasItsOwnStateAndARegisteredStateOutlivesItsThread) {
  const auto mine = qvcom::CurrentThreadState();
  EXPECT_EQ(qvcom::CurrentThreadState(), mine);
  // Written by the other thread and read after join(), which orders the two accesses, so no lock
  // is needed.
  uint32_t otherId = 0;
  std::thread([&] {
    const auto other = qvcom::CurrentThreadState();
    EXPECT_NE(other, mine);
    other->data.user_number = "from a thread that ends";
    otherId = platform::CurrentThreadId();
    // The registry must share ownership of the cell: once the thread has ended, its own reference
    // is gone and the copy below still has to find the user number.
    registry_.Register(otherId, other);
  }).join();
  ThreadStateCell copy;
  ASSERT_TRUE(CopyRegisteredState(registry_, otherId, copy));
  EXPECT_EQ(copy.data.user_number, "from a thread that ends");
}

TEST_F(ThreadStatesTest, ApplicationObjectRegistersTheLoadingThread) {
  qvcom::CQVComApp app;
  const auto cell = qvcom::CurrentThreadState();
  // The test's thread keeps its cell from one test to the next, so both fields are first set to
  // the opposite of what Start() should leave.
  cell->data.user_number = "left over";
  cell->data.certificate_login = false;
  app.Start();
  EXPECT_TRUE(cell->data.certificate_login);
  EXPECT_EQ(cell->data.user_number, "");
  EXPECT_EQ(app.registry().Find(platform::CurrentThreadId()), cell);
  // A copy of the loading thread's state before any InitCom: no channel, certificate login on.
  ThreadStateCell copy;
  ASSERT_TRUE(CopyRegisteredState(app.registry(), platform::CurrentThreadId(), copy));
  EXPECT_EQ(copy.data.channel, nullptr);
  EXPECT_TRUE(copy.data.certificate_login);

  // Exit() undoes both effects of Start(): the certificate flag goes back to false and the
  // thread's registration is removed.
  app.Exit();
  EXPECT_FALSE(cell->data.certificate_login);
  EXPECT_EQ(app.registry().Find(platform::CurrentThreadId()), nullptr);
}

}  // namespace
