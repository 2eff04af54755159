// The QVSDK binding and the handler of requests without a user, on the QVSDK double in a
// temporary installation; and a VerifySignature request served through the request processor.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "framework/types/t_exception.h"
#include "installation/built_paths.h"
#include "manager/core/binding/no_user_request.h"
#include "manager/core/binding/qv_sdk.h"
#include "manager/core/processing/process_request.h"
#include "manager_test_support.h"
#include "qvsdk_double/qvsdk_double.h"

namespace {

using manager::HandleNoUserRequest;
using manager::QVSdk;
using manager_test::Message;

// Checks how the binding loads the module, takes its exports and releases it, then how a request
// travels through the handler to XmlComm and back. Tests that need an answer script it through
// DoubleControl, issue the request, and read from the same loaded module what it received and how
// often FreeBuffer ran. The installation must hold the library before a binding is made, since
// both QVSdk and DoubleControl fail to bind without it.
const qvtest::InstalledFile kDouble{QV_TEST_QVSDK_DOUBLE, "Bin/libQVSDK.so"};
// Takes the same installed path as the whole double, so the binding finds it under the same name
// and only the missing export differs.
const qvtest::InstalledFile kDoubleWithoutTraceLog{QV_TEST_QVSDK_DOUBLE_NO_TRACELOG,
                                                       "Bin/libQVSDK.so"};

// The double's control entry, through a binding of its own.
class DoubleControl {
 public:
  // The script and counts are globals of the module, so the reset keeps anything left by an
  // earlier user of a still loaded module out of this test.
  DoubleControl() : sdk_("QVSDK") {
    control_ = reinterpret_cast<QvSdkDoubleControlFn>(
        platform::BindByName(sdk_.module, kQvSdkDoubleControlSymbol));
    control_(nullptr, nullptr, 1);
  }
  // Replaces the script but leaves the counts running, so calls add up over several scripts in one
  // test.
  void Script(const QvSdkDoubleScript& script) { control_(&script, nullptr, 0); }
  QvSdkDoubleState State() {
    QvSdkDoubleState state;
    control_(nullptr, &state, 0);
    return state;
  }

