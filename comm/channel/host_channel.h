// CHostChannel: the connection of one thread (or of the threads that share its state) to the
// bank's host. Send wraps a host packet in a frame (frame.h), compresses and encrypts it in
// secure mode, exchanges it through the frame transport and unwraps the reply the same way.
//
// Send (packet):
//   secure mode: a packet longer than 20000 bytes is LZW-compressed, the compressed form used
//   only when strictly shorter (form 0xFE); then, with a session cipher, encrypted (0x04).
//   Plain mode: sent unchanged (0xFF, 0x00), even when a cipher exists.
//   The reply's session value becomes the channel's; in secure mode the reply is decrypted when
//   marked 0x04 and then expanded when marked 0xFE.
// Exchange (header, payload):
//   up to 60000 payload bytes, or in plain mode: one post. Above that the whole frame travels in
//   sub-packages (4200 opens a transfer, 4201 carries each piece of 60000 bytes, 4202 closes it
//   and its reply is the exchange's), each in a plain frame with the session value at the start.
//   A reply shorter than 16 bytes fails; form 0xFD announces a reply fetched part by part with
//   4203 and assembled into the reply frame.
//
// Mended beyond the host's original client: one mutex per channel holds a whole Send (sub-
// packages and pieces included), so threads that share a channel never interleave frames; a sub-
// package answer shorter than the frame header fails instead of being read as one; announced
// totals above the host packet limit, piece counts beyond 16-bit piece numbers and pieces that
// overrun the announced total fail with the announcement's texts before anything grows; an
// empty piece before the last one ends the fetch with the length text at once, so a host whose
// chain of pieces never moves on cannot hold the call for the whole announced count.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "comm/channel/frame_transport.h"
#include "comm/crypto/cert_chain.h"
#include "comm/crypto/session_cipher.h"

namespace qvcom {

inline constexpr int kChannelModePlain = 113;
inline constexpr int kChannelModeSecure = 127;
inline constexpr size_t kCompressAbove = 20000;
inline constexpr size_t kSubPackageAbove = 60000;
inline constexpr size_t kSubPackagePiece = 60000;
inline constexpr size_t kMinReplyFrame = 16;

class CHostChannel {
 public:
  explicit CHostChannel(std::unique_ptr<FrameTransport> transport);
  ~CHostChannel();
  CHostChannel(const CHostChannel&) = delete;
  CHostChannel& operator=(const CHostChannel&) = delete;

  // The reply packet; TIoException with the texts of channel_messages.h.
  std::string Send(const std::string& packet);

  // The whole reply frame of one frame, in sub-packages and pieces as needed. Callers that build
  // their own frames (the handshake) hold the channel's lock (Lock()).
  std::string Exchange(const std::string& header, const std::string& payload);

  std::unique_lock<std::recursive_mutex> Lock() { return std::unique_lock(mutex_); }

  uint32_t Session() const { return session_; }
  int Mode() const { return mode_; }
  void SetMode(int mode) { mode_ = mode; }
  const CSessionCipher* Cipher() const { return cipher_.get(); }
  void SetCipher(std::unique_ptr<CSessionCipher> cipher) { cipher_ = std::move(cipher); }

  // The host's certificate chain as the handshake received it (the host's own first); the
  // connection set-up hands its ConcatDer() to the crypto library's trust check.
  CCertChain& ServerChain() { return serverChain_; }

 private:
  std::string Post(const std::string& header, std::string_view payload);
  std::string PostSubPackage(const std::string& header, const std::string& packet);
  std::string SendSubPackages(const std::string& frame);
  std::string FetchAnnouncedReply(const std::string& announcement);

  std::recursive_mutex mutex_;
  std::unique_ptr<FrameTransport> transport_;
  uint32_t session_ = 0;
  int mode_ = kChannelModePlain;
  std::unique_ptr<CSessionCipher> cipher_;
  CCertChain serverChain_;
};

}  // namespace qvcom
