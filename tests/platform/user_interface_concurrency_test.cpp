/*
 * Checks that calls and posts may come from other threads, even while the installed implementation
 * is being swapped. The first test lets four threads post and ask while the main thread alternates
 * between two implementations, then compares two counters with the number of calls. The second
 * posts from one worker and reads the messages back from the fake on the test's thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "platform/counting_posted_record.h"
#include "platform/fake_user_interface.h"
#include "platform/scoped_user_interface.h"
#include "qvplatform/headless_user_interface.h"
#include "qvplatform/user_interface.h"

namespace {

using platform::MessageBoxButton;
using platform::PostedMessage;
using platform::test_support::FakeUserInterface;
using platform::test_support::ScopedUserInterface;

// Callers on several threads while the implementation is replaced under them: every call reaches
// one implementation, and every posted record is freed exactly once, wherever it went.
TEST(UserInterfaceConcurrency, ReplacingTheImplementationUnderRunningCalls) {
  constexpr int kThreads = 4;
  constexpr int kCalls = 300;
  std::atomic<int> destroyed{0};
  std::atomic<int> boxes_answered{0};
  {
    // Its lines are dropped by the empty sink, so that 1200 boxes do not flood the test output.
    auto quiet = std::make_shared<platform::HeadlessUserInterface>([](std::string_view) {});
    ScopedUserInterface installed(quiet);
    auto fake = std::make_shared<FakeUserInterface>();

    std::vector<std::thread> callers;
    for (int t = 0; t < kThreads; ++t) {
      callers.emplace_back([&] {
        for (int i = 0; i < kCalls; ++i) {
          PostedMessage message{.number = 1127, .text = "line"};
          message.record =
              std::make_unique<platform::test_support::CountingPostedRecord>(destroyed);
          platform::PostToMainForm(std::move(message));
          if (platform::ShowMessageBox({.text = "q"}) == MessageBoxButton::kOk) {
            boxes_answered.fetch_add(1);
          }
        }
      });
    }
    // Even rounds install the fake and odd ones the headless one, so round 199 leaves the headless
    // one in place.
    for (int i = 0; i < 200; ++i) {
      platform::InstallUserInterface(i % 2 == 0 ? std::shared_ptr<platform::UserInterface>(fake)
                                                : quiet);
    }
    for (std::thread& caller : callers) caller.join();
    platform::InstallUserInterface(quiet);
    EXPECT_EQ(boxes_answered.load(), kThreads * kCalls);
  }  // the fake, holding the posts it accepted, goes here
  // 4 threads times 300 calls make 1200 records, whether the headless implementation refused them
  // or the fake held them until its end.
  EXPECT_EQ(destroyed.load(), kThreads * kCalls);
}

TEST(UserInterfaceConcurrency, FakeSeesPostsFromAWorkerThread) {
  auto fake = std::make_shared<FakeUserInterface>();
  ScopedUserInterface installed(fake);
  std::thread session([] {
    platform::PostToMainForm({.number = 1126, .argument = 0, .text = "logged in"});
    platform::PostToMainForm({.number = 1128, .argument = 0, .text = "notice"});
  });
  // The wait comes before the join, so the posts must become visible while the worker may still be
  // running.
  EXPECT_TRUE(fake->WaitForPosts(2, 10000));
  session.join();
  std::vector<PostedMessage> posts = fake->TakePosts();
  ASSERT_EQ(posts.size(), 2u);
  EXPECT_EQ(posts[0].number, 1126u);
  EXPECT_EQ(posts[1].text, "notice");
}

}  // namespace
