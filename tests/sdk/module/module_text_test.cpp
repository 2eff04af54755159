// The application-name rule of Init and the bounded texts of the caller's trace and result
// buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "sdk/module/api_text.h"
#include "sdk/module/module_startup.h"
#include "qvplatform/code_page.h"
#include "framework/types/t_exception.h"

namespace {

// Checks the text rules at the module's C boundary. Trace and message texts that are too long are
// cut to fit their fixed buffers, while a result that is too long raises an exception. The
// application name accepts only a narrow set of characters, and the last test reads the module
// state before any Init.
TEST(AppNameTest, LettersDigitsAndUnderscoresOnly) {
  struct Case {
    std::string name;
    bool valid;
  };
  // The explicit length keeps the zero byte in the name; a plain literal would end before it and
  // pass as "Qv".
  const std::vector<Case> cases = {
      {"QvSdk", true},        {"QuayView", true}, {"App_2", true},     {"", false},
      {"..", false},          {"a/b", false},     {"a\\b", false},     {"Qv Sdk", false},
      {std::string("Qv\0", 3), false},            {"\xC4\xE3", false}, {"Qv-Sdk", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsValidAppName(c.name), c.valid) << c.name;
}

TEST(TraceBufferTest, CutToOneHundredNinetyNineBytesOnACharacterBoundary) {
  // Under code page 936 the bytes C4 E3 form one character, which the cut must not split.
  platform::ScopedTextSettings gbk({936, platform::kLangIdChineseSimplified});
  char buffer[kTraceBufferSize];
  // 198 ASCII bytes, then a double-byte character that would end at byte 200.
  const std::string text = std::string(198, 'a') + "\xC4\xE3" + "b";
  // The character would need bytes 199 and 200, but only 199 fit before the terminator, so it is
  // dropped whole.
  WriteTraceBuffer(buffer, text);
  EXPECT_EQ(std::string(buffer), std::string(198, 'a'));
  WriteTraceBuffer(buffer, std::string(250, 'z'));
  EXPECT_EQ(std::strlen(buffer), kTraceBufferSize - 1);
  WriteTraceBuffer(buffer, "");
  EXPECT_EQ(buffer[0], '\0');
}

TEST(MessageBufferTest, ReadStopsAtTheBufferEnd) {
  // Filled without a terminating zero, so only the size limit ends the read.
  std::vector<char> buffer(kMessageBufferSize, 'x');
  EXPECT_EQ(ReadMessageBuffer(buffer.data()), std::string(kMessageBufferSize, 'x'));
  WriteMessageBuffer(buffer.data(), std::string(300, 'm'));
  EXPECT_EQ(ReadMessageBuffer(buffer.data()), std::string(kMessageBufferSize - 1, 'm'));
  EXPECT_EQ(ReadMessageBuffer(nullptr), "");
}

TEST(CallerResultArrayTest, ALongerResultIsRefusedNotCut) {
  std::vector<char> array(kCallerResultArraySize, 'x');
  EXPECT_EQ(FillCallerResultArray(array.data(), std::string(kCallerResultArraySize - 1, 'r')),
            static_cast<int>(kCallerResultArraySize - 1));
  EXPECT_EQ(array[kCallerResultArraySize - 1], '\0');
  EXPECT_THROW(FillCallerResultArray(array.data(), std::string(kCallerResultArraySize, 'r')),
               TException);
  // The refusal also clears the earlier result.
  EXPECT_EQ(array[0], '\0');
}

TEST(ModuleStateTest, NotStartedBeforeInitAndTheDefaultName) {
  EXPECT_FALSE(IsModuleStarted());
  EXPECT_EQ(RememberedAppName(), kDefaultAppName);
}

}  // namespace
