/*
 * Drives QVSdkMain sessions from login to stop against a scripted SDK and checks what they post,
 * log, count and answer. LogIn creates a session and returns when its login is over; Submit hands
 * it a request and blocks until there is a result. The sessions of a test share the gate, whose
 * units admit calls to the SDK, and the map that finds them by login name. Where the order of
 * threads matters, a hook inside the login or XmlComm holds the session on a promise until the
 * test has arranged the other side.
 */
#include "manager/core/sessions/qvsdk_main.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>

#include "manager/core/sessions/request_wait.h"
#include "qvplatform/login_dialog_forms.h"
#include "qvplatform/process_seam.h"
#include "qvplatform/registry.h"
#include "qvplatform/settings.h"
#include "support/session_fixture.h"

namespace {

using SessionTest = SessionFixture;

struct Answer {
  // Tells whether a reply came back, not whether the bank agreed: a refusal by the bank has result
  // 0 with refused set, while a failed XmlComm has its negative code and refused unset.
  int32_t result = 0;
  QVString reply, error;
  int32_t waited_seconds = 0, waited_ms = 0;
  QVProperty user;
  bool refused = false;  // what the request service counts as failed
};

Answer Submit(QVSdkMain* session, const std::string& request, const std::string& funnam = "F") {
  Answer answer;
  // No RequestWait is given, so the call has no bound of the test's own; the withdrawal test below
  // passes one.
  answer.result = QVSdkMain::SubmitRequest(session, request, funnam, answer.reply, answer.error,
                                           answer.waited_seconds, answer.user, answer.waited_ms,
                                           nullptr, &answer.refused);
  return answer;
}

TEST_F(SessionTest, FirstLoginReportsAndServesRequestsThroughTheGate) {
  sdk_.SetXmlComm([&](const std::string& request, std::string& reply, std::string&) {
    // Inside QVSDK the request holds the session's only unit (the notice check holds none).
    if (request == "<req/>") EXPECT_EQ(gate_.FreeUnits(), 0);
    reply = ReplyPacket("F", "0");
    return 0;
  });
  auto session = LogIn();
  ASSERT_TRUE(session->IsLoggedIn());
  EXPECT_EQ(sdk_.LoginParameters(), std::vector<std::string>{"LGNTYP=-1 ;PARENT=42"});
  auto state = WaitForPost(kSessionLoginState);
  auto* message = dynamic_cast<LoginMessage*>(state.record.get());
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->state, 0);
  EXPECT_EQ(message->login_name, "ann");
  EXPECT_EQ(message->text, "SDKM041  ;ann");
  // The session may become active a little after its login state is posted, so the unit count is
  // read only after this wait. One active session means one unit.
  ASSERT_TRUE(WaitForActive(1));
  EXPECT_EQ(gate_.FreeUnits(), 1);

  const QVProperty properties = session->GetLoginProperty();
  EXPECT_EQ(properties.GetValue("RETCOD"), "0");
  EXPECT_EQ(properties.GetValue("USRNBR"), "U7");
  EXPECT_EQ(properties.GetValue("USRNAM"), "Ann");

  Answer answer = Submit(session.get(), "<req/>");
  EXPECT_EQ(answer.result, 0);
  EXPECT_EQ(answer.reply, ReplyPacket("F", "0"));
  EXPECT_EQ(answer.user.GetValue("LGNNAM"), "ann");
  // The notice check also went through XmlComm, but only submitted requests are counted.
  EXPECT_EQ(session->GetRequestCount(), 1);
  EXPECT_EQ(session->GetFailureCount(), 0);

  // Removing the user from the map also ends the session: it logs out once and takes its unit out
  // of the gate, which is left with none.
  map_.Remove("ann");
  EXPECT_EQ(sdk_.logouts.load(), 1);
  EXPECT_EQ(gate_.ActiveCount(), 0);
  EXPECT_EQ(gate_.FreeUnits(), 0);
  EXPECT_TRUE(port_.SysLogContains("SDKM042  ;ann"));
}

