// The request processor over doubles of the sessions, the no-user handler and the conversion
// plug-in: the checks, the routing, the error packets, the counts and the exchange log entries.
#include "manager/core/processing/process_request.h"

#include <gtest/gtest.h>
#include <time.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "framework/types/t_exception.h"
#include "manager/core/binding/no_user_request.h"
#include "manager/core/logs/manager_logs.h"
#include "manager/core/processing/manager_global_var.h"
#include "manager_test_support.h"
#include "qvplatform/literal_text.h"

namespace {

using manager::ProcessRequest;
using manager::RequestValues;

// Sends request packets through one processor whose neighbours are all doubles and compares
// replies, counts and log files with exact texts. A request passes the address check, an optional
// conversion by the plug-in and the packet reader; its function name then leads it to a refusal,
// to the no-user handler or to the session of its login name. Failures on any of these roads come
// back as a packet with ERRMSG and RETCOD. Most tests call the processing step directly, while
// those on the log entries use HandleRequest, which also writes the exchange to the log.
const std::string kGbk = "<?xml version=\"1.0\" encoding=\"GBK\"?>";

// The second part goes after INFO but inside the root element, where the tests place the data that
// a shortened log entry leaves out.
std::string Packet(const std::string& info, const std::string& rest = "") {
  return kGbk + "<ZRTSDKPGK><INFO>" + info + "</INFO>" + rest + "</ZRTSDKPGK>";
}

class FakeSessions : public manager::UserSessions {
 public:
  // Records the call before looking the user up, so a test also sees calls for unknown names. For
  // those it returns false and leaves the result and the answer untouched.
  bool SubmitRequest(const QVString& loginName, const QVString& request,
                     const QVString& functionName, int* result,
                     manager::SessionAnswer* answer) override {
    calls.push_back(loginName + "|" + functionName);
    lastRequest = request;
    const auto found = users.find(loginName);
    if (found == users.end()) return false;
    *result = found->second.first;
    *answer = found->second.second;
    return true;
  }
  // By login name: the result code and the answer that a submitted request gets. The name must
  // match exactly, as the map compares it.
  std::map<std::string, std::pair<int, manager::SessionAnswer>> users;
  std::vector<std::string> calls;
  std::string lastRequest;
};

class FakeNoUser : public manager::NoUserRequestHandler {
 public:
  int Request(const QVString& request, QVString& reply, QVString& error) override {
    requests.push_back(request);
    // The parameters hide the members of the same names, so the scripted texts have to be reached
    // through this.
    reply = this->reply;
    error = this->error;
    return result;
  }
  int result = 0;
  std::string reply;
  std::string error;
  std::vector<std::string> requests;
};

class FakePlugin : public manager::ConversionPlugin {
 public:
  // Ignores the incoming text and returns the prepared packet, so a test can send anything at all.
  // The context is set here and must come back in RespondConversion, where it shows up in the
  // reply.
  QVString RequestConversion(const QVString& request, QVString& context) override {
    context = "ctx";
    if (failRequest) throw TException("plug-in refused the request");
    return converted;
  }
  QVString RespondConversion(const QVString& response, const QVString& context) override {
    if (failResponse) throw TException("plug-in refused the response");
    return "converted(" + context + "):" + response;
  }
  std::string converted;
  bool failRequest = false;
  bool failResponse = false;
};

manager::LogClock::time_point At(int hour, int minute, int second, int millis) {
  struct tm parts {};
  parts.tm_year = 2026 - 1900;
  parts.tm_mon = 2;
  parts.tm_mday = 7;
  parts.tm_hour = hour;
  parts.tm_min = minute;
  parts.tm_sec = second;
  parts.tm_isdst = -1;
  // A time_t from mktime holds whole seconds, so the milliseconds are added afterwards. Month 2 is
  // March, as tm_mon counts from 0.
  return manager::LogClock::from_time_t(mktime(&parts)) + std::chrono::milliseconds(millis);
}

class ProcessRequestTest : public ::testing::Test {
 protected:
  // Wires the processor to the fixture's doubles by address. The processor is the last member and
  // is therefore destroyed first, before anything it points to. The plug-in slot starts empty, so
  // requests go unconverted until a test sets one.
  ProcessRequestTest() : logs_(&encoder_) {
    logs_.SetCommLogOn(true);
    // Two clocks are in use: the log's own clock gives the day in the file names, the processor's
    // clock below gives the times inside the entries.
    logs_.SetClock([] { return At(9, 0, 0, 0); });
    manager::RequestProcessorParts parts;
    parts.sessions = &sessions_;
    parts.noUser = &noUser_;
    parts.plugins = &plugins_;
    parts.logs = &logs_;
    parts.checkClient = [this](const QVString& address) { return address != refused_; };
    // Without a prepared list each reading is nine o'clock; with one, the readings use up the list
    // in order and then fall back to nine o'clock.
    parts.clock = [this] { return clock_.empty() ? At(9, 0, 0, 0) : Next(); };
    processor_ = std::make_unique<ProcessRequest>(parts);
  }

