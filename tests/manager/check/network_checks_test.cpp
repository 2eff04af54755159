// The network stage: choosing the servers, ping and route, the five test-page requests, the
// download speed and the gateways' full-size packets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_test_support.h"

namespace {

using check_test::kCrLf;
using Lines = std::vector<std::string>;

const std::string kColon = "\xA3\xBA";
const std::string kSeparator = std::string(73, '-') + kCrLf;
const std::string kTrace = "traceroute -m 15 -w 0.2 ";

QVProperty Host(const std::string& name, const std::string& host) {
  QVProperty record;
  record["name"] = name;
  record["host"] = host;
  return record;
}

QVPropertyVector Hosts(std::initializer_list<QVProperty> records) {
  QVPropertyVector list;
  for (const QVProperty& record : records) list.push_back(record);
  return list;
}

std::string TestUrl(const std::string& scheme, const std::string& address) {
  return scheme + address + "/QV4Servlet/QVServer?isTest=true";
}

class NetworkChecksTest : public check_test::CheckFixture {
 protected:
  QVStringVector Servers(std::initializer_list<const char*> entries) {
    QVStringVector list;
    for (const char* entry : entries) list.push_back(entry);
    return list;
  }
};

TEST_F(NetworkChecksTest, ServersChosenFromTheSettings) {
  services_->hostRecords = Hosts({Host("b", "10.0.0.2:443"), Host("a", "10.0.0.1:80"),
                                  Host("b", "10.0.0.3:443"), Host("c", "  ")});
  const struct {
    const char* name;
    bool loggedIn;
    const char* selected;
    std::string text;
    std::vector<std::string> list;
  } kCases[] = {
      {"nobody logged in: every server by name",
       false,
       "a",
       std::string("SDKM125") + kCrLf + kCrLf + "SDKM127" + kCrLf + "a=10.0.0.1:80" + kCrLf +
           "b=10.0.0.3:443" + kCrLf + "c=  " + kCrLf,
       {"10.0.0.1:80", "10.0.0.3:443", "  "}},
      {"the selected server",
       true,
       "a",
       std::string("SDKM124") + kCrLf + kCrLf + "SDKM126a=10.0.0.1:80" + kCrLf,
       {"10.0.0.1:80"}},
      {"blank selection: the first record's server",
       true,
       "  ",
       std::string("SDKM124") + kCrLf + kCrLf + "SDKM126b=10.0.0.3:443" + kCrLf,
       {"10.0.0.3:443"}},
      {"unknown selection",
       true,
       "zzz",
       std::string("SDKM124") + kCrLf + kCrLf + "SDKM126b=10.0.0.3:443" + kCrLf,
       {"10.0.0.3:443"}},
      {"selection with a blank server",
       true,
       "c",
       std::string("SDKM124") + kCrLf + kCrLf + "SDKM126b=10.0.0.3:443" + kCrLf,
       {"10.0.0.3:443"}},
  };
  for (const auto& c : kCases) {
    services_->loggedIn = c.loggedIn;
    services_->connect["SelectedName"] = c.selected;
    QVStringVector list;
    check_->CollectServers(list);
    EXPECT_EQ(Reports(), Lines{c.text}) << c.name;
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), c.list) << c.name;
  }
}

TEST_F(NetworkChecksTest, NoServerInTheSettingsWhileLoggedInTestsNothing) {
  services_->loggedIn = true;
  QVStringVector list;
  check_->CollectServers(list);
  EXPECT_TRUE(list.empty());
  EXPECT_EQ(Reports(), Lines{std::string("SDKM124") + kCrLf + kCrLf + "SDKM126" + kCrLf});
  check_->Terminate();
  services_->hostRecords = Hosts({Host("a", "10.0.0.1:80")});
  check_->CollectServers(list);
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(Reports().empty());
}

