// SocketRequestFrame: one request of the socket service as its bytes come (socket_exchange.h
// gives the frame): the 8-byte header, checked as soon as it is whole, then the packet of the
// length it states. The request text is the header as received followed by the packet.
#pragma once

#include <cstddef>
#include <string>

#include "manager/core/service/gathered_bytes.h"
#include "manager/core/service/gathering_budget.h"

// Reads and writes move at most this many bytes at a time.
inline constexpr size_t kSocketPieceBytes = 10'240;
inline constexpr size_t kSocketHeaderBytes = 8;

// How the gathering of a request ended, for the exchange that answers it.
enum class SocketGathering {
  kWaiting,   // more bytes are due
  kWhole,     // the request is whole, or its header is refused
  kEnded,     // the client ended or failed first (SDKM008)
  kTimedOut,  // the wait for its bytes passed (SDKM009)
  kRefused,   // the gathering budget has no room for it: refused unread (SDKM290)
  // The same for a client the address check refuses, whose part of the budget is full: it is
  // answered as the check answers it (SDKM035).
  kRefusedClient,
};

class SocketRequestFrame {
 public:
  // Bytes still due: the rest of the header, then of the packet; 0 once whole or refused.
  size_t Due() const;
  // Adds bytes that came (at most Due()), the growth of the buffer holding them taken from the
  // share (gathered_bytes.h); false, adding nothing, when the share refuses it or no block can
  // hold them.
  bool Add(const char* bytes, size_t count, GatheringBudget::Share& share);
  // Adds bytes that no share counts: those of a frame served at once (SocketConnection); false,
  // adding nothing, when no block can hold them.
  [[nodiscard]] bool AddUncounted(const char* bytes, size_t count);
  bool Whole() const { return fault_.empty() && Due() == 0; }
  // The text of the header's fault (SDKM088, SDKM067, SDKM089 or SDKM169); empty when none.
  const std::string& Fault() const { return fault_; }
  size_t Size() const { return bytes_.size(); }
  // The request text; the frame is empty afterwards.
  std::string Take();

 private:
  void CheckHeader();
  // Checks the header once its last byte came with the bytes just added.
  void CheckHeaderOnceWhole(bool header_was_open);

  GatheredBytes bytes_;
  size_t packet_ = 0;  // the stated length, once the header is good
  std::string fault_;
};
