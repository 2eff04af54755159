// The receipt image renderer: page geometry at 96 pixels per inch, text positions, the carried
// alignment, the choice of font records, the footer, seal and logo, the file names, and one
// image encoded for real as a baseline JPEG.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts_fixture.h"
#include "recording_canvas.h"
#include "sdk/business/accounts/jpeg_receipt_canvas.h"

namespace {

using accounts_test::AccountsFixture;
using accounts_test::Cp936;
using accounts_test::Packet;
using accounts_test::RecordingCanvasFactory;

// The account and the two dates also form the start of each file name, 755001_20240101-20240131.
const QVIniPlus kRequest =
    Packet("[CSRRCFDFY0]\r\nEACNBR=755001 ;BEGDAT=20240101 ;ENDDAT=20240131\r\n");

class ReceiptImagesTest : public AccountsFixture {
 protected:
  // Records the drawing calls as text instead of painting. JpegReceiptImageTest has no such member
  // and so gets real image files.
  RecordingCanvasFactory canvas_;
};

TEST_F(ReceiptImagesTest, AnA4ReceiptIsLaidOutInPixels) {
  // At 96 pixels per inch, 210 mm are 793.7 pixels, cut to 793, and 297 mm give 1122, to which 120
  // are added for the footer. POSX is cut to 10 mm first, which makes 37 pixels; 10.9 mm would
  // have made 41. Text lies 15 pixels below its position, and the record of set 2 is skipped.
  const QVIniPlus info = Packet(
      "[@@PRTINF1]\r\nSETID=1 ;PAPERW=210 ;PAPERH=297 ;CHKCOD=C9 ;ISTNBR=I1\r\n"
      "[@@PRTINF3]\r\nSETID=1 ;POSX=10.9 ;POSY=0 ;TEXT=a ;ALIGN=0 ;FNTIDX=0\r\n"
      "SETID=2 ;POSX=1 ;POSY=1 ;TEXT=other set\r\n");
  // Maps an instance number to the sequence that is appended to its file name.
  QVProperty sequences;
  sequences["I1"] = "S7";
  manager_.RenderReceiptImages(kRequest, info, sequences, false);
  const std::vector<std::string> expected = {
      "page 793x1242 WatermarkLogoLight.gif",
      "font 0 []",
      "text 37,15 L a",
      "text 290,1142 L " + Cp936(u8"回单编号：") + "I1",
      "text 515,1142 L " + Cp936(u8"回单验证码：") + "C9",
  };
  // Has to stop the test when it fails, because the lines below read the first eight calls without
  // a further check.
  ASSERT_GE(canvas_.calls.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(canvas_.calls.begin(), canvas_.calls.begin() + 5), expected);
  // The footer is placed from the paper height of 1122, so these lines lie 50, 70 and 100 pixels
  // below it.
  EXPECT_EQ(canvas_.calls[5].substr(0, 14), "text 290,1172 ");
  EXPECT_EQ(canvas_.calls[6].substr(0, 14), "text 330,1192 ");
  EXPECT_EQ(canvas_.calls[7].substr(0, 14), "text 290,1222 ");
  EXPECT_EQ(canvas_.Calls("picture"),
            (std::vector<std::string>{"picture Cachet.gif 50,1112", "picture ZRTLogo.gif 500,20"}));
  EXPECT_EQ(canvas_.Calls("save"),
            (std::vector<std::string>{"save 755001_20240101-20240131_I1_S7.jpg 60"}));
}

TEST_F(ReceiptImagesTest, AlignmentCarriesOverWithinAnImageOnly) {
  // ALIGN=5 is not a known alignment and keeps the current one. The first text is thus
  // left-aligned, the third inherits right from the second, and image B starts at left again.
  const QVIniPlus info = Packet(
      "[@@PRTINF1]\r\nSETID=1 ;ISTNBR=A\r\nSETID=1 ;ISTNBR=B\r\n"
      "[@@PRTINF3]\r\nSETID=1 ;POSX=1 ;POSY=1 ;TEXT=x ;ALIGN=5\r\n"
      "SETID=1 ;POSX=1 ;POSY=1 ;TEXT=y ;ALIGN=1\r\nSETID=1 ;POSX=1 ;POSY=1 ;TEXT=z ;ALIGN=5\r\n");
  manager_.RenderReceiptImages(kRequest, info, QVProperty(), false);
  std::vector<std::string> texts;
  // The prefix "text 3,18 " has 10 characters, so the alignment and the text remain.
  for (const std::string& call : canvas_.Calls("text 3,18")) texts.push_back(call.substr(10));
  EXPECT_EQ(texts, (std::vector<std::string>{"L x", "R y", "R z", "L x", "R y", "R z"}));
  // Both images had no sequence; the second of the same name replaces the first.
  EXPECT_EQ(canvas_.Calls("save"),
            (std::vector<std::string>{"save 755001_20240101-20240131_A.jpg 60",
                                      "save 755001_20240101-20240131_B.jpg 60"}));
}

TEST_F(ReceiptImagesTest, FontsAreChosenAfterTheSetsFirstRecord) {
  // Index 0 means the record after the set's first one, so 0 gives B and 1 gives C. Index 2 runs
  // on into set 2 and gives D. Indexes past the end or below the start fall back to the set's
  // first record, A or D. Sizes come out 3 larger than FONTS, and only a capital Y switches a
  // style on.
  const QVIniPlus info = Packet(
      "[@@PRTINF1]\r\nSETID=1\r\nSETID=2\r\n"
      "[@@PRTINF2]\r\nSETID=1 ;FONTS=10 ;FONTN=A\r\nSETID=1 ;FONTS=11 ;FONTN=B ;FONTPI=Y\r\n"
      "SETID=1 ;FONTS=12 ;FONTN=C ;FONTPU=Y ;FONTPS=Y\r\n"
      "SETID=2 ;FONTS=13 ;FONTN=D ;FONTPI=y\r\n"
      "[@@PRTINF3]\r\nSETID=1 ;FNTIDX=0\r\nSETID=1 ;FNTIDX=1\r\nSETID=1 ;FNTIDX=2\r\n"
      "SETID=1 ;FNTIDX=3\r\nSETID=1 ;FNTIDX=-9\r\nSETID=2 ;FNTIDX=0\r\n");
  manager_.RenderReceiptImages(kRequest, info, QVProperty(), true);
  EXPECT_EQ(canvas_.Calls("font"),
            (std::vector<std::string>{"font 14 i [B]", "font 15 u s [C]", "font 16 [D]",
                                      "font 13 [A]", "font 13 [A]", "font 16 [D]"}));
}

TEST_F(ReceiptImagesTest, AnImageWithoutTextsHasItsFooterInTheDefaultFont) {
  const QVIniPlus info = Packet("[@@PRTINF1]\r\nSETID=3 ;ISTNBR=\r\n");
  QVProperty sequences;
  // An empty instance number is not looked up, so this entry must not show in the file name.
  sequences[""] = "never";
  manager_.RenderReceiptImages(kRequest, info, sequences, false);
  EXPECT_TRUE(canvas_.Calls("font").empty());
  // Missing paper sizes count as 0, which leaves just the 120 pixels of the footer.
  EXPECT_EQ(canvas_.Calls("page"), (std::vector<std::string>{"page 0x120 WatermarkLogoLight.gif"}));
  EXPECT_EQ(canvas_.Calls("save"),
            (std::vector<std::string>{"save 755001_20240101-20240131_.jpg 60"}));
}

TEST_F(ReceiptImagesTest, ANameThatWouldLeaveTheFolderIsRefused) {
  // The instance number becomes part of the file name, so separators in it are refused before
  // anything is saved.
  const QVIniPlus info = Packet("[@@PRTINF1]\r\nSETID=1 ;ISTNBR=../../x\r\n");
  EXPECT_THROW(manager_.RenderReceiptImages(kRequest, info, QVProperty(), false), TException);
  EXPECT_TRUE(canvas_.Calls("save").empty());
}

TEST_F(ReceiptImagesTest, SizesBeyondAnyPageAreHeldAtTheirLimit) {
  const QVIniPlus info = Packet(
      "[@@PRTINF1]\r\nSETID=1 ;PAPERW=1e300 ;PAPERH=-1e300 ;ISTNBR=I1\r\n"
      "[@@PRTINF3]\r\nSETID=1 ;POSX=1e30 ;POSY=-1e30 ;TEXT=t\r\n");
  manager_.RenderReceiptImages(kRequest, info, QVProperty(), false);
  // The paper height is held at -1000000000 before the 120 pixels of the footer are added, hence
  // -999999880.
  EXPECT_EQ(canvas_.Calls("page"),
            (std::vector<std::string>{"page 1000000000x-999999880 WatermarkLogoLight.gif"}));
  EXPECT_EQ(canvas_.Calls("text 1000000000")[0], "text 1000000000,-1000000000 L t");
  // The JPEG canvas refuses a page larger than a JPEG image before it reads anything.
  try {
    // JPEG stores each side in 16 bits, so 65535 is the largest possible. The size is checked
    // first, which is why the background name need not exist.
    JpegReceiptCanvasFactory().CreatePage(70000, 10, "unused");
    ADD_FAILURE() << "a page of 70000 pixels was made";
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage(), "SDK0200  ;70000 ;10");  // the message with width and height
  }
}

