// The registry's refusal of a folder or file names the real cause: another owner, or a mode that
// lets others write, never a safe mode as if it were the fault.
#include "untrusted_reason.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(UntrustedReason, NamesAnotherOwnerOrAnOpenModeOrBoth) {
  struct Case {
    uid_t owner;
    mode_t mode;
    uid_t self;
    const char* reason;
  };
  const Case cases[] = {
      {1000, 040700, 1000, ""},
      {0, 040700, 1000, ""},  // root's is trusted
      {0, 0100600, 0, ""},
      {1001, 040700, 1000, "is owned by another user (uid 1001; this process runs as uid 1000)"},
      {1001, 040700, 0, "is owned by another user (uid 1001; this process runs as uid 0)"},
      {1000, 040777, 1000, "can be written by others (mode 0777)"},
      {1000, 0100620, 1000, "can be written by others (mode 0620)"},
      {1000, 0100602, 1000, "can be written by others (mode 0602)"},
      {1001, 041777, 1000,
       "is owned by another user (uid 1001; this process runs as uid 1000) and can be written by "
       "others (mode 1777)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(UntrustedReason(c.owner, c.mode, c.self), c.reason)
        << c.owner << " " << std::oct << c.mode << " " << std::dec << c.self;
  }
}

}  // namespace
}  // namespace platform
