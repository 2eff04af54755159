// What a workbook needs to know of a picture file to place it: its kind (by the file's leading
// bytes, not its name) and its size in pixels. PNG, JPEG, GIF and BMP are known.
#pragma once

#include <cstdint>
#include <string>

namespace manager {

struct PictureInfo {
  std::string extension;    // "png", "jpeg", "gif" or "bmp"
  std::string contentType;  // "image/png" ...
  uint32_t width = 0;
  uint32_t height = 0;
};

// False when the bytes are none of the known kinds or their header is cut short.
bool ReadPictureInfo(const std::string& bytes, PictureInfo* info);

}  // namespace manager
