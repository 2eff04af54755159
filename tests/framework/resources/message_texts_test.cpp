#include "framework/resources/message_texts.h"

#include <gtest/gtest.h>

#include "qvplatform/code_page.h"
#include "qvplatform/literal_text.h"
#include "support/resource_installation.h"

namespace {

using platform::Cp936;
using platform::Cp950;
using resource_test::Installation;

class MessageTextsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install.Restore();
    AddMessage("TST0001", 950, Cp936(u8"檔案%1錯誤"));
    AddMessage("TST0002", 936, Cp936(u8"文件%1出错%2"));
    AddMessage("TST0003", 936, Cp936(u8"文件出错"));
    AddMessage("TST0003", 950, "");
    AddMessage("TST0004", 936, Cp936(u8"打开%1失败"));
    AddMessage("TST0005", 936, "");
  }
  void TearDown() override { install.Restore(); }

  void AddMessage(const std::string& id, int charset, const std::string& content) {
    install.Execute(kResourceCli, "insert into msgstrings values (?, ?, ?)",
                    {id, std::to_string(charset), content});
  }

  Installation& install = Installation::Get();
};

struct MessageCase {
  std::string text;
  int charset;
  bool withId;
  std::string expected;
};

TEST_F(MessageTextsTest, TemplatesFilledInEachCharset) {
  const MessageCase cases[] = {
      // Built databases: the three charsets of one id.
      {"SDK0000", 936, false, Cp936(u8"读取注册表失败!")},
      {"SDK0000", 950, false, Cp936(u8"讀取註冊表失敗!")},
      {"SDK0000", 437, false, "Read register failed!"},
      {"SDK0000", 437, true, "SDK0000: Read register failed!"},
      {"QVFR040 ;/tmp/a.ini", 437, false, "Failed to read the file /tmp/a.ini"},
      // A value without its marker goes in parentheses; only the first marker is filled.
      {"TST0002 ;a.txt ;5", 936, false, Cp936(u8"文件a.txt出错5")},
      {"TST0004 ;a ;5", 936, false, Cp936(u8"打开a失败(5)")},
      {"TST0004 ;a ;", 936, false, Cp936(u8"打开a失败")},
      {"TST0004 ;a ;;b", 936, false, Cp936(u8"打开a失败(;b)")},
      // The inline text is the 936 template and no database is read.
      {"TST0009 " + Cp936(u8"打开文件%1失败") + " ;a.txt", 936, false,
       " " + Cp936(u8"打开文件a.txt失败")},
      {"TST0009 " + Cp936(u8"打开文件%1失败") + " ;a.txt", 936, true,
       "TST0009:  " + Cp936(u8"打开文件a.txt失败")},
      // Another charset reads its own row, not the inline text.
      {"TST0001 " + Cp936(u8"打开文件%1失败") + " ;a.txt", 950, false, Cp936(u8"檔案a.txt錯誤")},
      {"TST0001", 950, true, "TST0001: " + Cp936(u8"檔案%1錯誤")},
      // Unknown ids, short texts and the dropped bytes 7 and 8.
      {"TST0099 ;x", 437, false, "TST0099 ;x"},
      {"AB", 936, false, "AB"},
      {"", 936, false, ""},
      {"TST0003X", 936, false, Cp936(u8"文件出错")},
      // An empty row with the id in front: the 936 row instead (in traditional characters).
      {"TST0003", 950, true, "TST0003: " + Cp936(u8"文件出錯")},
      // A row with empty content and no fallback: the text as it came.
      {"TST0005", 936, false, "TST0005"},
  };
  for (const MessageCase& c : cases) {
    SCOPED_TRACE(c.text + " in " + std::to_string(c.charset));
    EXPECT_EQ(MessageText(c.text, c.charset, c.withId), c.expected);
  }
}

TEST_F(MessageTextsTest, TraditionalFallbackIsConvertedToTraditional) {
  // No 950 row: the simplified message in traditional characters, both from the database and
  // from the inline text, never as simplified bytes.
  EXPECT_EQ(MessageText("TST0002 ;a ;5", 950, false), Cp936(u8"文件a出錯5"));
  EXPECT_EQ(MessageText("TST0009 " + Cp936(u8"打开文件%1失败") + " ;a", 950, false),
            " " + Cp936(u8"打開文件a失敗"));
  platform::ScopedTextSettings big5({950, platform::kLangIdChineseTraditional});
  EXPECT_EQ(MessageText("TST0002 ;a ;5", 950, false), Cp950(u8"文件a出錯5"));
  EXPECT_EQ(MessageText("TST0009 " + Cp936(u8"打开文件%1失败") + " ;a", 950, false),
            " " + Cp950(u8"打開文件a失敗"));
}

TEST_F(MessageTextsTest, WithIdAndNoRowInTheCharsetKeepsTheText) {
  EXPECT_EQ(MessageText("TST0002 ;a", 437, true), "TST0002 ;a");
}

TEST_F(MessageTextsTest, CurrentMessageTextUsesTheInstallationsLanguage) {
  install.SetValue("Language", "English");
  EXPECT_EQ(CurrentMessageText("QVMF101 ;20110230", false), "Invalid date 20110230");
}

TEST_F(MessageTextsTest, KeyedTextsOfTheOtherKinds) {
  install.Execute(kResourceDb, "insert into qvinis values ('ABC', 936, ?)", {Cp936(u8"甲")});
  install.Execute(kResourceDb, "insert into articles values ('ABC', 437, '')");
  EXPECT_EQ(GetResourceText("ABC", 936, kResourceIni, false), Cp936(u8"甲"));
  EXPECT_EQ(GetResourceText("ABC", 936, kResourceIniPlus, false), "ABC");
  EXPECT_EQ(GetResourceText("ABC", 437, kResourceArticle, false), "ABC");  // empty content
  EXPECT_EQ(GetResourceText("ABC", 936, 6, false), "");
  EXPECT_EQ(GetResourceText("", 936, kResourceIni, false), "");
  // A key is bound, never spliced into the statement.
  EXPECT_EQ(GetResourceText("x' or '1'='1", 936, kResourceIni, false), "x' or '1'='1");
}

TEST_F(MessageTextsTest, ServerMessagesComeFromResourceSvr) {
  install.Execute(kResourceSvr, "insert into msgstrings_server values ('SVR0001', 437, 'Host %1')");
  EXPECT_EQ(GetResourceText("SVR0001 ;down", 437, kResourceServerMessage, false), "Host down");
  EXPECT_EQ(GetResourceText("SVR0001 ;down", 437, kResourceMessage, false), "SVR0001 ;down");
}

TEST_F(MessageTextsTest, QueryResultCodes) {
  InitResourceDatabases();
  std::string result = "kept";
  EXPECT_EQ(QueryResourceText("select content from nowhere where a = ? and b = ?", "K", 936, result,
                              GetResourceDatabase(kResourceCli)),
            1);
  EXPECT_EQ(QueryResourceText("select content from msgstrings where msgid = ?", "K", 936, result,
                              GetResourceDatabase(kResourceCli)),
            3);
  EXPECT_EQ(QueryResourceText("select content from msgstrings where msgid = ? and charset = ?",
                              "NONE999", 936, result, GetResourceDatabase(kResourceCli)),
            4);
  EXPECT_EQ(result, "kept");
}

}  // namespace
