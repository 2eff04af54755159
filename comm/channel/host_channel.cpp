/*
 * Carries host packets over a FrameTransport and hides compression, encryption and splitting from
 * the caller. Send prepares the payload and passes it to Exchange, which posts it in one frame or
 * through SendSubPackages and, when the host only announces its reply, collects that through
 * FetchAnnouncedReply. Send then undoes the encryption and compression of the reply. The session
 * value ties the exchanges together: session_ is taken from the replies and goes into the headers
 * built afterwards.
 */
#include "comm/channel/host_channel.h"

#include "comm/channel/channel_messages.h"
#include "comm/channel/frame.h"
#include "comm/codec/host_limits.h"
#include "comm/codec/host_pkg_reader.h"
#include "comm/codec/host_pkg_writer.h"
#include "comm/codec/io_exception.h"
#include "comm/compression/lzw_codec.h"

namespace qvcom {
namespace {

constexpr int kOpenTransfer = 4200;
constexpr int kTransferPiece = 4201;
constexpr int kCloseTransfer = 4202;
constexpr int kFetchReplyPiece = 4203;
constexpr uint32_t kMaxPieces = 0x10000;  // piece numbers are 16-bit

// A plain char may be signed, in which case a form byte such as 0xFF would not compare equal to
// kFormPlain.
uint8_t Byte(std::string_view bytes, size_t index) { return static_cast<uint8_t>(bytes[index]); }

// What a step of a transfer says when its reply fails the trailer check or is refused.
struct StepTexts {
  ChannelMessageId broken;
  ChannelMessageId refused;
  // Whether the host's message follows the refusal text; false for the announcement, whose text
  // has no "%1" to fill.
  bool refusedTakesMessage;
};

// The reader of a reply that passed its check and carries return code 0, positioned after
// the message.
CHostPkgReader CheckedReply(std::string reply, const StepTexts& texts) {
  CHostPkgReader reader(std::move(reply));
  // The trailer is checked before any field is read, so a damaged reply is reported as broken and
  // not by a return code taken from damaged bytes.
  if (!reader.Check()) ThrowChannelError(texts.broken);
  const int returnCode = reader.GetReturnCode();
  // Read even when the code is 0, because it moves the reader past the message to the fields that
  // the callers take next.
  const std::string message = reader.GetErrorText();
  if (returnCode != 0) {
    if (texts.refusedTakesMessage) ThrowChannelError(texts.refused, message);
    ThrowChannelError(texts.refused);
  }
  return reader;
}

}  // namespace

CHostChannel::CHostChannel(std::unique_ptr<FrameTransport> transport)
    : transport_(std::move(transport)) {}

CHostChannel::~CHostChannel() = default;

std::string CHostChannel::Send(const std::string& packet) {
  std::lock_guard lock(mutex_);
  uint8_t form = kFormPlain, cipher = kCipherNone;
  std::string payload = packet;
  if (mode_ == kChannelModeSecure) {
    // Compression is tried only above the threshold and kept only when it makes the payload
    // smaller; otherwise the form byte stays plain and the packet goes as it is.
    if (payload.size() > kCompressAbove) {
      std::string compressed = CLzwCodec(CLzwCodec::kCompress, payload).Compress();
      if (compressed.size() < payload.size()) {
        payload = std::move(compressed);
        form = kFormCompressed;
      }
    }
    // Encryption comes after compression, since encrypted bytes hardly compress. The reply is
    // undone in the opposite order below, decrypted first and then expanded.
    if (cipher_) {
      payload = cipher_->Encrypt(payload);
      cipher = kCipherSession;
    }
  }
  const std::string reply = Exchange(MakeFrameHeader(form, cipher, session_), payload);
  if (reply.size() < kFrameHeaderSize) throw TIoException(kTooSmallResponse);
  session_ = FrameSession(reply);
  std::string result = reply.substr(kFrameHeaderSize);
  // Outside secure mode the payload is returned as it came, without a look at the cipher and form
  // bytes.
  if (mode_ != kChannelModeSecure) return result;
  if (Byte(reply, 1) == kCipherSession && cipher_) result = cipher_->Decrypt(result);
  if (Byte(reply, 0) == kFormCompressed) result = CLzwCodec(CLzwCodec::kExpand, result).Expand();
  return result;
}

std::string CHostChannel::Exchange(const std::string& header, const std::string& payload) {
  std::lock_guard lock(mutex_);
  // Splitting takes both secure mode and a payload above the limit. The header is joined to the
  // payload first, so the pieces carry the complete frame with its form and cipher bytes.
  std::string reply = payload.size() <= kSubPackageAbove || mode_ != kChannelModeSecure
                          ? Post(header, payload)
                          : SendSubPackages(header + payload);
  if (reply.size() < kMinReplyFrame) throw TIoException(kTooSmallResponse);
  session_ = FrameSession(reply);
  switch (Byte(reply, 0)) {
    case kFormPlain:
    case kFormCompressed:
      return reply;
    case kFormAnnounced:
      // The collected reply is a whole frame with its own header, so Send reads the form, cipher
      // and session from that one and not from the announcement.
      return FetchAnnouncedReply(reply);
    default:
      ThrowChannelError(kUnknownReplyForm, reply);
  }
}

std::string CHostChannel::Post(const std::string& header, std::string_view payload) {
  std::string frame = header;
  frame.append(payload);
  return transport_->Post(frame);
}

std::string CHostChannel::PostSubPackage(const std::string& header, const std::string& packet) {
  const std::string reply = Post(header, packet);
  if (reply.size() < kFrameHeaderSize) throw TIoException(kTooSmallResponse);
  // Answers to the steps of a transfer have to be plain and unencrypted, because their bytes go
  // straight to a packet reader. The session value is taken over only after both tests.
  if (Byte(reply, 0) != kFormPlain) ThrowChannelError(kSubPackageAnswerCompressed);
  if (Byte(reply, 1) != kCipherNone) ThrowChannelError(kSubPackageAnswerEncrypted);
  session_ = FrameSession(reply);
  return reply.substr(kFrameHeaderSize);
}

std::string CHostChannel::SendSubPackages(const std::string& frame) {
  if (frame.size() > kMaxHostLength) ThrowChannelError(kSubPackageOpenBroken);
  // Built once, so the open, the pieces and the close carry the same session value, although
  // PostSubPackage stores the value of each answer in session_.
  const std::string header = MakeFrameHeader(kFormPlain, kCipherNone, session_);
  CHostPkgWriter open;
  open.PutInt16(kOpenTransfer);
  CHostPkgReader opened = CheckedReply(PostSubPackage(header, open.Finish()),
                                       {kSubPackageOpenBroken, kSubPackageOpenRefused, true});
  const int32_t transfer = opened.GetInt32();

  uint32_t pieces = 0;
  // The last piece may be shorter and an exact multiple adds no empty one: a frame one byte longer
  // than two pieces goes out as three, numbered 0 to 2.
  for (size_t at = 0; at < frame.size(); at += kSubPackagePiece, ++pieces) {
    CHostPkgWriter piece;
    piece.PutInt16(kTransferPiece);
    piece.PutInt32(transfer);
    piece.PutInt16(static_cast<int>(pieces));
    piece.PutString(frame.substr(at, kSubPackagePiece), false);
    // Called for its checks alone; a broken or refused answer throws and ends the transfer before
    // the next piece is sent.
    CheckedReply(PostSubPackage(header, piece.Finish()),
                 {kSubPackagePieceBroken, kSubPackagePieceRefused, true});
  }
  CHostPkgWriter close;
  close.PutInt16(kCloseTransfer);
  close.PutInt32(transfer);
  close.PutInt32(static_cast<int>(pieces));
  close.PutInt32(static_cast<int>(frame.size()));
  // The answer to the close is the reply to the whole request, so it goes back with its header and
  // without CheckedReply. Exchange then handles it like any other reply, an announced one
  // included.
  return Post(header, close.Finish());
}

std::string CHostChannel::FetchAnnouncedReply(const std::string& announcement) {
  CHostPkgReader announced = CheckedReply(announcement.substr(kFrameHeaderSize),
                                          {kAnnouncementBroken, kAnnouncementRefused, false});
  const int32_t transfer = announced.GetInt32();
  const int32_t count = announced.GetInt32();
  const int32_t total = announced.GetInt32();
  // The host's numbers are bounded before the loop relies on them. A count of 0x10000 is still
  // allowed, as the piece numbers then run from 0 to 0xFFFF and fit 16 bits.
  if (count < 0 || static_cast<uint32_t>(count) > kMaxPieces || total < 0 ||
      static_cast<uint64_t>(total) > kMaxHostLength)
    ThrowChannelError(kAnnouncementBroken);
  const std::string header = MakeFrameHeader(kFormPlain, kCipherNone, session_);
  std::string assembled;
  for (int32_t index = 0; index < count; ++index) {
    CHostPkgWriter fetch;
    fetch.PutInt16(kFetchReplyPiece);
    fetch.PutInt32(transfer);
    fetch.PutInt16(index);
    CHostPkgReader piece = CheckedReply(PostSubPackage(header, fetch.Finish()),
                                        {kReplyPieceBroken, kReplyPieceRefused, true});
    // Read without conversion, since a piece is a raw cut of a frame that may be compressed or
    // encrypted.
    const std::string bytes = piece.GetString(false);
    // A piece that brings nothing before the last one is a chain that does not move on: a host
    // that keeps announcing pieces it never fills would otherwise hold the call for the whole
    // announced count.
    if (bytes.empty() && index + 1 < count) ThrowChannelError(kReplyLengthMismatch);
    assembled += bytes;
    // Tested after each piece, so the text cannot grow past the announced total by more than one
    // piece.
    if (assembled.size() > static_cast<size_t>(total)) ThrowChannelError(kReplyLengthMismatch);
  }
  // Catches a reply that ended short, and also a count of 0 announced with a total above 0.
  if (assembled.size() != static_cast<size_t>(total)) ThrowChannelError(kReplyLengthMismatch);
  // Send reads the header of this frame without another look at the announcement, so fewer than
  // six bytes are refused here. A count and total of 0 end up here as well.
  if (assembled.size() < kFrameHeaderSize) throw TIoException(kTooSmallResponse);
  return assembled;
}

}  // namespace qvcom
