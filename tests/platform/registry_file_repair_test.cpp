// Registry files that editors, killed writers and oversized values leave behind: what the
// registry reads from them, and that its next write loses nothing it could read.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "qvplatform/registry.h"
#include "registry_test_support.h"
#include "scratch_folder.h"

namespace {

using platform::FileRegistry;
using platform::kHKeyCurrentUser;
using platform::kHKeyLocalMachine;
using platform::RegStatus;
using platform::RegValue;
using registry_test::DamagedCopies;
using registry_test::LogCapture;
using registry_test::ReadFile;
using registry_test::WriteFile;

using namespace std::string_literals;

constexpr size_t kReadLimit = 64 * 1024 * 1024;

class RegistryFileRepairTest : public ::testing::Test {
 protected:
  RegistryFileRepairTest() { std::filesystem::create_directory(Folder()); }

  std::string Folder() const { return temp_.path() + "reg/"; }
  std::string MachineFile() const { return Folder() + "machine.reg"; }
  std::vector<RegValue> Values(std::string_view key) {
    std::vector<RegValue> values;
    EXPECT_EQ(FileRegistry(Folder()).EnumValues(kHKeyLocalMachine, key, &values), RegStatus::kOk)
        << key;
    return values;
  }
  // A write to another key, which rewrites the whole file.
  void Touch() {
    ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, "Other", RegValue::Sz("t", "x")),
              RegStatus::kOk);
  }

  platform_test::ScratchFolder temp_;
  FileRegistry registry_{temp_.path() + "reg"};
};

TEST_F(RegistryFileRepairTest, BlanksAfterAKeyHeaderAreAllowed) {
  WriteFile(MachineFile(),
            "[SOFTWARE\\ZRT\\A]\na=sz:1\n"
            "[SOFTWARE\\ZRT\\B] \nb=sz:2\n"
            "[SOFTWARE\\ZRT\\C ]\t \r\nc=sz:3\n");
  LogCapture log;
  EXPECT_EQ(Values("SOFTWARE\\ZRT\\A"), std::vector<RegValue>{RegValue::Sz("a", "1")});
  EXPECT_EQ(Values("SOFTWARE\\ZRT\\B"), std::vector<RegValue>{RegValue::Sz("b", "2")});
  // Blanks inside the brackets belong to the key name.
  EXPECT_EQ(Values("SOFTWARE\\ZRT\\C "), std::vector<RegValue>{RegValue::Sz("c", "3")});
  EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());

  Touch();
  EXPECT_EQ(Values("SOFTWARE\\ZRT\\A"), std::vector<RegValue>{RegValue::Sz("a", "1")});
  EXPECT_EQ(Values("SOFTWARE\\ZRT\\B"), std::vector<RegValue>{RegValue::Sz("b", "2")});
  EXPECT_TRUE(DamagedCopies(Folder(), "machine.reg").empty());
}

// A line that begins with "[" but is no readable header ends the key before it; its values are
// filed nowhere and survive in the damaged copy only.
TEST_F(RegistryFileRepairTest, AnUnreadableHeaderEndsTheKeyBeforeIt) {
  const std::string text =
      "[A]\na=sz:1\n"
      "[B\nb=sz:2\n"
      "[C]x\nc=sz:3\n"
      "[D\\\\E]\nd=sz:4\n"
      "[F\0G]\nf=sz:5\n"
      "[H]\nh=sz:6\n"s;
  WriteFile(MachineFile(), text);
  const std::string file = ReadFile(MachineFile());
  {
    LogCapture log;
    EXPECT_EQ(Values("A"), std::vector<RegValue>{RegValue::Sz("a", "1")});
    // Each unreadable header and each value under it.
    EXPECT_EQ(log.lines().size(), 8u) << testing::PrintToString(log.lines());
  }
  EXPECT_EQ(Values("H"), std::vector<RegValue>{RegValue::Sz("h", "6")});

  Touch();
  EXPECT_EQ(Values("A"), std::vector<RegValue>{RegValue::Sz("a", "1")});
  EXPECT_EQ(ReadFile(MachineFile()), "[A]\na=sz:1\n\n[H]\nh=sz:6\n\n[Other]\nt=sz:x\n");
  const std::vector<std::string> copies = DamagedCopies(Folder(), "machine.reg");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadFile(Folder() + copies[0]), file);
}

TEST_F(RegistryFileRepairTest, AByteOrderMarkDoesNotHideTheFirstKey) {
  WriteFile(MachineFile(), "\xEF\xBB\xBF[First]\nv=sz:1\n[Second]\nw=sz:2\n");
  LogCapture log;
  EXPECT_EQ(Values("First"), std::vector<RegValue>{RegValue::Sz("v", "1")});
  EXPECT_TRUE(log.lines().empty()) << testing::PrintToString(log.lines());
  Touch();
  EXPECT_EQ(ReadFile(MachineFile()), "[First]\nv=sz:1\n\n[Other]\nt=sz:x\n\n[Second]\nw=sz:2\n");
  // Only at the very start: elsewhere the bytes are part of the line.
  WriteFile(MachineFile(), "[K]\n\xEF\xBB\xBFn=sz:1\n");
  EXPECT_EQ(Values("K"), std::vector<RegValue>{RegValue::Sz("\xEF\xBB\xBFn", "1")});
}

