// Compressed streams of zero bytes that inflate to far more than they weigh, made in milliseconds
// whatever their inflated size: one mebibyte of zeros is compressed once with a full flush, which
// leaves a byte-aligned run of blocks that needs nothing before it, and that run is repeated.
// 400 MiB inflated weigh about 400 KiB.
#pragma once

#include <cstdint>
#include <string>

namespace bombs {

// A raw deflate stream (no header, no trailer) of `size` zero bytes; `size` is rounded up to
// whole mebibytes.
std::string RawDeflateOfZeros(uint64_t size);
// The CRC-32 of `size` zero bytes.
uint32_t Crc32OfZeros(uint64_t size);
// A gzip member (header, deflate stream, CRC and size) of `size` zero bytes, rounded up alike.
std::string GzipOfZeros(uint64_t size);
// The inflated size of a gzip member, by inflating it (the bomb's own check).
uint64_t GunzippedSize(const std::string& gzip);

}  // namespace bombs