TEST_F(SessionTest, LoginOutcomesSetRetcodAndPosts) {
  struct Case {
    const char* name;
    int32_t login_result;
    int32_t sys_info_result;
    std::string user_info;
    int32_t expected_retcod;
    bool expect_state_message;
  };
  // A failing step's own code becomes RETCOD; a login that succeeds but yields no user information
  // gets -1. A cancelled login posts no state message and leaves ERRMSG empty.
  const Case cases[] = {
      {"refused", -3, 0, "LGNNAM=ann ;", -3, true},
      {"cancelled", -7, 0, "LGNNAM=ann ;", -7, false},
      {"no user information", 0, 0, "", -1, true},
      {"GetSysInfo failed", 0, -5, "LGNNAM=ann ;", -5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sdk_.login_result = c.login_result;
    sdk_.sys_info_result = c.sys_info_result;
    sdk_.SetUserInfo(c.user_info);
    // The counter runs on through the cases, so each one compares against its value at the start.
    const int32_t logouts = sdk_.logouts.load();
    auto session = LogIn();
    EXPECT_FALSE(session->IsLoggedIn());
    EXPECT_EQ(session->GetLoginProperty().GetValue("RETCOD"), std::to_string(c.expected_retcod));
    // 1126 comes before 1125.
    auto state = WaitForPost(kSessionLoginState, 0);
    EXPECT_EQ(state.record != nullptr, c.expect_state_message);
    if (auto* message = dynamic_cast<LoginMessage*>(state.record.get())) {
      EXPECT_EQ(message->state, 1);
      EXPECT_EQ(session->GetLoginProperty().GetValue("ERRMSG"), message->text);
    } else {
      EXPECT_EQ(session->GetLoginProperty().GetValue("ERRMSG"), "");
    }
    // Here the login itself succeeded and a later step failed, so the session has to give the
    // login back.
    if (c.login_result == 0) {
      EXPECT_EQ(sdk_.logouts.load(), logouts + 1) << "logged out again without the user's data";
    }
    // Even a failed login must leave nothing behind: no active session, no reserved slot and no
    // map entry that would make the next case a duplicate.
    session->Stop();
    EXPECT_EQ(gate_.ActiveCount(), 0);
    EXPECT_EQ(gate_.ReservedSlots(), 0);
    EXPECT_FALSE(map_.Contains("ann"));
  }
}

TEST_F(SessionTest, AFailedLoginNamesTheGivenUserOrNoUserAtAll) {
  struct Case {
    const char* given_name;
    std::string expected_head;
  };
  // The bank refused before naming the user: only the operator's name is known, if any.
  const Case cases[] = {{"bob", "SDKM103  ;bob"}, {"", "SDKM104:"}};
  sdk_.login_result = -3;
  sdk_.SetLoginMessage("wrong password");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given_name);
    SessionContext context = Context();
    context.given_login_name = c.given_name;
    auto session = LogIn(context);
    auto state = WaitForPost(kSessionLoginState, 0);
    auto* message = dynamic_cast<LoginMessage*>(state.record.get());
    ASSERT_NE(message, nullptr);
    // Only the head is compared, because the bank's text follows it.
    EXPECT_EQ(message->text.substr(0, c.expected_head.size()), c.expected_head);
    EXPECT_NE(message->text.find("wrong password"), std::string::npos);
    // An empty name put into the SDKM103 text would show as two semicolons in a row.
    EXPECT_EQ(message->text.find("SDKM103  ;;"), std::string::npos) << message->text;
    session->Stop();
  }
}

TEST_F(SessionTest, ABindingThatCannotBeMadeFailsTheLoginWithItsText) {
  sdk_.binding_fails = true;
  auto session = LogIn();
  EXPECT_FALSE(session->IsLoggedIn());
  EXPECT_EQ(session->GetLoginProperty().GetValue("RETCOD"), "-9");
  // The binding's text reaches the user as it is, without the SDKM103 or SDKM104 head of a refused
  // login.
  EXPECT_EQ(session->GetLoginProperty().GetValue("ERRMSG"), "SDKM000 QVSDK cannot be loaded");
}

