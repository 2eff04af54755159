// DownImgByNtf against the QVCom double: the list sent as QVIMGLST, one QVDLDIMG per image not
// marked "N", the list and data records answered with their numbers, and the refusals.
#include <gtest/gtest.h>

#include <string>

#include "documents_fixture.h"
#include "framework/config/t_ini_plus.h"
#include "sdk/business/documents/down_by_ntf_mgr.h"

namespace {

using namespace documents_test;

// Fixture for image downloads. List and Data build the bank's replies, Run goes through Execute,
// and SentHost parses a recorded request as a TIniPlus so that its records can be compared field
// by field.
class ImageDownloadTest : public DocumentsFixture {
 protected:
  TIniPlus SentHost(size_t i) const {
    TIniPlus packet;
    packet.LoadStream(com_.Requests(kComm).at(i).text, false);
    return packet;
  }

  static std::string List(const std::vector<std::string>& records) {
    std::string text = "[QVIMGLSTY]\r\n";
    for (const std::string& record : records) text += record + "\r\n";
    return text;
  }
  static std::string Data(int n, const std::string& tag) {
    std::string text = "[QVIMGDTAY]\r\n";
    for (int i = 0; i < n; ++i) {
      // IMGNBR=HOST and SEQNBR=77 are decoys: the answer must carry the list's image number and
      // its own count instead.
      text += "IMGDTA=" + tag + std::to_string(i) + " ;IMGNBR=HOST ;SEQNBR=77\r\n";
    }
    return text;
  }

  int Run(const QVIniPlus& request) {
    return manager_.Execute("DownImgByNtf", request, response_, error_);
  }
  const QVIniPlus request_ =
      Packet({{"QVIMGLSTX", {Rec("BGNDAT=20260101")}}, {"INFO", {Rec("FUNNAM=DownImgByNtf")}}});
  DownByNtfMgr manager_;
};

TEST_F(ImageDownloadTest, ImagesNotMarkedNAreFetchedAndNumberedPerImage) {
  // Just the exact "N" skips an image: lower-case "n" and a missing flag are both fetched. The
  // last record has no IMGNBR and is asked for with an empty one.
  com_.On(kComm, "QVIMGLST")
      .Reply(List({"IMGNBR=I1 ;HISFLG=H ;VIWFLG=Y", "IMGNBR=I2 ;VIWFLG=N",
                   "IMGNBR=I3 ;VIWFLG=n ;HISFLG=Q", "HISFLG=Z"}));
  // One reply for each fetched image, in list order, with three, no and two data records.
  com_.On(kComm, "QVDLDIMG").Reply(Data(3, "a")).Reply(Data(0, "")).Reply(Data(2, "c"));
  error_ = "kept";
  ASSERT_EQ(Run(request_), 0);
  EXPECT_EQ(error_, "kept");
  ASSERT_EQ(Codes(), (std::vector<std::string>{"QVIMGLST", "QVDLDIMG", "QVDLDIMG", "QVDLDIMG"}));
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(Mode(i), 2008);
  TIniPlus list = SentHost(0);
  EXPECT_EQ(list.GetField("QVIMGLSTX", "BGNDAT", 0), "20260101");
  EXPECT_EQ(list.GetField("INFO", "FUNNAM", 0), "DownImgByNtf");
  TIniPlus first = SentHost(1);
  EXPECT_EQ(first.ListSectionName(), std::vector<std::string>{"QVDLDIMGX"});
  EXPECT_EQ(first["QVDLDIMGX"].at(0), (TIniPlus::Record{{"IMGNBR", "I1"}, {"HISFLG", "H"}}));
  // I2 caused no call, so the third request belongs to I3.
  EXPECT_EQ(SentHost(2).GetField("QVDLDIMGX", "HISFLG", 0), "Q");
  EXPECT_EQ(SentHost(3)["QVDLDIMGX"].at(0), (TIniPlus::Record{{"IMGNBR", ""}, {"HISFLG", "Z"}}));

  ASSERT_EQ(response_.GetSectionSize("SDKNTIMG1Y"), 3);
  EXPECT_EQ(response_.GetProperty("SDKNTIMG1Y", 0), Rec("IMGNBR=I1 ;HISFLG=H ;VIWFLG=Y"));
  EXPECT_EQ(response_.GetProperty("SDKNTIMG1Y", 1), Rec("IMGNBR=I3 ;VIWFLG=n ;HISFLG=Q"));
  // 3 + 0 + 2 records. SEQNBR restarts at 1 for each image, and I3, whose reply held no data,
  // appears in the list section but not here.
  ASSERT_EQ(response_.GetSectionSize("SDKNTIMG2Y"), 5);
  const char* expected[][3] = {
      {"I1", "1", "a0"}, {"I1", "2", "a1"}, {"I1", "3", "a2"}, {"", "1", "c0"}, {"", "2", "c1"}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(response_.GetProperty("SDKNTIMG2Y", i),
              Rec(std::string("IMGNBR=") + expected[i][0] + " ;SEQNBR=" + expected[i][1] +
                  " ;IMGDTA=" + expected[i][2]));
  }
}

TEST_F(ImageDownloadTest, AllImagesMarkedNGiveEmptySectionsAndAnEmptyListLeavesTheResponse) {
  // The first reply serves Run, the second the direct call below. A list whose images are all
  // marked gives two empty sections; a reply without QVIMGLSTY adds no section at all. Both return
  // 0.
  com_.On(kComm, "QVIMGLST").Reply(List({"IMGNBR=I1 ;VIWFLG=N"})).Reply("[OTHER]\r\nA=1\r\n");
  ASSERT_EQ(Run(request_), 0);
  EXPECT_EQ(Codes(), std::vector<std::string>{"QVIMGLST"});
  EXPECT_TRUE(response_.IsSectionExist("SDKNTIMG1Y"));
  EXPECT_EQ(response_.GetSectionSize("SDKNTIMG1Y"), 0);
  EXPECT_EQ(response_.GetSectionSize("SDKNTIMG2Y"), 0);

  QVIniPlus response = Packet({{"KEPT", {Rec("A=1")}}});
  ASSERT_EQ(manager_.DownImgByNtf(request_, response, error_), 0);
  EXPECT_EQ(response.GetSectionNames().size(), 1u);
}

TEST_F(ImageDownloadTest, RefusalsAndFailuresLeaveTheResponseUntouched) {
  // A section without records is refused just like a missing one, before anything is sent.
  EXPECT_EQ(Run(Packet({{"QVIMGLSTX", {}}})), -3);
  EXPECT_EQ(error_, "there is a lack of interface QVIMGLSTX!");
  EXPECT_EQ(Run(Packet({{"OTHER", {Rec("A=1")}}})), -3);
  EXPECT_TRUE(com_.Requests(kComm).empty());

  com_.On(kComm, "QVIMGLST").Fail("list down");
  EXPECT_EQ(Run(request_), -1);
  EXPECT_EQ(error_, "list down");

  // The first image arrives and the second fails, so an empty response at the end shows that
  // results are not handed over image by image.
  com_.On(kComm, "QVIMGLST").Reply(List({"IMGNBR=I1", "IMGNBR=I2"}));
  com_.On(kComm, "QVDLDIMG").Reply(Data(1, "a")).Fail("image down");
  EXPECT_EQ(Run(request_), -1);
  EXPECT_EQ(error_, "image down");
  EXPECT_TRUE(response_.empty());
}

}  // namespace