TEST_F(NetworkChecksTest, PingKeepsAnsweringServersAndTracesTheOthers) {
  services_->programs["ping -c 4 -W 4 a.example"] = {true, "4 received, 0% packet loss\n"};
  services_->programs["ping -c 4 -W 4 b.example"] = {true, "0 received, 100% packet loss\n"};
  services_->programs[kTrace + "b.example"] = {true, " 1  gw\n"};
  services_->programs["ping -c 4 -W 4 c.example"] = {false, ""};
  QVStringVector list = Servers({"a.example:443", "b.example:80", "c.example:8080", "-f:80"});
  EXPECT_TRUE(check_->PingServers(list));
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()),
            std::vector<std::string>{"a.example:443"});
  EXPECT_EQ(Reports(), (Lines{"ping -c 4 -W 4 a.example", "4 received, 0% packet loss\n",
                              "ping -c 4 -W 4 b.example", "!0 received, 100% packet loss\n",
                              kTrace + "b.example", "! 1  gw\n", "ping -c 4 -W 4 c.example",
                              "SDKM271  ;ping", "!SDKM277  ;c.example:8080Connection refused",
                              kTrace + "c.example", "!", "ping -c 4 -W 4 -f", "SDKM271  ;ping"}));
  // The refused operand never reached a program nor a connection.
  EXPECT_EQ(services_->Commands().size(), 5u);
  EXPECT_EQ(services_->Connections(), Lines{"c.example:8080"});
}

TEST_F(NetworkChecksTest, WithoutAPingProgramAConnectionToTheServersPortDecides) {
  services_->commandHook = [](const probes::CommandLine& command, std::string&,
                              const probes::CancelCheck&) { return command.front() != "ping"; };
  services_->connectable = {"a.example:8080", "c.example:443"};
  QVStringVector list = Servers({"a.example:8080", "b.example:443", "c.example"});
  EXPECT_TRUE(check_->PingServers(list));
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()),
            (std::vector<std::string>{"a.example:8080", "c.example"}));
  EXPECT_EQ(Reports(),
            (Lines{"ping -c 4 -W 4 a.example", "SDKM271  ;ping", "SDKM276  ;a.example:8080",
                   "ping -c 4 -W 4 b.example", "SDKM271  ;ping",
                   "!SDKM277  ;b.example:443Connection refused", kTrace + "b.example", "!",
                   "ping -c 4 -W 4 c.example", "SDKM271  ;ping", "SDKM276  ;c.example:443"}));
}

TEST_F(NetworkChecksTest, PingStopsWhenTheThreadEnds) {
  services_->commandHook = [this](const probes::CommandLine&, std::string& output,
                                  const probes::CancelCheck&) {
    output = "100% packet loss";
    check_->Terminate();
    return true;
  };
  QVStringVector list = Servers({"a.example:443", "b.example:443"});
  EXPECT_FALSE(check_->PingServers(list));
  EXPECT_EQ(services_->Commands(), Lines{"ping -c 4 -W 4 a.example"});
}

TEST_F(NetworkChecksTest, ServerListAddressAnswerIsReported) {
  const std::string url = "https://bank.example/QuayView/QVHOSTS2.TXT";
  const struct {
    const char* name;
    HostListAddress address;
    std::vector<std::pair<bool, std::string>> answers;
    std::string line;
    size_t requests;
  } kCases[] = {
      {"answered", {url, ""}, {{true, "list"}}, "SDKM118", 1},
      {"failed", {url, ""}, {{false, "timed out"}}, "SDKM119timed out", 1},
      {"refused before asking",
       {"http://x/L", "SDKM302  ;http://x/L"},
       {},
       "SDKM119SDKM302  ;http://x/L",
       0},
  };
  for (const auto& c : kCases) {
    auto services = std::make_unique<FakeCheckServices>();
    FakeCheckServices& fake = *services;
    fake.proxy = "NONEPROXY";
    fake.serverList = c.address;
    fake.answers[url] = c.answers;
    QVSdkSystemCheck check(std::move(services));
    check.DirectReportsTo(&window_);
    EXPECT_TRUE(check.TestServers({}));
    EXPECT_EQ(Reports(), Lines{c.line + kCrLf}) << c.name;
    EXPECT_EQ(fake.Requests(), Lines(c.requests, url + " via NONEPROXY")) << c.name;
  }
}