TEST_F(SessionTest, ASecondSessionOfTheSameUserIsADuplicateAndDoesNotLogOut) {
  auto first = LogIn();
  ASSERT_TRUE(map_.Contains("ann"));
  // Takes the first session's post, so that the zero wait below can show that the second one
  // posted nothing.
  WaitForPost(kSessionLoginState);
  auto second = LogIn();
  EXPECT_TRUE(second->IsDuplicate());
  EXPECT_EQ(WaitForPost(kSessionLoginState, 0).record, nullptr);
  second->Stop();
  // Both sessions stand for the same user, so a logout by the duplicate would end the login that
  // the first one still uses.
  EXPECT_EQ(sdk_.logouts.load(), 0);
  EXPECT_EQ(map_.Find("ann"), first);
}

TEST_F(SessionTest, ARequestQueuedWhenTheSessionStopsIsAnswered) {
  std::promise<void> login_entered, release_login;
  std::shared_future<void> released = release_login.get_future().share();
  // Holding the login keeps the session's thread from serving its queue, so the request is certain
  // to be still queued when the stop comes.
  sdk_.SetLoginHook([&] {
    login_entered.set_value();
    released.wait();
  });
  // LogIn would wait for the login to end, which the hook prevents, so the session is created and
  // resumed by hand.
  auto session = QVSdkMain::Create(Context());
  session->Resume();
  login_entered.get_future().wait();
  auto answer = std::async(std::launch::async, [&] { return Submit(session.get(), "<req/>"); });
  while (session->GetQueueCount() == 0) std::this_thread::yield();
  // Stop waits for the session's thread, which is still inside the login; called on this thread,
  // it would never let the release below happen.
  std::thread stopper([&] { session->Stop(); });
  // The stop comes first: released before it, the session may serve the record as usual.
  while (!session->IsStopping()) std::this_thread::yield();
  release_login.set_value();
  stopper.join();
  const Answer got = answer.get();
  EXPECT_EQ(got.result, -1);
  EXPECT_EQ(got.error, "SDKM013: SDKM013");
  // The queued request was answered by the stop itself and never reached the SDK; one submitted
  // after the stop gets the same result.
  for (const auto& request : sdk_.Requests()) EXPECT_NE(request, "<req/>");
  EXPECT_EQ(Submit(session.get(), "<late/>").result, -1);
}

TEST_F(SessionTest, ALoginHoldsEveryUnitSoNoRequestEntersQvsdkWhileItRuns) {
  std::atomic<bool> in_login{false};
  std::atomic<int> requests_during_login{0};
  sdk_.SetXmlComm([&](const std::string&, std::string& reply, std::string&) {
    if (in_login.load()) requests_during_login.fetch_add(1);
    reply = ReplyPacket("F", "0");
    return 0;
  });
  // Without this the request would find its session dead and log in again, running the hook a
  // second time, and a promise can be set only once.
  sdk_.alive_after_login = true;
  auto first = LogIn();
  ASSERT_TRUE(WaitForActive(1));

  std::promise<void> login_entered, release_login;
  std::shared_future<void> released = release_login.get_future().share();
  // Another name than the first session's, so that the second login is not a duplicate.
  sdk_.SetUserInfo("LGNNAM=bob ;");
  sdk_.SetLoginHook([&] {
    in_login = true;
    EXPECT_EQ(gate_.FreeUnits(), 0);
    login_entered.set_value();
    released.wait();
    in_login = false;
  });
  std::thread second_login([&] { LogIn(); });
  login_entered.get_future().wait();
  auto answer = std::async(std::launch::async, [&] { return Submit(first.get(), "<req/>"); });
  // Gives the request time to reach the gate. A slow machine can only make this check weaker, not
  // make it fail.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(sdk_.Requests().size(), 1u) << "only the notice check; the request waits for the units";
  release_login.set_value();
  EXPECT_EQ(answer.get().result, 0);
  second_login.join();
  EXPECT_EQ(requests_during_login.load(), 0);
  // The hook refers to locals of this test, while the SDK object lives on until the fixture is
  // destroyed.
  sdk_.SetLoginHook(nullptr);
}

