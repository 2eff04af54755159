/*
 * Gathers header and packet into one buffer and checks the header when its eighth byte arrives.
 * Due() steers the reader: it asks for the header first, then for the packet length found there,
 * and for nothing once a fault is set. Add and AddUncounted differ only in whether a share counts
 * the buffer.
 */
#include "manager/core/service/socket_request_frame.h"

#include "manager/core/options/message_text.h"
#include "manager/core/service/service_limits.h"

size_t SocketRequestFrame::Due() const {
  if (!fault_.empty()) return 0;
  // Asking for the header alone keeps packet bytes out until the stated length has been checked.
  if (bytes_.size() < kSocketHeaderBytes) return kSocketHeaderBytes - bytes_.size();
  // With a stated length of 20 and 13 bytes held, 8 + 20 - 13 = 15 are due.
  return kSocketHeaderBytes + packet_ - bytes_.size();
}

bool SocketRequestFrame::Add(const char* bytes, size_t count, GatheringBudget::Share& share) {
  // Noted before the append, since the size afterwards cannot tell whether the header was already
  // checked.
  const bool header_open = bytes_.size() < kSocketHeaderBytes;
  if (!bytes_.AppendCounted(bytes, count, share)) return false;
  CheckHeaderOnceWhole(header_open);
  return true;
}

bool SocketRequestFrame::AddUncounted(const char* bytes, size_t count) {
  const bool header_open = bytes_.size() < kSocketHeaderBytes;
  if (!bytes_.Append(bytes, count)) return false;
  CheckHeaderOnceWhole(header_open);
  return true;
}

void SocketRequestFrame::CheckHeaderOnceWhole(bool header_was_open) {
  if (header_was_open && bytes_.size() >= kSocketHeaderBytes) CheckHeader();
}

std::string SocketRequestFrame::Take() { return bytes_.Take(); }

void SocketRequestFrame::CheckHeader() {
  std::string header(bytes_.view().substr(0, kSocketHeaderBytes));
  // For a header of blanks alone the search gives npos, and adding 1 wraps to 0, so everything is
  // erased.
  header.erase(header.find_last_not_of(' ') + 1);
  if (header.empty()) {
    // Refusing all but digits, signs and inner blanks included, also means std::stoul below has a
    // number to read.
    fault_ = MessageText("SDKM088", false);
  } else if (header.find_first_not_of("0123456789") != std::string::npos) {
    fault_ = MessageText("SDKM067", false);
  } else {
    packet_ = std::stoul(header);  // at most 8 digits
    if (packet_ == 0) fault_ = MessageText("SDKM089", false);
    if (packet_ > kLargestRequestBytes) fault_ = MessageText("SDKM169", false);
  }
}