// A 1x1 GIF whose one pixel is red, and one whose pixel is transparent.
const std::string kRedGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    35);
// The length is given explicitly because the data contains zero bytes, which would otherwise end
// the string early.
const std::string kClearGif(
    "GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
    "!\xf9\x04\x01\x00\x00\x00\x00"
    ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
    43);

class JpegReceiptImageTest : public AccountsFixture {};

TEST_F(JpegReceiptImageTest, AReceiptIsSavedAsABaselineJpegOfThePageSize) {
  const std::string images = env_.installation().File("Images/");
  std::filesystem::create_directories(images);
  for (const auto& [name, bytes] :
       {std::pair<std::string, std::string>{"WatermarkLogoLight.gif", kRedGif},
        {"Cachet.gif", kClearGif},
        {"ZRTLogo.gif", kRedGif}}) {
    // The temporary stream is closed at the end of the statement, so each picture is complete on
    // disk before the renderer reads it.
    std::ofstream(images + name, std::ios::binary) << bytes;
  }
  // A paper of 50 by 20 mm gives 188 by 75 pixels after cutting the fractions.
  const QVIniPlus info = Packet(
      "[@@PRTINF1]\r\nSETID=1 ;PAPERW=50 ;PAPERH=20 ;ISTNBR=I1\r\n"
      "[@@PRTINF2]\r\nSETID=1 ;FONTS=12\r\n"
      "[@@PRTINF3]\r\nSETID=1 ;POSX=2 ;POSY=2 ;TEXT=" +
      Cp936(u8"金额 12.50") + "\r\n");
  manager_.RenderReceiptImages(kRequest, info, QVProperty(), false);
  const std::string jpeg = ReadReceipt("755001_20240101-20240131_I1.jpg");
  ASSERT_GT(jpeg.size(), 4u);
  EXPECT_EQ(jpeg.substr(0, 2), "\xff\xd8");
  // The baseline frame header: precision 8, height 75 + 120, width 188, 3 components.
  const size_t frame = jpeg.find("\xff\xc0");
  ASSERT_NE(frame, std::string::npos);
  // Skips the two marker bytes and the two length bytes. The height 75 + 120 = 195 is 0x00c3 and
  // the width 188 is 0x00bc, both with the high byte first.
  EXPECT_EQ(jpeg.substr(frame + 4, 6), std::string("\x08\x00\xc3\x00\xbc\x03", 6));

  // A missing seal picture ends in an exception, not in a receipt without a seal.
  std::filesystem::remove(images + "Cachet.gif");
  EXPECT_THROW(manager_.RenderReceiptImages(kRequest, info, QVProperty(), false), TException);
}

}  // namespace