// The base module's login dialog waits for its user inside Login: meanwhile the login lock and
// the units are free, so that a logged-in user's request is served and another login could
// start; each step of the dialog holds them again, with the units of the sessions active then.
TEST_F(SessionTest, ALoginDialogThatWaitsForItsUserHoldsUpNobody) {
  sdk_.SetXmlComm([](const std::string&, std::string& reply, std::string&) {
    reply = ReplyPacket("F", "0");
    return 0;
  });
  sdk_.alive_after_login = true;
  auto first = LogIn();
  ASSERT_TRUE(WaitForActive(1));
  const auto login_lock_free = [this] {
    return std::async(std::launch::async, [this] {
             // Tried from a thread of its own: the hook runs on the login's thread, which may hold
             // this mutex already, and try_lock by the owner is undefined.
             std::unique_lock<std::mutex> taken(gate_.LoginLock(), std::try_to_lock);
             return taken.owns_lock();
           }).get();
  };
  sdk_.SetUserInfo("LGNNAM=bob ;");
  bool free_while_waiting = false, held_in_step = true;
  // Starts at a value no unit count has, so the check for 0 fails if the hook never gets this far.
  int32_t units_in_step = -1;
  Answer served;
  sdk_.SetLoginHook([&] {
    // While this object lives, the login lock and the units are given up; the DialogStep nested in
    // it takes them back until it is destroyed.
    platform::UserWait wait;
    free_while_waiting = login_lock_free();
    // Submitted from inside the login. If the login still held the units, the request would wait
    // for the login and the login for the request.
    served = Submit(first.get(), "<req/>");
    platform::DialogStep step;
    held_in_step = !login_lock_free();
    units_in_step = gate_.FreeUnits();
  });
  LogIn();
  sdk_.SetLoginHook(nullptr);
  EXPECT_TRUE(free_while_waiting);
  EXPECT_EQ(served.result, 0) << "the request ran while the dialog waited";
  EXPECT_TRUE(held_in_step);
  EXPECT_EQ(units_in_step, 0);
}

