/*
 * Answers one client frame with one reply frame. ServeFrame strips the header, decrypts and
 * expands the packet, then hands it either to ServeTransfer or to RunTransaction, whose reply Wrap
 * compresses, encrypts and frames. Transfers let long frames travel in pieces both ways: uploaded
 * pieces gather in state.inbound until 4202 feeds the whole back into ServeFrame, and long replies
 * wait in state.outbound for 4203. The switches in state.faults spoil replies at chosen stages.
 */
#include "hostsim/frames/frame_service.h"

#include "comm/channel/frame.h"
#include "comm/codec/host_limits.h"
#include "comm/compression/lzw_codec.h"

namespace hostsim {
namespace {

using qvcom::kCipherNone;
using qvcom::kCipherSession;
using qvcom::kFormAnnounced;
using qvcom::kFormCompressed;
using qvcom::kFormPlain;
using qvcom::kFrameHeaderSize;
using qvcom::MakeFrameHeader;

// Wrap counts pieces by this size and 4203 cuts by it, so both must use the same value.
constexpr size_t kPiece = 60000;
// The longest chain a client takes: 16-bit piece numbers, at most the host packet limit.
constexpr uint32_t kEndlessPieces = 0x10000;
constexpr uint32_t kEndlessTotal = static_cast<uint32_t>(qvcom::kMaxHostLength);

std::string PlainFrame(const HostState& state, const std::string& packet) {
  return MakeFrameHeader(kFormPlain, kCipherNone, state.session) + packet;
}

std::string Refusal(const std::string& message) { return ReplyWriter(-1, message).Finish(); }

std::string RunTransaction(const std::string& packet, HostState& state) {
  RequestReader request(packet);
  if (!request.TrailerOk()) return Refusal("damaged request");
  // Counted before the fault switches and the lookup, so refused and unknown codes count too; only
  // a request with a bad trailer does not.
  ++state.requestCounts[request.Code()];
  if (state.faults.holdCode != 0 && request.Code() == state.faults.holdCode) state.holdReply = true;
  if (state.faults.expiredSession && request.Code() != 4220 && request.Code() != 4221)
    return ReplyWriter(-2, "FSSC020").Finish();
  const auto found = state.transactions.find(request.Code());
  std::string reply = found == state.transactions.end()
                          ? Refusal("unknown transaction " + std::to_string(request.Code()))
                          : found->second(request, state);
  if (state.faults.wrongLengths && reply.size() >= 6) {
    reply[2] = static_cast<char>(static_cast<uint8_t>(reply[2]) + 1);  // 16 MB more
    // Resealing follows the length change, and the damagedTrailer switch comes after it, so each
    // fault can be produced separately.
    reply = Resealed(std::move(reply));
  }
  if (state.faults.damagedTrailer) reply.back() ^= 0x01;
  return reply;
}

// The announcement (0xFD) of a reply frame kept for 4203 to serve in pieces.
std::string Announce(std::string frame, uint32_t pieces, uint32_t total, HostState& state) {
  // Pieces and total come from the caller rather than from the frame, which lets Wrap announce
  // more than is really kept.
  const int32_t transfer = state.nextTransfer++;
  state.outbound[transfer] = std::move(frame);
  return MakeFrameHeader(kFormAnnounced, kCipherNone, state.session) +
         ReplyWriter().Int32(transfer).Int32(pieces).Int32(total).Finish();
}

std::string Wrap(const std::string& packet, bool secure, HostState& state) {
  uint8_t form = kFormPlain, cipher = kCipherNone;
  std::string payload = packet;
  if (secure) {
    // Compression comes before encryption because encrypted bytes hardly shrink, and it is kept
    // only when it makes the payload smaller. Plain replies are never compressed.
    if (payload.size() > 20000) {
      std::string compressed = qvcom::CLzwCodec(qvcom::CLzwCodec::kCompress, payload).Compress();
      if (compressed.size() < payload.size()) {
        payload = std::move(compressed);
        form = kFormCompressed;
      }
    }
    payload = state.Cipher()->Encrypt(payload);
    cipher = kCipherSession;
  }
  std::string frame = MakeFrameHeader(form, cipher, state.session) + payload;
  if (state.faults.endlessContinuation)
    return Announce(std::move(frame), kEndlessPieces, kEndlessTotal, state);
  if (state.faults.announceAbove >= 0 &&
      frame.size() > static_cast<size_t>(state.faults.announceAbove)) {
    // Rounds up: 60000 bytes make 1 piece, 60001 make 2.
    const uint32_t pieces = static_cast<uint32_t>((frame.size() + kPiece - 1) / kPiece);
    const uint32_t total = static_cast<uint32_t>(frame.size());
    // The counts above are taken first, so the announcement still states the full size of a frame
    // cut short here. The min keeps the subtraction from going below zero.
    frame.resize(frame.size() - std::min<size_t>(frame.size(), state.faults.announcedShortBy));
    return Announce(std::move(frame), pieces, total, state);
  }
  return frame;
}

// The transfer codes travel in plain frames and are answered in plain frames.
std::string ServeTransfer(RequestReader& request, HostState& state) {
  switch (request.Code()) {
    case 4200: {
      const int32_t transfer = state.nextTransfer++;
      state.inbound[transfer].clear();
      return PlainFrame(state, ReplyWriter().Int32(transfer).Finish());
    }
    case 4201: {
      const int32_t transfer = request.Int32();
      // The piece number is read only to move on to the data; pieces are appended in order of
      // arrival.
      request.Int16();
      state.inbound[transfer] += request.String();
      return PlainFrame(state, ReplyWriter().Finish());
    }
    case 4202: {
      // An unknown transfer number yields an empty string here, which ServeFrame answers as a
      // short frame.
      const std::string whole = state.inbound[request.Int32()];
      return ServeFrame(whole, state);
    }
    default: {  // 4203
      const auto found = state.outbound.find(request.Int32());
      if (found == state.outbound.end()) return PlainFrame(state, Refusal("no such transfer"));
      // Pieces count from 0. Of a 150000-byte frame, piece 2 starts at 120000 and holds 30000
      // bytes; piece 3 would start at 180000 and comes back empty.
      const size_t at = static_cast<size_t>(request.Int16()) * kPiece;
      const std::string piece = at < found->second.size() ? found->second.substr(at, kPiece) : "";
      return PlainFrame(state, ReplyWriter().String(piece).Finish());
    }
  }
}

}  // namespace

std::string ServeFrame(const std::string& frame, HostState& state) {
  if (frame.size() < kFrameHeaderSize + 6) return PlainFrame(state, Refusal("short frame"));
  state.session = qvcom::FrameSession(frame);
  // Settled before the transaction runs, so a reply goes out the way its request came in, even if
  // the transaction sets up a cipher.
  const bool secure = static_cast<uint8_t>(frame[1]) == kCipherSession && state.Cipher() != nullptr;
  std::string packet = frame.substr(kFrameHeaderSize);
  if (secure) packet = state.Cipher()->Decrypt(packet);
  // Expanding after decrypting reverses the order used in Wrap.
  if (static_cast<uint8_t>(frame[0]) == kFormCompressed)
    packet = qvcom::CLzwCodec(qvcom::CLzwCodec::kExpand, packet).Expand();
  RequestReader request(packet);
  // Transfer codes branch off here, so they are neither counted nor touched by the faults in
  // RunTransaction and Wrap.
  if (request.Code() >= 4200 && request.Code() <= 4203) return ServeTransfer(request, state);
  std::string reply = Wrap(RunTransaction(packet, state), secure, state);
  if (state.faults.shortFrames) reply.resize(std::min<size_t>(reply.size(), 15));
  return reply;
}

}  // namespace hostsim