  // Takes the first prepared time off the list. The list must not be empty, which the caller
  // checks.
  manager::LogClock::time_point Next() {
    const auto time = clock_.front();
    clock_.erase(clock_.begin());
    return time;
  }

  std::string Process(const std::string& request, RequestValues* values = nullptr) {
    RequestValues local;
    // Uses a throwaway object when the test does not care about the values collected on the way.
    return processor_->Process(request, "10.0.0.5", false, values != nullptr ? *values : local);
  }

  // A file that does not exist reads as an empty text, so a wrong name shows up as a failed
  // comparison.
  std::string LogFile(const std::string& name) {
    return manager_test::ReadWhole(env_.install() + "Log/2026/" + name);
  }

  manager_test::ManagerEnvironment env_;
  manager_test::PlainEncoder encoder_;
  manager::ManagerLogs logs_;
  FakeSessions sessions_;
  FakeNoUser noUser_;
  manager::ConversionPluginSlot plugins_;
  std::string refused_ = "10.9.9.9";
  std::vector<manager::LogClock::time_point> clock_;
  std::unique_ptr<ProcessRequest> processor_;
};

TEST_F(ProcessRequestTest, RefusedAddressRaisesBothCounts) {
  const int requests = manager::GetRequestCount();
  const int failed = manager::GetFailedRequestCount();
  RequestValues values;
  // The packet itself is well formed, yet the answer echoes neither FUNNAM nor DATTYP: a refused
  // address is answered without them.
  EXPECT_EQ(processor_->Process(Packet("<FUNNAM>A</FUNNAM><DATTYP>2</DATTYP>"), "10.9.9.9", false,
                                values),
            kGbk +
                "<ZRTSDKPGK><INFO><ERRMSG>SDKM035 The client address is not allowed</ERRMSG>"
                "<RETCOD>-1</RETCOD></INFO></ZRTSDKPGK>");
  EXPECT_EQ(manager::GetRequestCount(), requests + 1);
  EXPECT_EQ(manager::GetFailedRequestCount(), failed + 1);
}

// Every request counts once as received and at most once as failed, whatever its road built, so
// that the failed requests never outnumber the received ones.
TEST_F(ProcessRequestTest, EachRequestCountsOnceReceivedAndAtMostOnceFailed) {
  manager::SessionAnswer refusal;
  refusal.reply = "<refused/>";
  refusal.refused = true;
  // Gives one request two grounds for failing, the refused flag and, with the code -4 below, a
  // failed result; it still has to count once.
  manager::SessionAnswer refusedAndFailed = refusal;
  refusedAndFailed.error = "XmlComm failed";
  manager::SessionAnswer success;
  success.reply = "<ok/>";
  sessions_.users["ok"] = {0, success};
  // The result code is 0 here, so the refused flag alone must make the request count as failed.
  sessions_.users["no"] = {0, refusal};
  sessions_.users["bad"] = {-4, refusedAndFailed};
  const struct {
    const char* login;
    bool failResponse;  // the plug-in refuses the response too
    // The expected rise of the failed count. The last case is the hardest: refused flag, code -4
    // and a plug-in that throws on the response, and still 1. In the case before it a successful
    // session call becomes a failure only because the response cannot be converted.
    int failed;
  } cases[] = {
      {"ok", false, 0},    {"no", false, 1}, {"bad", false, 1},
      {"ghost", false, 1}, {"ok", true, 1},  {"bad", true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.login) + (c.failResponse ? " converted" : ""));
    auto plugin = std::make_shared<FakePlugin>();
    plugin->converted = Packet(std::string("<FUNNAM>Pay</FUNNAM><DATTYP>2</DATTYP><LGNNAM>") +
                               c.login + "</LGNNAM>");
    plugin->failResponse = c.failResponse;
    plugins_.Set(plugin);
    // Read anew for each case, since the counts belong to the process and keep growing from case
    // to case.
    const int received = manager::GetRequestCount();
    const int failed = manager::GetFailedRequestCount();
    Process(plugin->converted);
    EXPECT_EQ(manager::GetRequestCount(), received + 1);
    EXPECT_EQ(manager::GetFailedRequestCount(), failed + c.failed);
  }
  plugins_.Set(nullptr);
}