TEST_F(SessionTest, StoppingASessionTellsItsLoginDialogToClose) {
  std::promise<void> login_entered;
  std::atomic<bool> told{false};
  // Stands for a dialog whose user never answers: the hook returns only once the wait is
  // cancelled, so a Stop that did not tell the dialog would hang here.
  sdk_.SetLoginHook([&] {
    platform::UserWait wait;
    login_entered.set_value();
    while (!platform::LoginWaitCancelled()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    told = true;
  });
  auto session = QVSdkMain::Create(Context());
  session->Resume();
  login_entered.get_future().wait();
  session->Stop();
  sdk_.SetLoginHook(nullptr);
  // Read straight after Stop, so the dialog must have been told, and have reacted, before Stop
  // returned.
  EXPECT_TRUE(told.load());
}

TEST_F(SessionTest, ARequestWhoseSessionIsDeadLogsInAgainFirst) {
  sdk_.SetXmlComm([](const std::string&, std::string& reply, std::string&) {
    reply = ReplyPacket("F", "0");
    return 0;
  });
  auto session = LogIn();
  ASSERT_TRUE(WaitForActive(1));
  // The SDK reports the session dead by default, so this request brings the login count from 1 to
  // 2. With SetAlive succeeding, the next request leaves it at 2.
  EXPECT_EQ(Submit(session.get(), "<a/>").result, 0);
  EXPECT_EQ(sdk_.logins.load(), 2) << "SetAlive failed, so the request logged in again";
  sdk_.set_alive_result = 0;
  EXPECT_EQ(Submit(session.get(), "<b/>", "sIgNaTuRe").result, 0);
  EXPECT_EQ(sdk_.logins.load(), 2);

  // The session is dead again, and now the new login is refused too: the request gets the login's
  // code and text and is not sent.
  sdk_.set_alive_result = 1;
  sdk_.login_result = -3;
  sdk_.SetLoginMessage("host down");
  const Answer failed = Submit(session.get(), "<c/>");
  EXPECT_EQ(failed.result, -3);
  EXPECT_NE(failed.error.find("host down"), std::string::npos);
  EXPECT_EQ(session->GetFailureCount(), 1);
  // A logged-in user's failed re-login says the connection was lost, not that a login failed.
  EXPECT_EQ(failed.error.rfind("SDKM247  ;ann", 0), 0u) << failed.error;
  EXPECT_EQ(failed.error.find("SDKM103"), std::string::npos) << failed.error;
}

// The keep-alive and the request's host calls read the channel's settings: one request reads
// each once, and an edit made during a request counts from the next request.
TEST_F(SessionTest, ARequestReadsEachSettingOnceAndTheNextRequestSeesAnEdit) {
  // A writable array, because mkdtemp puts the folder's real name in place of the X's.
  char folder[] = "/tmp/qv-session-settings-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  {
    // The registry and its installation end with this block, before the folder under them is
    // removed.
    platform::FileRegistry registry(std::string(folder) + "/reg");
    platform::ScopedSeam<platform::Registry> installed(&platform::SetProcessRegistry, &registry);
    const auto set_timeout = [&](const char* text) {
      return registry.SetValue(platform::kHKeyLocalMachine, platform::kSettingsKey,
                               platform::RegValue::Sz("ChannelPostTimeoutMs", text));
    };
    ASSERT_EQ(set_timeout("1000"), platform::RegStatus::kOk);
    std::vector<std::string> seen;
    sdk_.SetXmlComm([&](const std::string& request, std::string& reply, std::string&) {
      reply = ReplyPacket("F", "0");
      // The login's requests have no part in the edits; counting them would shift the order the
      // test relies on.
      if (request != "<a/>" && request != "<b/>") return 0;  // the login's own calls
      seen.push_back(platform::ReadSetting("ChannelPostTimeoutMs"));
      // Request a reads 1000, writes 2000 and still reads 1000. Request b reads 2000, writes 3000
      // and still reads 2000.
      EXPECT_EQ(set_timeout(seen.size() == 1 ? "2000" : "3000"), platform::RegStatus::kOk);
      seen.push_back(platform::ReadSetting("ChannelPostTimeoutMs"));
      return 0;
    });
    auto session = LogIn();
    ASSERT_TRUE(WaitForActive(1));
    EXPECT_EQ(Submit(session.get(), "<a/>").result, 0);
    EXPECT_EQ(Submit(session.get(), "<b/>").result, 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"1000", "1000", "2000", "2000"}));
    // The map may keep the session beyond this block, so it is stopped while the registry it reads
    // from still exists.
    session->Stop();
  }
  std::filesystem::remove_all(folder);
}

TEST_F(SessionTest, XmlCommFailuresComeBackWithTheirTextAndCountAsFailures) {
  sdk_.SetXmlComm([](const std::string& request, std::string& reply, std::string& message) {
    if (request == "<bank-refusal/>") {
      // The transport succeeds and the bank says no, so the function returns 0 and the refusal
      // stands in RETCOD.
      reply = ReplyPacket("F", "-5", "", "refused");
      return 0;
    }
    if (request == "<empty/>") return 0;
    message = "XmlComm failed";
    return -4;
  });
  auto session = LogIn();
  ASSERT_TRUE(WaitForActive(1));
  const Answer refused = Submit(session.get(), "<bank-refusal/>");
  EXPECT_EQ(refused.result, 0);
  EXPECT_TRUE(refused.refused);
  const Answer failed = Submit(session.get(), "<x/>");
  EXPECT_EQ(failed.result, -4);
  EXPECT_EQ(failed.error, "XmlComm failed");
  EXPECT_FALSE(failed.refused);  // no reply: the service's error packet counts it
  const Answer empty = Submit(session.get(), "<empty/>");
  EXPECT_EQ(empty.result, 0);
  EXPECT_EQ(empty.reply, "");
  // The bank's refusal, the failed XmlComm and the empty reply count one each, although two of
  // them returned result 0.
  EXPECT_EQ(session->GetFailureCount(), 3);
  // The failures gave their unit back too; a unit lost here would block the session's next
  // request.
  EXPECT_EQ(gate_.FreeUnits(), 1);
}

