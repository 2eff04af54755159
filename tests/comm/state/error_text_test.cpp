// Error texts written into the callers' buffers: at most 255 bytes and a zero byte, never ending
// in half a double-byte character; the guard's null-buffer rules and its last resort for
// exceptions that are not TException.
#include "comm/state/error_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "comm/entries/entry_guard.h"

namespace {

// The buffer has 8 spare bytes filled with '#', so a write past the permitted size shows at index
// 256. The returned string ends at the first zero byte, which WriteErrorText has to set itself.
std::string Written(const std::string& text) {
  char buffer[kQvComErrorTextSize + 8];
  std::memset(buffer, '#', sizeof buffer);
  qvcom::WriteErrorText(buffer, text);
  EXPECT_EQ(buffer[kQvComErrorTextSize], '#') << "nothing beyond the 256 bytes";
  return std::string(buffer);
}

TEST(ErrorTextTest, TextsAreCutToTheBufferWithoutSplittingACharacter) {
  const std::string chinese = "\xCD\xA8\xD1\xB6";  // two GBK characters
  struct Case {
    const char* what;
    std::string text;
    size_t length;
  };
  // The cut depends on where characters start. After 253 letters the first character fills bytes
  // 254 and 255 and stays; after 254 letters it would need byte 256 and is dropped whole. In the
  // row of 0xB0 bytes each could be a first or a second half, so only pairing from the start shows
  // that 255 is odd and 254 is the limit.
  const Case cases[] = {
      {"short", "QVCM110 x", 9},
      {"exactly 255", std::string(255, 'a'), 255},
      {"ASCII beyond", std::string(300, 'a'), 255},
      {"a character ending at 255", std::string(253, 'a') + chinese, 255},
      {"a character across 255", std::string(254, 'a') + chinese, 254},
      {"characters only", std::string("\xB0\xA1") + std::string(300, '\xB0'), 254},
      {"empty", "", 0},
  };
  for (const Case& c : cases) {
    const std::string written = Written(c.text);
    EXPECT_EQ(written.size(), c.length) << c.what;
    EXPECT_EQ(written, c.text.substr(0, c.length)) << c.what;
  }
  // A null buffer must be accepted without any write.
  qvcom::WriteErrorText(nullptr, "nowhere");
}

TEST(ErrorTextTest, GuardWritesTheFailureWhereTheExportsRulesSay) {
  qvcom::ThreadGlobalData* seen = nullptr;
  char error[kQvComErrorTextSize] = "untouched";
  // Keeps the address of the thread's state so that the fallback buffer can be read after the
  // export returns. The bool return type is spelled out because a body that only throws would be
  // deduced as void.
  auto fail = [&](qvcom::ThreadGlobalData& state) -> bool {
    seen = &state;
    throw TException("QVCM123 failure");
  };
  EXPECT_EQ(qvcom::RunFlagExport(error, qvcom::NullErrorBuffer::kLeaveAlone, fail), 0);
  EXPECT_STREQ(error, "QVCM123 failure");
  EXPECT_EQ(qvcom::RunFlagExport(nullptr, qvcom::NullErrorBuffer::kUseFallback, fail), 0);
  EXPECT_STREQ(seen->fallback_error.data(), "QVCM123 failure");
  // Emptied so that the next check can tell a new write from the text left by the previous call.
  seen->fallback_error[0] = '\0';
  EXPECT_EQ(qvcom::RunFlagExport(nullptr, qvcom::NullErrorBuffer::kLeaveAlone, fail), 0);
  EXPECT_STREQ(seen->fallback_error.data(), "");

  // The fallback buffer holds a whole 255-byte text.
  const std::string longText = "QVCM190 " + std::string(400, 'z');
  // The text has 8 + 400 = 408 bytes, so the fallback buffer is held to the same 255-byte limit as
  // a caller's buffer.
  qvcom::RunFlagExport(nullptr, qvcom::NullErrorBuffer::kUseFallback,
                       [&](qvcom::ThreadGlobalData&) -> bool { throw TException(longText); });
  EXPECT_EQ(std::string(seen->fallback_error.data()), longText.substr(0, 255));

  // An exception other than TException gets the prefix "QVCom: ", while the TException text above
  // arrived unchanged.
  EXPECT_EQ(qvcom::RunFlagExport(
                error, qvcom::NullErrorBuffer::kLeaveAlone,
                [](qvcom::ThreadGlobalData&) -> bool { throw std::runtime_error("broken"); }),
            0);
  EXPECT_STREQ(error, "QVCom: broken");
  // Restores a known text, since the next two calls must leave the buffer as it is.
  std::strcpy(error, "untouched");
  EXPECT_EQ(qvcom::RunFlagExport(error, qvcom::NullErrorBuffer::kLeaveAlone,
                                 [](qvcom::ThreadGlobalData&) { return false; }),
            0);
  EXPECT_STREQ(error, "untouched") << "a failure without a text";
  EXPECT_EQ(qvcom::RunFlagExport(error, qvcom::NullErrorBuffer::kLeaveAlone,
                                 [](qvcom::ThreadGlobalData&) { return true; }),
            1);
}

}  // namespace