TEST_F(ProcessRequestTest, EmptyTextAndBlankText) {
  EXPECT_NE(Process("").find("<ERRMSG>SDKM037 The request is empty</ERRMSG>"), std::string::npos);
  // A single blank is not empty: the parser refuses it.
  const std::string blank = Process(" ");
  EXPECT_EQ(blank.find("SDKM037"), std::string::npos) << blank;
  EXPECT_NE(blank.find("SDK0037"), std::string::npos) << blank;
}

// Every text the request reader can refuse a packet with reaches the ERP system in words, with
// SDK0180's parameter filled in; nothing of the packet is read, so INFO stays empty.
TEST_F(ProcessRequestTest, ReaderErrorsAnswerWithTheirTexts) {
  const std::string info = "<INFO><FUNNAM>F</FUNNAM><DATTYP>2</DATTYP></INFO>";
  struct Case {
    std::string request;
    std::string error;
  };
  // The closing bracket is left to each case, because the detail stands inside the brackets. The
  // XML parser's own error in the first case comes without this wrapping.
  const std::string malformed = "SDK0036: The request packet is malformed (";
  // Some details of the rows: the encoding name is trimmed and put in capitals before it is
  // reported, and stray text inside INFO gives an empty detail. A FUNNAM of blanks counts as
  // empty, but DATTYP is not trimmed, so " 2" is refused.
  const Case cases[] = {
      {" ", "SDK0037: The request packet is not valid XML:No document element found"},
      {"<?xml version=\"1.0\" encoding=\" iso-8859-1 \"?><ZRTSDKPGK>" + info + "</ZRTSDKPGK>",
       malformed + "SDK0180: Unsupported encoding ISO-8859-1)"},
      {"<zrtsdkpgk>" + info + "</zrtsdkpgk>",
       malformed + "SDK0181: The root element must be ZRTSDKPGK)"},
      {"<ZRTSDKPGK>" + info + "</ZRTSDKPGK>", malformed + "SDK0182: The XML declaration is missing)"},
      {Packet("<FUNNAM>F</FUNNAM><DATTYP>2</DATTYP>text"), malformed + ")"},
      {kGbk + "<ZRTSDKPGK><SUMMARY><A>1</A></SUMMARY></ZRTSDKPGK>",
       malformed + "SDK0184: The INFO section is missing)"},
      {Packet("<FUNNAM>  </FUNNAM><DATTYP>2</DATTYP>"),
       malformed + "SDK0147: The function name FUNNAM is empty)"},
      {Packet("<FUNNAM>F</FUNNAM><DATTYP> 2</DATTYP>"),
       malformed + "SDK0038: DATTYP must be 0, 1 or 2)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Process(c.request), kGbk + "<ZRTSDKPGK><INFO><ERRMSG>" + c.error +
                                      "</ERRMSG><RETCOD>-1</RETCOD></INFO></ZRTSDKPGK>")
        << c.request;
  }
}

TEST_F(ProcessRequestTest, RefusedFunctionsIgnoreCaseAndBlanks) {
  // The names come padded, in capitals and in small letters, so a plain comparison with one
  // spelling would let some of them through.
  for (const char* name : {" xmlcomm ", "LOGIN", "Logout", "setconfig", "FreeBuffer", "tracelog"}) {
    const std::string answer = Process(Packet(std::string("<FUNNAM>") + name +
                                              "</FUNNAM><DATTYP>2</DATTYP>"
                                              "<LGNNAM>u1</LGNNAM>"));
    EXPECT_NE(answer.find("<ERRMSG>SDKM012 "), std::string::npos) << name << answer;
  }
  // The packets name a user, so an empty list shows that the refusal comes before any session is
  // asked.
  EXPECT_TRUE(sessions_.calls.empty());
}