// XmlComm answers DATTYP "0" and "1" in the RESPONSE layout: its INFO is read as the package
// layout's is, so a success counts no failure and only a refusal is said to the service.
TEST_F(SessionTest, EachReplyLayoutCountsAFailureOnlyWhenRefusedOrUnreadable) {
  // INFO is left open, so that each case can add its own ERRMSG and RETCOD and close it.
  const std::string response_info = "<?xml version=\"1.0\" encoding=\"GBK\"?><RESPONSE><INFO>"
                                    "<DATTYP>1</DATTYP><FUNNAM>ListAccount</FUNNAM>";
  struct Case {
    const char* name;
    std::string reply;
    int32_t session_failures;  // added by the request
    bool refused;              // said to the service, which counts it failed
  };
  // Blanks around the 0 in RETCOD are accepted. A reply that is missing or cannot be read counts
  // as the session's failure but not as refused, since no RETCOD says so.
  const Case cases[] = {
      {"package, success", ReplyPacket("F", "0"), 0, false},
      {"package, refused", ReplyPacket("F", "-5", "", "refused"), 1, true},
      {"response, success",
       response_info + "<ERRMSG></ERRMSG><RETCOD>0</RETCOD></INFO><DETAIL><RECORD><ACCNBR>1"
                       "</ACCNBR></RECORD></DETAIL></RESPONSE>",
       0, false},
      {"response of DATTYP 0, success",
       "<?xml version=\"1.0\" encoding=\"GBK\"?><RESPONSE><INFO><DATTYP>0</DATTYP><FUNNAM>F"
       "</FUNNAM><RETCOD> 0 </RETCOD></INFO><SUMMARY>A=1 ;</SUMMARY><DETAIL></DETAIL></RESPONSE>",
       0, false},
      {"response, refused",
       response_info + "<ERRMSG><![CDATA[no <account>]]></ERRMSG><RETCOD>-5</RETCOD></INFO>"
                       "</RESPONSE>",
       1, true},
      {"response without INFO", "<?xml version=\"1.0\"?><RESPONSE><DETAIL/></RESPONSE>", 1, false},
      {"no reply", "", 1, false},
      {"not XML", "<RESPONSE><INFO>", 1, false},
  };
  // The handler refers to this variable, so each case changes the reply by assigning to it. During
  // the login it is still empty, which the notice check tolerates.
  std::string reply;
  sdk_.SetXmlComm([&](const std::string&, std::string& out, std::string&) {
    out = reply;
    return 0;
  });
  auto session = LogIn();
  ASSERT_TRUE(WaitForActive(1));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reply = c.reply;
    // The session serves all the cases and its count keeps growing, so each case looks at the
    // difference.
    const int32_t failures = session->GetFailureCount();
    const Answer answer = Submit(session.get(), "<r/>");
    EXPECT_EQ(answer.result, 0);
    EXPECT_EQ(session->GetFailureCount() - failures, c.session_failures);
    EXPECT_EQ(answer.refused, c.refused);
  }
}

