/*
 * Pins the exact text of a statistics upload, the head of its request and the test for a
 * confirming reply. The functions take all their input as arguments, so no thread or environment
 * is needed. The statistics text opens with the common values and then lists each user with the
 * counters first and the failures after them.
 */
#include "manager/monitoring/stats/statistics_text.h"

#include <gtest/gtest.h>

#include "framework/types/base64.h"

namespace {

UploadCommonValues Common() {
  UploadCommonValues common;
  common.version = "1.0";
  common.os_text = "W";
  common.trace_text = "";
  common.current_time = 1700000000;
  return common;
}

TEST(StatisticsTextTest, OneUserWithAFailureAndACongestedQueue) {
  QVSdkInfo u1;
  u1.ReqCnt = 3;
  u1.ReqFail = 1;
  u1.ReqByte = 900;
  u1.QueueBusy = "09:15:02 ,";
  u1.Failures["F+E"] = 1;
  // Each user's part begins with a comma, and the common values end with one, which gives the
  // double comma.
  EXPECT_EQ(
      BuildStatisticsText({{"u1", u1}}, Common()),
      R"({"Ver":"1.0","OS":"W","TraceLog":"","CurrTime":"1700000000",,"u1":[{"ReqCnt":"3",)"
      R"("ReqFail":"1","ReqByte":"900","QueueBusy":"09:15:02 ,","QueueFull":"","F+E":"1"}]})");
}

TEST(StatisticsTextTest, UsersAndFailuresInByteOrderValuesUnescapedAndBytesUnsigned) {
  QVSdkInfo b;
  // Above 2,147,483,647, so printing the count as a signed 32-bit number would make it negative.
  b.ReqByte = 3'000'000'000u;
  b.Failures["Z+\"q\""] = 2;
  b.Failures["A+x\\y"] = 1;
  QVSdkInfo a;
  UploadCommonValues common = Common();
  common.trace_text = "A=B,100 ;";
  // "B" comes before "b" because capitals have the smaller byte values, although "b" is passed
  // first.
  EXPECT_EQ(BuildStatisticsText({{"b", b}, {"B", a}}, common),
            R"({"Ver":"1.0","OS":"W","TraceLog":"A=B,100 ;","CurrTime":"1700000000",)"
            R"(,"B":[{"ReqCnt":"0","ReqFail":"0","ReqByte":"0","QueueBusy":"","QueueFull":""}])"
            R"(,"b":[{"ReqCnt":"0","ReqFail":"0","ReqByte":"3000000000","QueueBusy":"",)"
            R"("QueueFull":"","A+x\y":"1","Z+"q"":"2"}]})");
}

TEST(StatisticsTextTest, TheRequestHeadKeepsItsParameterOrderAndNothingIsEncoded) {
  EXPECT_EQ(BuildUploadRequestHead("100", "0A1B2C3D4E5F"),
            "Cmd=2308&PRDINF=QVDCFUPD&MACADR=0A1B2C3D4E5F&DATTYP=SDK1.10&USRGRO=100&PKGDAT=");
  // An empty address still leaves its parameter name in place.
  EXPECT_EQ(BuildUploadRequestHead("a&b", ""),
            "Cmd=2308&PRDINF=QVDCFUPD&MACADR=&DATTYP=SDK1.10&USRGRO=a&b&PKGDAT=");
}

TEST(StatisticsTextTest, OnlyABase64ReplyHoldingTheMarkConfirms) {
  struct Case {
    std::string reply;
    bool confirmed;
  };
  // The mark may stand inside a longer decoded text, but the same mark sent without encoding does
  // not count.
  const Case cases[] = {
      {Base64::Encode("<RET>SUC0000</RET>"), true},
      {Base64::Encode("SUC0000"), true},
      {"SUC0000", false},
      {Base64::Encode("ERR0001"), false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsUploadConfirmed(c.reply), c.confirmed) << c.reply;
}

}  // namespace