TEST_F(ProcessRequestTest, VerifySignatureIsServedWithoutAUser) {
  noUser_.reply = "<reply/>";
  const std::string request = Packet("<FUNNAM>verifysignature</FUNNAM><DATTYP>2</DATTYP>");
  RequestValues values;
  EXPECT_EQ(Process(request, &values), "<reply/>");
  ASSERT_EQ(noUser_.requests.size(), 1u);
  // The handler receives the whole packet as it was sent, not a text rebuilt from the values read.
  EXPECT_EQ(noUser_.requests[0], request);
  EXPECT_TRUE(sessions_.calls.empty());
  // The missing login name does not shorten the log entry here, because this function needs no
  // user.
  EXPECT_FALSE(values.shortLog);
  EXPECT_TRUE(ProcessRequest::IsNoUserFunction("VERIFYSIGNATURE"));
  // The comparison ignores case but not blanks; a caller has to trim the name first.
  EXPECT_FALSE(ProcessRequest::IsNoUserFunction("VerifySignature "));
}

TEST_F(ProcessRequestTest, NoUserFailureBecomesAnErrorPacketWithItsCode) {
  // The handler's code and text go into RETCOD and ERRMSG, and the fields already read from the
  // request are echoed beside them. The login name u1 in the packet does not send the request to a
  // session: the function name decides first.
  noUser_.result = -9;
  noUser_.error = "SDKM000 Load QVSDK.dll failed!";
  const std::string answer =
      Process(Packet("<FUNNAM>VerifySignature</FUNNAM><DATTYP>2</DATTYP><LGNNAM>u1</LGNNAM>"));
  EXPECT_EQ(answer, kGbk +
                        "<ZRTSDKPGK><INFO><DATTYP>2</DATTYP>"
                        "<ERRMSG>SDKM000 Load QVSDK.dll failed!</ERRMSG>"
                        "<FUNNAM>VerifySignature</FUNNAM><LGNNAM>u1</LGNNAM>"
                        "<RETCOD>-9</RETCOD></INFO></ZRTSDKPGK>");
}

TEST_F(ProcessRequestTest, LoginNameSelectsTheSession) {
  manager::SessionAnswer answer;
  // The text speaks of a failure while the result code is 0, which shows that the processor goes
  // by the code and does not look into the reply.
  answer.reply = "<session reply with RETCOD -5/>";
  answer.waitSeconds = 1;
  // Not a multiple of the seconds above, so the test sees that the two waiting times are passed on
  // separately and neither is worked out from the other.
  answer.waitMilliseconds = 1200;
  answer.user["USRNBR"] = "7";
  sessions_.users["User1"] = {0, answer};
  RequestValues values;
  const std::string request =
      Packet("<FUNNAM> GetAccInfo </FUNNAM><DATTYP>2</DATTYP><LGNNAM> User1 </LGNNAM>");
  // A result of 0 passes the session's reply on unchanged.
  EXPECT_EQ(Process(request, &values), "<session reply with RETCOD -5/>");
  // Both names arrive trimmed, while the packet handed to the session keeps its blanks, as the
  // next check shows.
  EXPECT_EQ(sessions_.calls, std::vector<std::string>{"User1|GetAccInfo"});
  EXPECT_EQ(sessions_.lastRequest, request);
  EXPECT_EQ(values.waitMilliseconds, 1200);
  EXPECT_EQ(values.waitSeconds, 1);
  EXPECT_EQ(values.user.GetValue("USRNBR"), "7");
}

TEST_F(ProcessRequestTest, SessionFailureCarriesItsCodeAndText) {
  manager::SessionAnswer answer;
  answer.error = "host said no";
  sessions_.users["u1"] = {-3, answer};
  // DATTYP 1 changes the root element of the error packet to RESPONSE; the packets with DATTYP 2
  // are answered with ZRTSDKPGK.
  EXPECT_EQ(Process(Packet("<FUNNAM>Pay</FUNNAM><DATTYP>1</DATTYP><LGNNAM>u1</LGNNAM>")),
            kGbk +
                "<RESPONSE><INFO><DATTYP>1</DATTYP><ERRMSG>host said no</ERRMSG>"
                "<FUNNAM>Pay</FUNNAM><LGNNAM>u1</LGNNAM><RETCOD>-3</RETCOD></INFO></RESPONSE>");
  // A failure without a text still answers with an error packet, with a fixed text.
  sessions_.users["u1"] = {-4, manager::SessionAnswer()};
  const std::string silent =
      Process(Packet("<FUNNAM>Pay</FUNNAM><DATTYP>2</DATTYP><LGNNAM>u1</LGNNAM>"));
  EXPECT_NE(silent.find("<ERRMSG>SDKM240 The request could not be processed</ERRMSG>"),
            std::string::npos);
  EXPECT_NE(silent.find("<RETCOD>-4</RETCOD>"), std::string::npos);
}

