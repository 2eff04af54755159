#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "channel/scripted_transport.h"
#include "comm/channel/frame.h"
#include "comm/channel/host_channel.h"

namespace qvcom {
namespace {

using namespace comm_test;

// Threads sharing one channel send large frames (sub-packages) and small ones at once; the host
// sees every transfer whole (4200, its 4201 pieces, 4202, with no other frame in between) and
// each thread gets the reply to its own frame.
TEST(HostChannelConcurrencyTest, SharedChannelNeverInterleavesATransfer) {
  std::atomic<int> overlaps{0}, broken{0};
  std::atomic<bool> inside{false};
  bool inTransfer = false;  // touched by the handler only, one call at a time when sound
  std::string assembled;
  const auto host = [&](const std::string& frame) -> std::string {
    if (inside.exchange(true)) ++overlaps;
    std::string reply;
    const int code = FrameCode(frame);
    if (code == 4200) {
      if (inTransfer) ++broken;
      inTransfer = true;
      assembled.clear();
      reply = Frame(kFormPlain, 0, 1, Reply(0, "", Int32(3)));
    } else if (code == 4201) {
      if (!inTransfer) ++broken;
      const std::string piece = frame.substr(6 + 2 + 4 + 2 + 4, frame.size() - 22);
      assembled += piece;
      reply = Frame(kFormPlain, 0, 1, Reply(0, "", ""));
    } else if (code == 4202) {
      if (!inTransfer) ++broken;
      inTransfer = false;
      // Answer with the last byte of the assembled frame: the sender's id.
      reply = Frame(kFormPlain, 0, 1, Reply(0, "", String(assembled.substr(assembled.size() - 1))));
    } else {
      if (inTransfer) ++broken;
      reply = Frame(kFormPlain, 0, 1, Reply(0, "", String(frame.substr(frame.size() - 1))));
    }
    inside = false;
    return reply;
  };
  auto log = std::make_shared<ScriptedTransport::Log>();
  CHostChannel channel(std::make_unique<ScriptedTransport>(host, log));
  channel.SetMode(kChannelModeSecure);

  std::atomic<int> wrongReplies{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 10; ++i) {
        const char id = static_cast<char>('A' + t);
        // Random-looking bytes so that nothing compresses; big frames every other call.
        std::string packet(i % 2 == 0 ? 70000 : 100, '\0');
        uint32_t state = 2463534242u + t;
        for (char& ch : packet) {
          state ^= state << 13, state ^= state >> 17, state ^= state << 5;
          ch = static_cast<char>(state);
        }
        packet.back() = id;
        const std::string reply = channel.Send(packet);
        if (reply.size() < 11 || reply[10] != id) ++wrongReplies;
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(overlaps, 0);
  EXPECT_EQ(broken, 0);
  EXPECT_EQ(wrongReplies, 0);
}

}  // namespace
}  // namespace qvcom