 private:
  // Holds the module loaded for as long as control_ points into it.
  QVSdk sdk_;
  QvSdkDoubleControlFn control_ = nullptr;
};

TEST(QVSdkBindingTest, BindsTheEightExports) {
  manager_test::ManagerEnvironment env(qvtest::InstallationPlan().With(kDouble));
  QVSdk sdk("QVSDK");
  char trace[QVSDK_TRACE_SIZE] = {};
  EXPECT_EQ(sdk.TraceLog(trace), 0);
  EXPECT_STREQ(trace, "qvsdk double");
  char msg[QVSDK_MESSAGE_SIZE] = {};
  EXPECT_EQ(sdk.SetAlive(msg), 0);
  EXPECT_EQ(sdk.FreeBuffer(nullptr, msg), 0);
}

TEST(QVSdkBindingTest, ModuleWithoutTraceLogIsRefusedAndReleased) {
  manager_test::ManagerEnvironment env(qvtest::InstallationPlan().With(kDoubleWithoutTraceLog));
  EXPECT_EQ(Message([] { QVSdk sdk("QVSDK"); }), "SDKM001 Get function address of QVSDK failed!");
  // The constructor threw after loading the module, so no destructor of sdk runs; the load must be
  // undone on the way out.
  EXPECT_EQ(platform::FindLoadedModule(env.install() + "Bin/libQVSDK.so"), nullptr);
}

TEST(QVSdkBindingTest, MissingModuleIsRefused) {
  manager_test::ManagerEnvironment env;
  EXPECT_EQ(Message([] { QVSdk sdk("QVSDK"); }), "SDKM000 Load QVSDK.dll failed!");
}

TEST(QVSdkBindingTest, InstancesShareTheModule) {
  manager_test::ManagerEnvironment env(qvtest::InstallationPlan().With(kDouble));
  auto first = std::make_unique<QVSdk>("QVSDK");
  QVSdk second("QVSDK");
  EXPECT_EQ(first->module, second.module);
  // Dropping one instance must not unload the module under the other, whose function pointers
  // would then dangle.
  first.reset();
  char trace[QVSDK_TRACE_SIZE] = {};
  EXPECT_EQ(second.TraceLog(trace), 0);
}

class NoUserRequestTest : public ::testing::Test {
 protected:
  // Declared first so that the library is installed before control_ binds to it, and torn down
  // last, after both users of the module are gone.
  manager_test::ManagerEnvironment env_{qvtest::InstallationPlan().With(kDouble)};
  DoubleControl control_;
  HandleNoUserRequest handler_{"QVSDK"};
};

TEST_F(NoUserRequestTest, ReplyAndMessageOfXmlComm) {
  QvSdkDoubleScript script;
  script.reply = "<answer/>";
  control_.Script(script);
  QVString reply;
  // The stale text shows that a successful request overwrites the error with XmlComm's empty
  // message.
  QVString error = "stale";
  EXPECT_EQ(handler_.Request("<request/>", reply, error), 0);
  EXPECT_EQ(reply, "<answer/>");
  EXPECT_EQ(error, "");
  const QvSdkDoubleState state = control_.State();
  EXPECT_STREQ(state.lastRequest, "<request/>");
  // The reply buffer belongs to the module, so it goes back through FreeBuffer exactly once after
  // its text is taken.
  EXPECT_EQ(state.freeBufferCalls, 1);
}

TEST_F(NoUserRequestTest, XmlCommFailureIsPassedOn) {
  QvSdkDoubleScript script;
  script.xmlCommResult = -5;
  script.message = "frequency exceeded";
  control_.Script(script);
  // The script has no reply, so XmlComm hands out no buffer and the caller's reply must keep its
  // old value.
  QVString reply = "untouched";
  QVString error;
  EXPECT_EQ(handler_.Request("<request/>", reply, error), -5);
  EXPECT_EQ(reply, "untouched");
  EXPECT_EQ(error, "frequency exceeded");
  EXPECT_EQ(control_.State().freeBufferNullCalls, 1);  // FreeBuffer is called all the same
}

TEST_F(NoUserRequestTest, SuccessWithoutAReplyIsAFailureWithAText) {
  // Two ways to have no answer although XmlComm returns 0: with -1 the script keeps its null reply
  // and no buffer comes out; with 0 a real buffer comes out whose reported length is 0.
  for (int32_t length : {-1, 0}) {
    QvSdkDoubleScript script;
    if (length == 0) {
      script.reply = "<ignored/>";
      script.replyLength = 0;
    }
    control_.Script(script);
    QVString reply = "untouched";
    QVString error;
    EXPECT_EQ(handler_.Request("<request/>", reply, error), -9);
    EXPECT_EQ(reply, "untouched");
    EXPECT_EQ(error, "SDKM242 QVSDK returned no answer");
  }
  // One call for each pass, the first with a null buffer and the second with the unused reply,
  // which would leak otherwise.
  EXPECT_EQ(control_.State().freeBufferCalls, 2);
}

TEST(NoUserRequestRetryTest, MissingLibraryAnswersMinus9UntilItArrives) {
  manager_test::ManagerEnvironment env;
  HandleNoUserRequest handler("QVSDK");
  QVString reply;
  QVString error;
  EXPECT_EQ(handler.Request("<request/>", reply, error), -9);
  EXPECT_EQ(error, "SDKM000 Load QVSDK.dll failed!");
  // The handler stays the same object, so a failed load must not be remembered: the next request
  // has to try again.
  env.installation().Install(kDouble);
  // Made only now because its constructor binds to the library at once.
  DoubleControl control;
  QvSdkDoubleScript script;
  script.reply = "<late answer/>";
  control.Script(script);
  EXPECT_EQ(handler.Request("<request/>", reply, error), 0);
  EXPECT_EQ(reply, "<late answer/>");
}

TEST_F(NoUserRequestTest, VerifySignatureIsServedWithoutALoggedInUser) {
  QvSdkDoubleScript script;
  const std::string answer =
      "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>VerifySignature</FUNNAM>"
      "<RETCOD>0</RETCOD></INFO></ZRTSDKPGK>";
  script.reply = answer.c_str();
  control_.Script(script);
  manager::RequestProcessorParts parts;
  parts.noUser = &handler_;  // no sessions at all: nobody is logged in
  parts.checkClient = [](const QVString&) { return true; };
  manager::ProcessRequest processor(parts);
  const std::string request =
      "<?xml version=\"1.0\" encoding=\"GBK\"?><ZRTSDKPGK><INFO><FUNNAM>VerifySignature</FUNNAM>"
      "<DATTYP>2</DATTYP></INFO><SUMMARY><SIGNATURE>abc</SIGNATURE></SUMMARY></ZRTSDKPGK>";
  EXPECT_EQ(processor.HandleRequest(request, "127.0.0.1", true), answer);
  // The module saw the packet byte for byte; it is shorter than lastRequest, which would cut a
  // longer one.
  EXPECT_EQ(control_.State().lastRequest, request);
}

}  // namespace
