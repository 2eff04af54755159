/*
 * Builds raw deflate and gzip streams of zeros by repeating one compressed piece, and measures a
 * gzip member by inflating it. GzipOfZeros rounds the size up first and uses that rounded size for
 * the stream, the CRC and the length field, so the trailer agrees with what comes out. No state is
 * kept between calls.
 */
#include "bombs/deflate_bomb.h"

#include <zlib.h>

#include <vector>

namespace bombs {
namespace {

constexpr uint64_t kPiece = 1 << 20;

// Rounds up: 1 and 1048576 bytes both need one piece, 1048577 need two, and 0 needs none.
uint64_t Pieces(uint64_t size) { return (size + kPiece - 1) / kPiece; }

// One mebibyte of zeros as deflate blocks that stand alone and end on a byte boundary.
std::string StandAlonePiece() {
  z_stream stream{};
  // Negative window bits give raw deflate; a zlib header or checksum in each piece would break the
  // joined stream.
  deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  std::vector<unsigned char> zeros(kPiece, 0);
  std::vector<unsigned char> out(deflateBound(&stream, kPiece) + 64);
  stream.next_in = zeros.data();
  stream.avail_in = static_cast<uInt>(zeros.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  // Z_FINISH would mark the piece's last block as final, and an inflater would stop after the
  // first copy.
  deflate(&stream, Z_FULL_FLUSH);
  const size_t length = out.size() - stream.avail_out;
  deflateEnd(&stream);
  return std::string(reinterpret_cast<const char*>(out.data()), length);
}

void PutLittleEndian32(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string RawDeflateOfZeros(uint64_t size) {
  const std::string piece = StandAlonePiece();
  std::string stream;
  stream.reserve(piece.size() * Pieces(size) + 2);
  for (uint64_t i = 0; i < Pieces(size); ++i) stream += piece;
  // The last block: fixed Huffman codes, final, holding only its end code.
  stream += '\x03';
  stream += '\x00';
  return stream;
}

uint32_t Crc32OfZeros(uint64_t size) {
  const std::vector<unsigned char> zeros(kPiece, 0);
  const uLong piece = crc32(0, zeros.data(), static_cast<uInt>(zeros.size()));
  uLong crc = crc32(0, nullptr, 0);
  uint64_t left = size;
  // Appends a whole piece to the CRC arithmetically, without reading its zeros again; only a
  // remainder shorter than a piece is run through crc32.
  for (; left >= kPiece; left -= kPiece) crc = crc32_combine(crc, piece, kPiece);
  if (left > 0) crc = crc32(crc, zeros.data(), static_cast<uInt>(left));
  return static_cast<uint32_t>(crc);
}

std::string GzipOfZeros(uint64_t size) {
  const uint64_t inflated = Pieces(size) * kPiece;
  // The length of 10 is given because the header contains zero bytes.
  std::string gzip("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);
  gzip += RawDeflateOfZeros(inflated);
  PutLittleEndian32(gzip, Crc32OfZeros(inflated));
  // The gzip length field holds the size modulo 2^32, so 4 GiB is written as 0.
  PutLittleEndian32(gzip, static_cast<uint32_t>(inflated));
  return gzip;
}

uint64_t GunzippedSize(const std::string& gzip) {
  z_stream stream{};
  // Adding 16 makes zlib expect a gzip wrapper and check its trailer.
  inflateInit2(&stream, MAX_WBITS + 16);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
  stream.avail_in = static_cast<uInt>(gzip.size());
  std::vector<unsigned char> out(kPiece);
  uint64_t total = 0;
  int result = Z_OK;
  while (result == Z_OK) {
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    result = inflate(&stream, Z_NO_FLUSH);
    total += out.size() - stream.avail_out;
  }
  inflateEnd(&stream);
  // Cut or damaged input ends the loop with another code than Z_STREAM_END and gives 0, not the
  // partial total.
  return result == Z_STREAM_END ? total : 0;
}

}  // namespace bombs
