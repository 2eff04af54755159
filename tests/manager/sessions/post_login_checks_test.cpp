/*
 * Checks what a session asks the bank right after its login, a plug-in check and a notice check,
 * and how the replies become the login's outcome and the posted messages. Script installs a
 * handler that picks the reply by the FUNNAM in the request; LogIn then runs the login against it,
 * and the tests read the login property, the posts and the recorded requests. The last test sends
 * a request of its own through the session map, by login name.
 */
#include <gtest/gtest.h>

#include "manager/core/sessions/send_session_request.h"
#include "support/session_fixture.h"

namespace {

// The bank's answers to the post-login checks, by FUNNAM in the request.
struct BankScript {
  std::string plugin_sections;  // the DCPLGCHKZ part of the DCPLGCHK answer
  std::string plugin_retcod = "0";
  std::string notice_sections;
};

class PostLoginChecksTest : public SessionFixture {
 protected:
  void Script(const BankScript& script) {
    // The script is captured by value because callers pass temporaries and the handler outlives
    // this call. The "no" is the reply's error text, which reappears in "Request failed.no".
    sdk_.SetXmlComm([script](const std::string& request, std::string& reply, std::string&) {
      if (request.find("<FUNNAM>DCPLGCHK</FUNNAM>") != std::string::npos) {
        reply = ReplyPacket("DCPLGCHK", script.plugin_retcod, script.plugin_sections, "no");
      } else if (request.find("<FUNNAM>DCNTCCHK</FUNNAM>") != std::string::npos) {
        reply = ReplyPacket("DCNTCCHK", "0", script.notice_sections);
      } else {
        // Anything else the session sends gets a plain success, so that only the scripted replies
        // decide the outcome.
        reply = ReplyPacket("F", "0");
      }
      return 0;
    });
  }
  SessionContext WithPlugin() {
    SessionContext context = Context();
    // The notice test logs in without this identity and succeeds although its script has no
    // DCPLGCHKZ section; with the identity, a missing section fails the login.
    context.plugin = [] { return std::optional<PluginIdentity>(PluginIdentity{"Conv", "1.2"}); };
    return context;
  }
};

TEST_F(PostLoginChecksTest, ThePluginVerdictDecidesTheLogin) {
  struct Case {
    std::string sections;
    std::string retcod;
    bool logged_in;
    std::string remark;  // the 1127 text, or the login's failure text part
  };
  // The verdict's case matters: "A" passes silently, "U" passes with a remark, "a" refuses. A
  // missing CHKRET leaves its place in the text empty, hence the three colons before "none".
  const Case cases[] = {
      {"<DCPLGCHKZ><CHKRET>A</CHKRET><RETDSP>fine</RETDSP></DCPLGCHKZ>", "0", true, ""},
      {"<DCPLGCHKZ><CHKRET>U</CHKRET><RETDSP>old</RETDSP></DCPLGCHKZ>", "0", true,
       "CheckPlugin::U:old"},
      {"<DCPLGCHKZ><CHKRET>a</CHKRET><RETDSP>bad</RETDSP></DCPLGCHKZ>", "0", false,
       "CheckPlugin::a:bad"},
      {"<DCPLGCHKZ><RETDSP>none</RETDSP></DCPLGCHKZ>", "0", false, "CheckPlugin:::none"},
      {"", "0", false, "CheckPlugin::There is no return section:DCPLGCHKZ."},
      {"", "-3", false, "CheckPlugin::Request failed.no"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sections + " " + c.retcod);
    Script({c.sections, c.retcod, ""});
    auto session = LogIn(WithPlugin());
    EXPECT_EQ(session->IsLoggedIn(), c.logged_in);
    if (c.logged_in && !c.remark.empty()) {
      EXPECT_EQ(WaitForPost(kSessionPluginRemark, 0).text, c.remark);
    } else if (!c.logged_in) {
      EXPECT_NE(session->GetLoginProperty().GetValue("ERRMSG").find(c.remark), std::string::npos)
          << session->GetLoginProperty().GetValue("ERRMSG");
    }
    for (const auto& request : sdk_.Requests()) {
      if (request.find("DCPLGCHK") != std::string::npos) {
        EXPECT_NE(request.find("<PLUGID>Conv</PLUGID>"), std::string::npos);
        EXPECT_NE(request.find("<PLUGVR>1.2</PLUGVR>"), std::string::npos);
        EXPECT_NE(request.find("<LGNNAM>ann</LGNNAM>"), std::string::npos);
      }
    }
    // Ends this case's session and takes its login state post, so that the next case starts
    // without the user in the map or an old post waiting.
    map_.RemoveAll();
    session->Stop();
    WaitForPost(kSessionLoginState, 0);
  }
}

TEST_F(PostLoginChecksTest, ABankNoticeIsPostedAfterTheLoginState) {
  Script({"", "0",
          "<QVMNNINFY><MSGDAT>first</MSGDAT></QVMNNINFY><QVMNNINFY><MSGDAT>second</MSGDAT>"
          "</QVMNNINFY>"});
  auto session = LogIn();
  ASSERT_TRUE(session->IsLoggedIn());
  // "尊敬的客户:" in code page 936, then the first notice only.
  EXPECT_EQ(WaitForPost(kSessionNotice).text, "\xD7\xF0\xBE\xB4\xB5\xC4\xBF\xCD\xBB\xA7:first");
}

TEST_F(PostLoginChecksTest, SendSessionRequestTakesTheUsersRoad) {
  Script({});
  sdk_.SetXmlComm([](const std::string& request, std::string& reply, std::string&) {
    // "00" is zero as a number but still counts as a refusal: RETCOD is compared as text. The
    // login's own requests pass through this handler too and get the success reply.
    reply = request.find("<X>refuse</X>") != std::string::npos
                ? ReplyPacket("Q", "00", "", "refused")
                : ReplyPacket("Q", "0", "<OUTZ><V>1</V></OUTZ>");
    return 0;
  });
  auto session = LogIn();
  QVIniPlus request, reply;
  QVString error;
  // No session is in the map under "bob". The return value is 0 for failure and 1 for success, the
  // reverse of what SubmitRequest gives.
  EXPECT_EQ(SendSessionRequest(map_, "bob", "Q", request, reply, error), 0);
  EXPECT_EQ(error, "SDKM013: SDKM013");

  // The INFO section is the session's to fill: the caller's EXTRA is dropped and LGNNAM comes from
  // the logged-in user. The caller's request object itself is changed, as the checks below read it
  // back.
  request.PutField("INFO", "EXTRA", "dropped", 0);
  request.PutField("INX", "X", "go", 0);
  EXPECT_EQ(SendSessionRequest(map_, "ann", "Q", request, reply, error), 1);
  EXPECT_EQ(reply.GetProperty("OUTZ", 0).GetValue("V"), "1");
  EXPECT_EQ(request.GetProperty("INFO", 0).GetValue("EXTRA"), "");
  EXPECT_EQ(request.GetProperty("INFO", 0).GetValue("LGNNAM"), "ann");

  request.PutField("INX", "X", "refuse", 0);
  EXPECT_EQ(SendSessionRequest(map_, "ann", "Q", request, reply, error), 0);
  EXPECT_EQ(error, "refused") << "only RETCOD 0 is success";
}

}  // namespace