TEST_F(ProcessRequestTest, MissingLoginFailsShortLogged) {
  RequestValues values;
  EXPECT_NE(Process(Packet("<FUNNAM>Pay</FUNNAM><DATTYP>2</DATTYP>"), &values)
                .find("<ERRMSG>SDKM092 The login name is empty</ERRMSG>"),
            std::string::npos);
  // A request that belongs to no known session is marked for a short log entry, whether its login
  // name is missing, as here, or unknown, as below.
  EXPECT_TRUE(values.shortLog);
  RequestValues other;
  EXPECT_NE(Process(Packet("<FUNNAM>Pay</FUNNAM><DATTYP>2</DATTYP><LGNNAM>nobody</LGNNAM>"), &other)
                .find("<ERRMSG>SDKM013 The user is not logged in</ERRMSG>"),
            std::string::npos);
  EXPECT_TRUE(other.shortLog);
}

TEST_F(ProcessRequestTest, ReceiveAndSendEntriesByteForByte) {
  manager::SessionAnswer answer;
  answer.reply = kGbk + "<ZRTSDKPGK><INFO><RETCOD>0</RETCOD></INFO></ZRTSDKPGK>";
  answer.waitMilliseconds = 35;
  answer.user["USRNBR"] = "0042";
  sessions_.users["u1"] = {0, answer};
  const std::string request =
      Packet("<FUNNAM>Pay</FUNNAM><DATTYP>2</DATTYP><LGNNAM>u1</LGNNAM><LGNPWD>pw</LGNPWD>",
             "<SUMMARY><A>1</A></SUMMARY>");
  // One reading for the receive line and one for the send line. The small millisecond values also
  // test the padding to three digits: 42 is written as 042 and 7 as 007.
  clock_ = {At(9, 5, 1, 42), At(9, 5, 2, 7)};
  EXPECT_EQ(processor_->HandleRequest(request, "10.0.0.5", true), answer.reply);
  // The password is masked in the log only in this form: six stars, although "pw" has two letters,
  // so the length does not show either.
  const std::string masked =
      Packet("<FUNNAM>Pay</FUNNAM><DATTYP>2</DATTYP><LGNNAM>u1</LGNNAM><LGNPWD>******</LGNPWD>",
             "<SUMMARY><A>1</A></SUMMARY>");
  // Cuts after the closing INFO tag, which is 7 characters long. The entry in the request file
  // keeps only this part and the closing root tag; SUMMARY is left out.
  const std::string maskedInfo = masked.substr(0, masked.find("</INFO>") + 7);
  EXPECT_EQ(LogFile("u1(Request)_20260307_1.txt"),
            "receive: ------ 2026-03-07 09:05:01:042  IP: 10.0.0.5\r\n" + maskedInfo +
                "\r\n</ZRTSDKPGK>\r\n\r\n\r\n");
  // The user's own file holds the whole masked packet and the reply. USRNBR comes from the
  // session's answer, which is why the entry in the request file above has none. The colon after
  // it is the full-width one, in code page 936 bytes.
  EXPECT_EQ(LogFile("u1_20260307_1.txt"),
            "receive: ------ 2026-03-07 09:05:01:042  IP: 10.0.0.5 USRNBR" +
                platform::Cp936(u8"：") + "0042\r\n" + masked +
                "\r\n\r\nsend: ------ 2026-03-07 09:05:02:007    waiting time: 35 ms\r\n" +
                answer.reply + "\r\n\r\n\r\n\r\n");
}

// With the exchange log off the exchange is answered and nothing is written, but the log folder
// is still made, as every write of the log does first.
TEST_F(ProcessRequestTest, WithTheLogOffNoEntryIsWrittenButTheLogFolderIsMade) {
  logs_.SetCommLogOn(false);
  // Removed so that the folder found at the end must have been made during the exchange.
  std::filesystem::remove_all(env_.install() + "Log");
  manager::SessionAnswer answer;
  answer.reply = kGbk + "<ZRTSDKPGK><INFO><RETCOD>0</RETCOD></INFO></ZRTSDKPGK>";
  sessions_.users["u1"] = {0, answer};
  EXPECT_EQ(processor_->HandleRequest(
                Packet("<FUNNAM>Pay</FUNNAM><DATTYP>2</DATTYP><LGNNAM>u1</LGNNAM>"), "10.0.0.5",
                true),
            answer.reply);
  EXPECT_TRUE(std::filesystem::is_directory(env_.install() + "Log"));
  EXPECT_FALSE(std::filesystem::exists(env_.install() + "Log/2026"));
}