// A file over the read limit would be refused by every later read (all its values "not found")
// and so by every later write: the write that would make it is refused, and nothing is lost.
TEST_F(RegistryFileRepairTest, AWriteThatWouldExceedTheReadLimitIsRefused) {
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, "K", RegValue::Sz("keep", "1")), RegStatus::kOk);
  const std::string before = ReadFile(MachineFile());
  // "[K]\nkeep=sz:1\nbig=sz:" + text + "\n" is the whole file.
  const size_t frame = before.size() + std::string("big=sz:\n").size();
  std::string text(kReadLimit - frame + 1, 'x');
  {
    LogCapture log;
    EXPECT_EQ(registry_.SetValue(kHKeyLocalMachine, "K", RegValue::Sz("big", text)),
              RegStatus::kInvalidArgument);
    EXPECT_TRUE(log.Contains("larger than 67108864 bytes")) << testing::PrintToString(log.lines());
  }
  EXPECT_EQ(ReadFile(MachineFile()), before);
  RegValue value;
  EXPECT_EQ(registry_.QueryValue(kHKeyLocalMachine, "K", "big", &value), RegStatus::kNotFound);
  EXPECT_EQ(registry_.QueryValue(kHKeyLocalMachine, "K", "keep", &value), RegStatus::kOk);

  // A file of exactly the limit is written and read back.
  text.pop_back();
  ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, "K", RegValue::Sz("big", text)), RegStatus::kOk);
  EXPECT_EQ(std::filesystem::file_size(MachineFile()), kReadLimit);
  ASSERT_EQ(FileRegistry(Folder()).QueryValue(kHKeyLocalMachine, "K", "big", &value),
            RegStatus::kOk);
  EXPECT_EQ(value.text.size(), text.size());
  ASSERT_EQ(registry_.DeleteValue(kHKeyLocalMachine, "K", "big"), RegStatus::kOk);
  EXPECT_EQ(ReadFile(MachineFile()), before);
}

// Every writer writes its temporary file under the file lock, so one found under the lock was
// left by a writer that was killed: the next write removes it, and only the temporary files of
// its own file.
TEST_F(RegistryFileRepairTest, TemporaryFilesOfKilledWritersAreRemoved) {
  const std::vector<std::string> stale = {".machine.reg.tmp-4242-1",
                                          ".machine.reg.damaged-20240101-000000.tmp-4242-2"};
  const std::vector<std::string> others = {".user.reg.tmp-4242-3", ".machine.regx.tmp-1-1",
                                           "machine.reg.tmp-1-1", "notes.txt"};
  for (const auto& names : {stale, others}) {
    for (const std::string& name : names) WriteFile(Folder() + name, "half a file");
  }
  LogCapture log;
  Touch();
  for (const std::string& name : stale) {
    EXPECT_FALSE(std::filesystem::exists(Folder() + name)) << name;
    EXPECT_TRUE(log.Contains(name)) << name;
  }
  for (const std::string& name : others) {
    EXPECT_TRUE(std::filesystem::exists(Folder() + name)) << name;
  }
  // A read takes no lock and removes nothing.
  WriteFile(Folder() + stale[0], "half a file");
  RegValue value;
  EXPECT_EQ(registry_.QueryValue(kHKeyLocalMachine, "Other", "t", &value), RegStatus::kOk);
  EXPECT_TRUE(std::filesystem::exists(Folder() + stale[0]));
}

TEST_F(RegistryFileRepairTest, EveryDamageKeepsItsOwnCopy) {
  const std::vector<std::string> damages = {"[K]\nfirst damage\n", "[K]\nsecond damage\n",
                                            "[K]\nthird damage\n"};
  for (const std::string& damage : damages) {
    WriteFile(MachineFile(), damage);
    ASSERT_EQ(registry_.SetValue(kHKeyLocalMachine, "K", RegValue::Sz("n", damage)),
              RegStatus::kOk);
  }
  const std::vector<std::string> copies = DamagedCopies(Folder(), "machine.reg");
  ASSERT_EQ(copies.size(), damages.size());
  std::vector<std::string> kept;
  for (const std::string& copy : copies) {
    EXPECT_TRUE(std::filesystem::status(Folder() + copy).permissions() ==
                (std::filesystem::perms::owner_read | std::filesystem::perms::owner_write))
        << copy;
    kept.push_back(ReadFile(Folder() + copy));
  }
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(kept, damages);  // the damages happen to sort in their order
  // "machine.reg.damaged-yyyymmdd-hhmmss", then "-2"... within one second.
  EXPECT_EQ(copies[0].size(), std::string("machine.reg.damaged-20240101-000000").size());
}

}  // namespace
