/*
 * Recognises a picture by its leading bytes and reads its pixel size straight from the header.
 * ReadPictureInfo tries one reader per kind until one accepts the bytes. A reader fills info only
 * when it returns true, so after a failure info is as the caller left it.
 */
#include "manager/tools/spreadsheet/picture_info.h"

#include <cstdlib>

namespace manager {
namespace {

// The cast matters where char is signed: 0xFF would otherwise widen to 0xFFFFFFFF and spoil the
// shifts and comparisons.
uint32_t Byte(const std::string& bytes, size_t at) { return static_cast<unsigned char>(bytes[at]); }
uint32_t BigEndian16(const std::string& b, size_t at) { return Byte(b, at) << 8 | Byte(b, at + 1); }
uint32_t BigEndian32(const std::string& b, size_t at) {
  return BigEndian16(b, at) << 16 | BigEndian16(b, at + 2);
}
uint32_t LittleEndian16(const std::string& b, size_t at) {
  return Byte(b, at) | Byte(b, at + 1) << 8;
}
uint32_t LittleEndian32(const std::string& b, size_t at) {
  return LittleEndian16(b, at) | LittleEndian16(b, at + 2) << 16;
}

bool Png(const std::string& b, PictureInfo* info) {
  // 24 bytes reach to the end of the height, which occupies bytes 20 to 23.
  if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return false;
  *info = {"png", "image/png", BigEndian32(b, 16), BigEndian32(b, 20)};
  return true;
}

bool Gif(const std::string& b, PictureInfo* info) {
  if (b.size() < 10 || b.compare(0, 4, "GIF8") != 0) return false;
  *info = {"gif", "image/gif", LittleEndian16(b, 6), LittleEndian16(b, 8)};
  return true;
}

bool Bmp(const std::string& b, PictureInfo* info) {
  if (b.size() < 26 || b.compare(0, 2, "BM") != 0) return false;
  // A negative height marks a picture stored top-down.
  const int32_t height = static_cast<int32_t>(LittleEndian32(b, 22));
  *info = {"bmp", "image/bmp", LittleEndian32(b, 18),
           static_cast<uint32_t>(height < 0 ? -static_cast<int64_t>(height) : height)};
  return true;
}

// The size is in the first start-of-frame segment (markers C0 to CF but C4, C8 and CC).
bool Jpeg(const std::string& b, PictureInfo* info) {
  if (b.size() < 4 || Byte(b, 0) != 0xFF || Byte(b, 1) != 0xD8) return false;
  size_t at = 2;
  while (at + 9 < b.size()) {
    if (Byte(b, at) != 0xFF) return false;
    const uint32_t marker = Byte(b, at + 1);
    // A marker may be preceded by extra 0xFF fill bytes, which are skipped one at a time.
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    const bool frame =
        marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      *info = {"jpeg", "image/jpeg", BigEndian16(b, at + 7), BigEndian16(b, at + 5)};
      return true;
    }
    // The segment length counts its own two bytes but not the marker. A segment at 2 with length
    // 16 is followed by one at 2 + 2 + 16 = 20.
    at += 2 + BigEndian16(b, at + 2);
  }
  return false;
}

}  // namespace

bool ReadPictureInfo(const std::string& bytes, PictureInfo* info) {
  for (bool (*reader)(const std::string&, PictureInfo*) : {Png, Gif, Bmp, Jpeg}) {
    if (reader(bytes, info)) return true;
  }
  return false;
}

}  // namespace manager