// A bounded wait of the window that runs out: a request still queued is withdrawn and never
// served; one the session already serves is answered to no one, noted in the system log, and
// the session goes on.
TEST_F(SessionTest, ARequestWhoseWaitRunsOutIsWithdrawnOrServedForNoOne) {
  std::promise<void> entered;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::mutex seen_lock;
  std::vector<std::string> seen;
  sdk_.SetXmlComm([&](const std::string& request, std::string& reply, std::string&) {
    {
      std::lock_guard<std::mutex> guard(seen_lock);
      seen.push_back(request);
    }
    if (request == "<slow/>") {
      entered.set_value();
      // Holds the session inside the request until the test releases it; the bound keeps a failed
      // test from blocking the session for good.
      EXPECT_EQ(released.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    }
    reply = ReplyPacket("F", "0");
    return 0;
  });
  auto session = LogIn();
  ASSERT_TRUE(WaitForActive(1));

  // Gives up once the condition holds, as a window's wait does when its bound has passed.
  struct GiveUp final : RequestWait {
    std::function<bool()> over;
    std::chrono::milliseconds bound{0};
    bool Wait(const std::function<bool()>& answered, std::chrono::milliseconds limit) override {
      // Kept so that the test can see that SubmitRequest passed a real time limit.
      bound = limit;
      // At most 2,500 rounds of 2 ms, about five seconds, which is less than the ten the handler
      // holds out.
      for (int i = 0; i < 2500 && !over(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
      // Still asks whether the answer has come, so one that arrives at the last moment is not
      // thrown away.
      return answered();
    }
  };
  std::future<void> in_service = entered.get_future();
  GiveUp served_wait;
  served_wait.over = [&] {
    // A wait of zero only looks at the future without consuming it, so it can be repeated each
    // round.
    return in_service.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
  };
  Answer slow;
  // This wait gives up only once the handler has signalled that it is in the request, so the
  // request can no longer be withdrawn from the queue.
  slow.result = QVSdkMain::SubmitRequest(session.get(), "<slow/>", "SLOW", slow.reply, slow.error,
                                         slow.waited_seconds, slow.user, slow.waited_ms,
                                         &served_wait);
  EXPECT_EQ(slow.result, -1);
  EXPECT_NE(slow.error.find("SDKM256"), std::string::npos) << slow.error;
  EXPECT_EQ(slow.reply, "");
  EXPECT_GT(served_wait.bound.count(), 0);

  GiveUp queued_wait;
  // Gives up at once. The session is still held in the slow request, so this one cannot have left
  // the queue.
  queued_wait.over = [] { return true; };
  Answer queued;
  queued.result = QVSdkMain::SubmitRequest(session.get(), "<queued/>", "QUEUED", queued.reply,
                                           queued.error, queued.waited_seconds, queued.user,
                                           queued.waited_ms, &queued_wait);
  EXPECT_EQ(queued.result, -1);
  EXPECT_EQ(session->GetQueueCount(), 0) << "withdrawn";

  release.set_value();
  // The session serves one request at a time, so when this answer arrives the slow request is
  // finished and its late answer already noted in the log.
  const Answer after = Submit(session.get(), "<after/>");
  EXPECT_EQ(after.result, 0);
  EXPECT_EQ(after.reply, ReplyPacket("F", "0"));
  EXPECT_TRUE(port_.SysLogContains("SDKM257")) << "the late answer is noted";
  {
    // The handler writes to the list on the session's thread.
    std::lock_guard<std::mutex> guard(seen_lock);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "<queued/>"), 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), "<after/>"), 1);
  }
  // The two requests given up count as failures; the one served after them does not.
  EXPECT_EQ(session->GetFailureCount(), 2);
}

TEST_F(SessionTest, AFullQueueRefusesWithItsText) {
  // With room for no request, the first one is refused even though the session has nothing to do.
  port_.SetOption("MaxQueueSize", "0");
  auto session = LogIn();
  const Answer answer = Submit(session.get(), "<a/>");
  EXPECT_EQ(answer.result, -1);
  EXPECT_EQ(answer.error, "SDKM086: SDKM086");
}

class SessionCapTest : public SessionFixture {
 protected:
  // The gate's maximum is set to one session, so a second login already exceeds it.
  SessionCapTest() : SessionFixture(1) {}
};

TEST_F(SessionCapTest, ALoginBeyondTheGatesMaximumIsRefusedWithAText) {
  auto first = LogIn();
  ASSERT_TRUE(first->IsLoggedIn());
  // A different user, so that the refusal comes from the gate's maximum and not from the duplicate
  // rule.
  sdk_.SetUserInfo("LGNNAM=bob ;");
  auto second = LogIn();
  EXPECT_FALSE(second->IsLoggedIn());
  EXPECT_NE(second->GetLoginProperty().GetValue("ERRMSG").find("SDKM230"), std::string::npos);
  // The second login was refused before the SDK's Login was called.
  EXPECT_EQ(sdk_.logins.load(), 1);
  second->Stop();
  // The refused session was stopped above and the first one goes here, after which no slot may
  // remain reserved.
  map_.RemoveAll();
  EXPECT_EQ(gate_.ReservedSlots(), 0);
  auto third = LogIn();
  EXPECT_TRUE(third->IsLoggedIn()) << "a slot given back serves the next login";
}

}  // namespace
