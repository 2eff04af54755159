// Whether a process catches a signal, from its /proc status: the run passes a stop on only then.
#include "tools/run_command/caught_signals.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

namespace {

// Signal n is bit n-1 of the hexadecimal mask. In SigCgt, 1002 sets bits 1 and 12, signals 2
// (SIGINT) and 13 (SIGPIPE), and 180000000 sets bits 31 and 32, signals 32 and 33. Signals 0 and
// 65 lie outside the 64 bits, SigPnd is absent, and "Sig" is only the beginning of a field's name:
// all give false.
TEST(CaughtSignalsTest, ReadsTheMaskOfTheField) {
  const std::string status =
      "Name:\tQVSdkManager\nSigBlk:\t0000000000010000\nSigIgn:\t0000000000001001\n"
      "SigCgt:\t0000000180001002\n";
  struct MaskCase {
    const char* field;
    int signal_number;
    bool has;
  };
  const MaskCase cases[] = {
      {"SigCgt", SIGINT, true},  {"SigCgt", SIGTERM, false}, {"SigCgt", SIGHUP, false},
      {"SigCgt", SIGPIPE, true}, {"SigCgt", 32, true},       {"SigCgt", 33, true},
      {"SigIgn", SIGHUP, true},  {"SigIgn", SIGPIPE, true},  {"SigBlk", SIGCHLD, true},
      {"SigPnd", SIGINT, false}, {"SigCgt", 0, false},       {"SigCgt", 65, false},
      {"Sig", SIGINT, false},
  };
  for (const MaskCase& mask_case : cases) {
    SCOPED_TRACE(std::string(mask_case.field) + " " + std::to_string(mask_case.signal_number));
    EXPECT_EQ(StatusMaskHas(status, mask_case.field, mask_case.signal_number), mask_case.has);
  }
  // A mask that is not hexadecimal counts as holding no signal.
  EXPECT_FALSE(StatusMaskHas("SigCgt:\tzz\n", "SigCgt", SIGINT));
}

TEST(CaughtSignalsTest, SeesAHandlerOfThisProcess) {
  struct sigaction previous {};
  struct sigaction handled {};
  handled.sa_handler = [](int) {};
  sigaction(SIGUSR2, &handled, &previous);
  EXPECT_TRUE(ProcessCatches(getpid(), SIGUSR2));
  // An ignored signal is not a caught one.
  signal(SIGUSR2, SIG_IGN);
  EXPECT_FALSE(ProcessCatches(getpid(), SIGUSR2));
  // Signal actions belong to the whole process, so the former one is put back for the tests that
  // follow.
  sigaction(SIGUSR2, &previous, nullptr);
  EXPECT_FALSE(ProcessCatches(-1, SIGUSR2));
}

}  // namespace
