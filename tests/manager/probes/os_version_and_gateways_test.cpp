// The operating-system text and the default gateways of the routing table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manager/monitoring/probes/gateways.h"
#include "manager/monitoring/probes/os_version.h"

namespace {

// Fails the reads of the named paths.
class FailingReads final : public platform::ForwardingFileSystem {
 public:
  explicit FailingReads(std::vector<std::string> paths)
      : ForwardingFileSystem(platform::DefaultFileSystem()), paths_(std::move(paths)) {}
  // Paths are compared as exact text, so another spelling of the same file is still read. A failed
  // read leaves contents untouched, and all other paths go to the real file system.
  platform::FsStatus ReadFile(std::string_view path, std::string* contents) override {
    for (const std::string& failing : paths_) {
      if (path == failing) return platform::FsStatus::Error("injected read failure");
    }
    return ForwardingFileSystem::ReadFile(path, contents);
  }

 private:
  std::vector<std::string> paths_;
};

// PRETTY_NAME is used when present, otherwise NAME and VERSION joined by a space, and plain
// "Linux" when the file says nothing. Quotes of both kinds, escapes, comments and carriage returns
// are removed. The machine name adds the bits where it is one of the known ones; riscv64 adds
// nothing. An empty kernel record makes the whole text empty, even with a name in the file.
TEST(OsVersionTest, TextFromReleaseFileAndKernel) {
  const probes::KernelInfo x64{"Linux", "6.1.0-18-amd64", "x86_64"};
  const struct {
    std::string release;
    probes::KernelInfo kernel;
    std::string expected;
  } kCases[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n", x64,
       "Debian GNU/Linux 12 (bookworm)(Linux 6.1.0-18-amd64), 64-bit"},
      {"NAME='Alpine'\r\nVERSION=3.19\r\n",
       {"Linux", "6.6", "aarch64"},
       "Alpine 3.19(Linux 6.6), 64-bit"},
      {"# comment\nPRETTY_NAME=\"Say \\\"hi\\\"\"\n",
       {"Linux", "5.10", "i686"},
       "Say \"hi\"(Linux 5.10), 32-bit"},
      {"", {"Linux", "5.4", "riscv64"}, "Linux(Linux 5.4)"},
      {"PRETTY_NAME=x\n", {"", "", ""}, ""},
  };
  for (const auto& c : kCases) {
    EXPECT_EQ(probes::DescribeOperatingSystem(c.release, c.kernel), c.expected) << c.release;
  }
}

TEST(OsVersionTest, RunningSystemFallsBackToTheVendorReleaseFileThenToLinux) {
  // With both release files unreadable, only the kernel's part can vary, so just the fixed start
  // is compared.
  FailingReads neither({"/etc/os-release", "/usr/lib/os-release"});
  const std::string bare = GetOSVersionText(neither);
  EXPECT_EQ(bare.rfind("Linux(Linux ", 0), 0u) << bare;
  const std::string full = GetOSVersionText();
  EXPECT_NE(full.find("(Linux "), std::string::npos) << full;
  FailingReads etcOnly({"/etc/os-release"});
  // Holds on a machine whose two release files describe the same system.
  EXPECT_EQ(GetOSVersionText(etcOnly), full);
}

TEST(GatewaysTest, GatewaysOfTheRoutingTableInOrderEachOnce) {
  // Addresses are hexadecimal with the lowest byte first: 0100A8C0 is read from the end as C0 A8
  // 00 01, which is 192.168.0.1. The space before FE01A8C0 is tolerated. Left out are the routes
  // with flags 0001, which lack the gateway bit, the repeated eth0 gateway, the line with too few
  // fields and the gateway that is not hexadecimal.
  const std::string table =
      "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n"
      "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\n"
      "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\n"
      "wlan0\t00000000\t FE01A8C0\t0003\t0\t0\t600\t00000000\n"
      "eth1\t0000000A\t0100000A\t0001\t0\t0\t0\t000000FF\n"
      "eth0\t00000000\t0100A8C0\t0003\t0\t0\t200\t00000000\n"
      "broken line\n"
      "eth2\t00000000\tXYZ\t0003\n";
  EXPECT_EQ(probes::ParseRouteGateways(table),
            (std::vector<std::string>{"192.168.0.1", "192.168.1.254"}));
}

TEST(GatewaysTest, UnreadableRoutingTableIsReported) {
  FailingReads failing({"/proc/net/route"});
  // An entry put in beforehand shows that a failed read does not clear the caller's list.
  std::vector<std::string> gateways{"kept"};
  EXPECT_FALSE(probes::ReadGateways(gateways, failing));
  EXPECT_EQ(gateways, std::vector<std::string>{"kept"});
}

}  // namespace