TEST_F(ProcessRequestTest, ShortLoggedFailureOfAnUnknownUser) {
  const std::string request =
      Packet("<FUNNAM>Pay</FUNNAM><DATTYP>2</DATTYP><LGNNAM>ghost</LGNNAM>", "<DETAIL/>");
  clock_ = {At(9, 0, 0, 0), At(9, 0, 0, 1)};
  const std::string answer = processor_->HandleRequest(request, "10.0.0.5", true);
  // The file is named after the login name in the packet even though no session has that name.
  const std::string log = LogFile("ghost_20260307_1.txt");
  // In the short form the closing root tag follows INFO at once and DETAIL is dropped, so a
  // request for an unknown user leaves little in the log.
  EXPECT_NE(log.find("</INFO>\r\n</ZRTSDKPGK>\r\n\r\nsend:"), std::string::npos) << log;
  EXPECT_EQ(log.find("<DETAIL/>"), std::string::npos) << log;
  EXPECT_NE(log.find(answer), std::string::npos) << log;  // the packet is all INFO anyway
}

TEST_F(ProcessRequestTest, PluginConvertsBothWaysAndIsLoggedTwice) {
  auto plugin = std::make_shared<FakePlugin>();
  plugin->converted = Packet("<FUNNAM>VerifySignature</FUNNAM><DATTYP>2</DATTYP>");
  plugins_.Set(plugin);
  noUser_.reply = "<raw reply/>";
  // Three readings instead of two: a converted exchange writes one more send entry.
  clock_ = {At(9, 0, 0, 0), At(9, 0, 0, 1), At(9, 0, 0, 2)};
  EXPECT_EQ(processor_->HandleRequest("ERP DIALECT", "10.0.0.5", true),
            "converted(ctx):<raw reply/>");
  // The handler sees the converted packet; the client's own text does not get this far.
  EXPECT_EQ(noUser_.requests, std::vector<std::string>{plugin->converted});
  // One receive entry, two send entries: as the client saw it, then as the manager did.
  const std::string log = LogFile("20260307_1.txt");
  EXPECT_EQ(LogFile("(Request)_20260307_1.txt"),
            "receive: ------ 2026-03-07 09:00:00:000  IP: 10.0.0.5\r\nERP DIALECT\r\n\r\n\r\n");
  const size_t first = log.find("ERP DIALECT");
  const size_t second = log.find(plugin->converted);
  ASSERT_NE(first, std::string::npos) << log;
  ASSERT_NE(second, std::string::npos) << log;
  // The client's view of the exchange has to come before the manager's view in the file.
  EXPECT_LT(first, second);
  EXPECT_NE(log.find("converted(ctx):<raw reply/>"), std::string::npos);
  // The line ends around the text matter: the converted reply also contains it, but after a colon,
  // so the bare text would be found even if the second entry were absent.
  EXPECT_NE(log.find("\r\n<raw reply/>\r\n"), std::string::npos);
}

TEST_F(ProcessRequestTest, PluginFailures) {
  auto plugin = std::make_shared<FakePlugin>();
  plugin->failRequest = true;
  plugins_.Set(plugin);
  // The request fails before any packet is read, and the text of the plug-in's exception still
  // reaches the client.
  EXPECT_NE(Process("x").find("plug-in refused the request"), std::string::npos);
  plugin->failRequest = false;
  plugin->failResponse = true;
  // With the request conversion working again a valid packet is needed, so that the handler
  // succeeds and the response conversion is the one step that fails.
  plugin->converted = Packet("<FUNNAM>VerifySignature</FUNNAM><DATTYP>2</DATTYP>");
  const std::string answer = Process("x");
  EXPECT_NE(answer.find("<ERRMSG>plug-in refused the response</ERRMSG>"), std::string::npos);
  // The handler returned 0, so the -9 stems from the failed conversion of the response, which
  // replaces the handler's reply with an error packet.
  EXPECT_NE(answer.find("<RETCOD>-9</RETCOD>"), std::string::npos);
}

}  // namespace