TEST_F(NetworkChecksTest, FiveEqualTestRepliesPassOnTheServersPortOverTheSchemeOfIt) {
  const std::string reply = "ClientIp=1.2.3.4,ServerNo=7";
  services_->answers[TestUrl("https://", "a.example")] = {{true, reply}};
  services_->answers[TestUrl("http://", "b.example:8080")] = {{true, reply}};
  services_->answers[TestUrl("http://", "c.example")] = {{true, reply}};
  check_->TestServers(Servers({"a.example:443", "noport", "b.example:8080", "c.example:80"}));
  Lines expected{std::string("SDKM119no answer") + kCrLf};
  for (const std::string address : {"a.example", "b.example", "c.example"}) {
    for (int number = 1; number <= 5; ++number) {
      expected.push_back("SDKM156  ;" + address + kColon + reply + " SDKM157  ;" +
                         std::to_string(number));
    }
    expected.push_back("SDKM123  ;" + address + kCrLf);
  }
  EXPECT_EQ(Reports(), expected);
  EXPECT_EQ(services_->Requests().size(), 16u);
}

TEST_F(NetworkChecksTest, TestRepliesThatFailOrDifferEndTheServersTest) {
  const std::string first = "ClientIp=1.2.3.4,ServerNo=7";
  const struct {
    const char* name;
    std::vector<std::pair<bool, std::string>> answers;
    Lines expected;
    size_t requests;
    size_t traces;
  } kCases[] = {
      {"failed request", {{false, "\r\n timed out \r\n"}}, {"!SDKM120  ;htimed out\r\n"}, 1, 0},
      {"reply without ClientIp", {{true, "hello"}}, {"!SDKM120  ;hhello\r\n"}, 1, 0},
      {"client address changed",
       {{true, first}, {true, "ClientIp=5.6.7.8,ServerNo=7"}},
       {"SDKM156  ;h" + kColon + first + " SDKM157  ;1", "!SDKM121  ;h\r\n"},
       2,
       0},
      {"server number changed",
       {{true, first}, {true, first}, {true, "ClientIp = 1.2.3.4 , ServerNo=8"}},
       {"SDKM156  ;h" + kColon + first + " SDKM157  ;1",
        "SDKM156  ;h" + kColon + first + " SDKM157  ;2", "!SDKM122  ;h\r\n", kTrace + "h",
        "route\n", kTrace + "h", "route\n", kTrace + "h", "route\n"},
       3,
       3},
      {"other difference",
       {{true, first}, {true, first + ",Extra=1"}},
       {"SDKM156  ;h" + kColon + first + " SDKM157  ;1"},
       2,
       0},
  };
  services_->programs[kTrace + "h"] = {true, "route\n"};
  for (const auto& c : kCases) {
    auto services = std::make_unique<FakeCheckServices>();
    FakeCheckServices& fake = *services;
    fake.programs = services_->programs;
    fake.answers[TestUrl("https://", "h")] = c.answers;
    QVSdkSystemCheck check(std::move(services));
    check.DirectReportsTo(&window_);
    EXPECT_TRUE(check.TestServers(Servers({"h:443"})));
    Lines lines = Reports();
    lines.erase(lines.begin());  // the server list's line
    EXPECT_EQ(lines, c.expected) << c.name;
    EXPECT_EQ(fake.Requests().size(), c.requests + 1) << c.name;
    EXPECT_EQ(fake.Commands().size(), c.traces) << c.name;
  }
}

TEST_F(NetworkChecksTest, DownloadSpeedOfEachServer) {
  const std::string path = "/QuayView/Quayview/bus/quayview_speed_test.test";
  services_->answers["a.example:443"] = {{true, "ok"}};
  services_->answers["b.example:8080"] = {{true, "ok"}};
  services_->answers["c.example"] = {{true, "ok"}};
  services_->answers["d.example:80"] = {{false, " refused\r\n"}};
  services_->answers["e.example:14430"] = {{true, "ok"}};
  services_->speeds["https://a.example" + path] = "12.58KB/S";
  services_->speeds["http://b.example:8080" + path] = "128KB/S";
  services_->speeds["https://c.example" + path] = "";
  // "443" inside another port is plain HTTP.
  services_->speeds["http://e.example:14430" + path] = "1KB/S";
  EXPECT_TRUE(check_->TestDownloadSpeed(Servers(
      {"a.example:443", "b.example:8080", "c.example", "d.example:80", "e.example:14430"})));
  EXPECT_EQ(Reports(),
            (Lines{"SDKM161a.example:443SDKM16212.58KB/S", "SDKM161b.example:8080SDKM162128KB/S",
                   "SDKM161c.exampleSDKM162", "!SDKM160d.example:80" + kColon + " refused",
                   "SDKM161e.example:14430SDKM1621KB/S"}));
  check_->Terminate();
  EXPECT_FALSE(check_->TestDownloadSpeed(Servers({"a.example:443"})));
}

TEST_F(NetworkChecksTest, FullSizePacketsToEachGateway) {
  services_->gatewaysReadable = false;
  EXPECT_TRUE(check_->TestMtu());
  EXPECT_EQ(Reports(), Lines{"SDKM155"});
  services_->gatewaysReadable = true;
  EXPECT_TRUE(check_->TestMtu());
  EXPECT_EQ(Reports(), Lines{"SDKM117"});
  services_->gateways = {" 192.168.0.1 ", "0.0.0.0", "  ", "10.0.0.1"};
  services_->programs["ping -c 4 -W 4 -M do -s 1472 192.168.0.1"] = {true, "ok\n"};
  EXPECT_TRUE(check_->TestMtu());
  EXPECT_EQ(Reports(), (Lines{"ping -c 4 -W 4 -M do -s 1472 192.168.0.1", "ok\n",
                              "ping -c 4 -W 4 -M do -s 1472 10.0.0.1", ""}));
}

TEST_F(NetworkChecksTest, StagesInOrderAndOnlyAnsweringServersGoOn) {
  services_->hostRecords = Hosts({Host("a", "a.example:443"), Host("b", "b.example:443")});
  services_->programs["ping -c 4 -W 4 b.example"] = {true, "100% packet loss"};
  check_->CheckNetwork();
  const Lines lines = Reports();
  Lines stageLines;
  for (const std::string& line : lines) {
    if (line.size() == 7 && line.rfind("SDKM1", 0) == 0) stageLines.push_back(line);
  }
  EXPECT_EQ(stageLines, (Lines{"SDKM128", "SDKM129", "SDKM130", "SDKM131", "SDKM134", "SDKM135",
                               "SDKM132", "SDKM117", "SDKM133"}));
  // b.example failed the ping: no test page and no speed test for it.
  for (const std::string& request : services_->Requests())
    EXPECT_EQ(request.find("b.example"), std::string::npos) << request;
  EXPECT_EQ(lines.back(), kSeparator);
}

TEST_F(NetworkChecksTest, TerminatedThreadEndsTheStagesAfterThePing) {
  services_->hostRecords = Hosts({Host("a", "a.example:443"), Host("b", "b.example:443")});
  services_->commandHook = [this](const probes::CommandLine&, std::string&,
                                  const probes::CancelCheck&) {
    check_->Terminate();
    return true;
  };
  check_->CheckNetwork();
  const Lines lines = Reports();
  EXPECT_EQ(lines[lines.size() - 2], "SDKM129");
  EXPECT_TRUE(services_->Requests().empty());
}

}  // namespace
