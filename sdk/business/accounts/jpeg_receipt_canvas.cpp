/*
 * Draws receipt pages in memory and encodes them as JPEG. The factory refuses oversized pages,
 * loads the watermark GIF and tiles it over a new white raster before handing the page out. The
 * selected font and alignment are state on the canvas that DrawText uses, and later drawing covers
 * earlier drawing, so the order of calls decides what stays visible. Pixels outside the page are
 * dropped, so a text or picture may overlap an edge. Font file matches are cached for the whole
 * process behind a lock.
 */
#include "sdk/business/accounts/jpeg_receipt_canvas.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

#include "framework/types/t_exception.h"
#include "qvplatform/text_convert.h"
#include "sdk/business/accounts/document_files.h"
#include "sdk/business/legacy/legacy_services.h"

namespace {

constexpr int kDefaultCellHeight = 16;
// The largest side of a JPEG image.
constexpr int kMaximumJpegSide = 65500;

// Save hands these to libjpeg as raw samples, so the struct must stay exactly three bytes in the
// order red, green, blue. The default is white, which makes a new raster a blank page.
struct Rgb {
  uint8_t r = 255, g = 255, b = 255;
};

// A picture's pixels; transparent ones are not drawn.
struct Picture {
  int width = 0;
  int height = 0;
  // Both vectors run row by row with the same index, y * width + x.
  std::vector<Rgb> pixels;
  std::vector<bool> opaque;
};

// The read position in a GIF held in memory. The bytes are borrowed and must outlive the giflib
// handle.
struct GifSource {
  const std::string* bytes;
  size_t offset = 0;
};

int ReadGifBytes(GifFileType* gif, GifByteType* out, int length) {
  auto* source = static_cast<GifSource*>(gif->UserData);
  // With 10 bytes left and 16 asked for, 10 are copied and returned; giflib takes the short count
  // as a failed read.
  const size_t count =
      std::min(static_cast<size_t>(length), source->bytes->size() - source->offset);
  std::memcpy(out, source->bytes->data() + source->offset, count);
  source->offset += count;
  return static_cast<int>(count);
}

// The first frame of a GIF file at the picture's own size.
Picture LoadGif(const std::string& path) {
  std::string bytes;
  if (!acc_mgr::DocumentFileSystem().ReadFile(path, &bytes).ok()) {
    throw TException(legacy::MessageWithArguments("SDK0197", path));
  }
  GifSource source{&bytes};
  int status = 0;
  GifFileType* gif = DGifOpen(&source, &ReadGifBytes, &status);
  if (gif == nullptr) throw TException(legacy::MessageWithArguments("SDK0198", path));
  Picture picture;
  if (DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1) {
    DGifCloseFile(gif, &status);
    throw TException(legacy::MessageWithArguments("SDK0198", path));
  }
  const SavedImage& frame = gif->SavedImages[0];
  // A frame's own colour table takes precedence over the file's global one. Both may be absent,
  // and then every pixel stays transparent.
  const ColorMapObject* colours =
      frame.ImageDesc.ColorMap != nullptr ? frame.ImageDesc.ColorMap : gif->SColorMap;
  GraphicsControlBlock control{};
  // Stays in force when the frame has no graphics control extension. It is negative, so no palette
  // index equals it.
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  DGifSavedExtensionToGCB(gif, 0, &control);
  picture.width = gif->SWidth;
  picture.height = gif->SHeight;
  // Sized by the logical screen, not the frame, so whatever the frame does not cover stays
  // transparent.
  picture.pixels.assign(static_cast<size_t>(picture.width) * picture.height, Rgb{});
  picture.opaque.assign(picture.pixels.size(), false);
  const GifImageDesc& desc = frame.ImageDesc;
  for (int row = 0; row < desc.Height; ++row) {
    for (int column = 0; column < desc.Width; ++column) {
      const int x = desc.Left + column;
      const int y = desc.Top + row;
      if (x >= picture.width || y >= picture.height) continue;
      const int index = frame.RasterBits[row * desc.Width + column];
      if (index == control.TransparentColor || colours == nullptr || index >= colours->ColorCount) {
        continue;
      }
      const GifColorType colour = colours->Colors[index];
      // On a screen 10 wide, the first pixel of a frame at left 2, top 3 lands at 3 * 10 + 2 = 32.
      const size_t at = static_cast<size_t>(y) * picture.width + x;
      picture.pixels[at] = Rgb{colour.Red, colour.Green, colour.Blue};
      picture.opaque[at] = true;
    }
  }
  // Frees the frame and colour tables used above, so it must follow the copying.
  DGifCloseFile(gif, &status);
  return picture;
}

// The font configuration of the renderer's own, so that its matches never touch the process's
// current configuration, which other libraries may use; freed when the module ends.
struct FontConfiguration {
  FcConfig* config = FcInitLoadConfigAndFonts();
  ~FontConfiguration() {
    if (config != nullptr) FcConfigDestroy(config);
  }
};

// The font file that fontconfig matches for a face name and Chinese text; each name is matched
// once per process.
std::string MatchFontFile(const std::string& face) {
  // The cache is shared by all canvases; look-up, matching and insertion happen under this one
  // lock.
  static std::mutex lock;
  static std::map<std::string, std::string> matched;
  std::lock_guard<std::mutex> guard(lock);
  const auto known = matched.find(face);
  if (known != matched.end()) return known->second;
  static FontConfiguration fonts;
  if (fonts.config == nullptr) return std::string();
  FcPattern* pattern = FcPatternCreate();
  if (!face.empty()) {
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  }
  FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("zh-cn"));
  // fontconfig expects both substitutions before a match: they apply the configured aliases and
  // fill in default values.
  FcConfigSubstitute(fonts.config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(fonts.config, pattern, &result);
  std::string file;
  FcChar8* name = nullptr;
  if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &name) == FcResultMatch) {
    // The name points into the match, so it is copied before the match is destroyed.
    file = reinterpret_cast<const char*>(name);
  }
  if (match != nullptr) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  // An empty result is kept too, so a face without a file is not searched for again.
  matched[face] = file;
  return file;
}

// One page raster with the font and alignment for the next text. When no font can be loaded the
// page remains usable: texts then leave only their white box.
class JpegReceiptCanvas : public ReceiptCanvas {
 public:
  JpegReceiptCanvas(int width, int height)
      : width_(std::max(width, 1)),
        height_(std::max(height, 1)),
        pixels_(static_cast<size_t>(width_) * height_) {
    FT_Init_FreeType(&library_);
    SelectFont(ReceiptFont{});
  }
  ~JpegReceiptCanvas() override {
    // A face belongs to its library, so it is released first.
    if (face_ != nullptr) FT_Done_Face(face_);
    if (library_ != nullptr) FT_Done_FreeType(library_);
  }

  void Tile(const Picture& tile) {
    // A zero side would make the remainders below divide by zero.
    if (tile.width <= 0 || tile.height <= 0) return;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) {
        // With a tile of 100 by 50, page pixel (230, 60) takes tile pixel (30, 10), index 10 * 100
        // + 30 = 1030.
        const size_t from = static_cast<size_t>(y % tile.height) * tile.width + x % tile.width;
        if (tile.opaque[from]) Put(x, y, tile.pixels[from]);
      }
    }
  }

  void SelectFont(const ReceiptFont& font) override {
    font_ = font;
    cellHeight_ = font.height > 0 ? font.height : kDefaultCellHeight;
    const std::string file = MatchFontFile(font.face);
    // The face is reloaded only when the file differs; a new size or style reuses it. The old face
    // must go before fontBytes_ is overwritten, because FreeType keeps reading from that buffer
    // while the face exists.
    if (file != fontFile_) {
      if (face_ != nullptr) FT_Done_Face(face_);
      face_ = nullptr;
      fontFile_ = file;
      if (file.empty() || library_ == nullptr ||
          !acc_mgr::DocumentFileSystem().ReadFile(file, &fontBytes_).ok() ||
          FT_New_Memory_Face(library_, reinterpret_cast<const FT_Byte*>(fontBytes_.data()),
                             static_cast<FT_Long>(fontBytes_.size()), 0, &face_) != 0) {
        face_ = nullptr;
      }
    }
    if (face_ == nullptr) return;
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(cellHeight_));
    // Entries are 16.16 fixed point: 0x10000 is 1 and 0x5000 is 0.3125, so an italic point 16
    // pixels above the baseline moves 5 pixels right. The transform stays on the face, so upright
    // fonts must set it back.
    FT_Matrix shear{0x10000, font.italic ? 0x5000 : 0, 0, 0x10000};
    FT_Set_Transform(face_, &shear, nullptr);
  }

  void SetAlignment(ReceiptTextAlign align) override { align_ = align; }

  void DrawText(int x, int y, const std::string& text) override {
    const std::u16string characters = platform::ToUtf16(text, 0);
    const int width = Advance(characters);
    // Right-aligned text ends at x: with x 200 and a width of 60 it starts at 140.
    const int left = align_ == ReceiptTextAlign::kRight ? x - width : x;
    FillBox(left, y, width, cellHeight_, Rgb{});
    if (face_ == nullptr) return;
    // FreeType metrics are in 1/64 pixel, so an ascender of 832 puts the baseline 13 pixels below
    // y.
    const int baseline = y + static_cast<int>(face_->size->metrics.ascender >> 6);
    int pen = left;
    for (char16_t character : characters) {
      // Each load overwrites the face's single glyph slot, so a glyph is drawn before the next is
      // loaded. A character that fails to load takes no width.
      if (FT_Load_Char(face_, character, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP) != 0) continue;
      const FT_GlyphSlot glyph = face_->glyph;
      DrawGlyph(glyph->bitmap, pen + glyph->bitmap_left, baseline - glyph->bitmap_top);
      pen += static_cast<int>(glyph->advance.x >> 6);
    }
    if (font_.underline) FillBox(left, baseline + 1, width, 1, Rgb{0, 0, 0});
    // A third of the cell above the baseline: 6 pixels for a cell of 18.
    if (font_.strikeOut) FillBox(left, baseline - cellHeight_ / 3, width, 1, Rgb{0, 0, 0});
  }

  void DrawPicture(const std::string& path, int x, int y) override {
    const Picture picture = LoadGif(path);
    for (int row = 0; row < picture.height; ++row) {
      for (int column = 0; column < picture.width; ++column) {
        const size_t at = static_cast<size_t>(row) * picture.width + column;
        if (picture.opaque[at]) Put(x + column, y + row, picture.pixels[at]);
      }
    }
  }

  void Save(const std::string& path, int quality) override {
    jpeg_compress_struct encoder{};
    jpeg_error_mgr errors{};
    encoder.err = jpeg_std_error(&errors);
    jpeg_create_compress(&encoder);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&encoder, &buffer, &size);
    encoder.image_width = static_cast<JDIMENSION>(width_);
    encoder.image_height = static_cast<JDIMENSION>(height_);
    encoder.input_components = 3;
    encoder.in_color_space = JCS_RGB;
    // Needs in_color_space set beforehand, as it derives the file's colour settings from it.
    jpeg_set_defaults(&encoder);
    jpeg_set_quality(&encoder, quality, TRUE);
    jpeg_start_compress(&encoder, TRUE);
    // jpeg_write_scanlines advances next_scanline itself, so the loop keeps no counter.
    while (encoder.next_scanline < encoder.image_height) {
      JSAMPROW row =
          reinterpret_cast<JSAMPROW>(&pixels_[static_cast<size_t>(encoder.next_scanline) * width_]);
      jpeg_write_scanlines(&encoder, &row, 1);
    }
    jpeg_finish_compress(&encoder);
    jpeg_destroy_compress(&encoder);
    // The buffer and size are final only after jpeg_finish_compress. libjpeg allocated the buffer
    // with malloc, so it is copied here and freed before the write can raise.
    const std::string bytes(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    if (!acc_mgr::DocumentFileSystem().WriteFile(path, bytes).ok()) {
      throw TException(legacy::MessageWithArguments("SDK0199", path));
    }
  }

 private:
  void Put(int x, int y, Rgb colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<size_t>(y) * width_ + x] = colour;
  }

  void FillBox(int x, int y, int width, int height, Rgb colour) {
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) Put(x + column, y + row, colour);
    }
  }

  int Advance(const std::u16string& characters) {
    // An estimate of half a cell per character: 10 characters at height 16 give 80 pixels.
    if (face_ == nullptr) return static_cast<int>(characters.size()) * cellHeight_ / 2;
    int width = 0;
    for (char16_t character : characters) {
      if (FT_Load_Char(face_, character, FT_LOAD_NO_BITMAP) == 0) {
        width += static_cast<int>(face_->glyph->advance.x >> 6);
      }
    }
    return width;
  }

  // Blends the glyph's coverage as black over the page.
  void DrawGlyph(const FT_Bitmap& bitmap, int left, int top) {
    // The loop below reads one coverage byte per pixel, top row first; other bitmap layouts are
    // not drawn.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || bitmap.pitch < 0) return;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      for (unsigned column = 0; column < bitmap.width; ++column) {
        // Rows are pitch bytes apart, which may exceed the glyph's width.
        const int coverage = bitmap.buffer[row * bitmap.pitch + column];
        const int x = left + static_cast<int>(column);
        const int y = top + static_cast<int>(row);
        if (coverage == 0 || x < 0 || y < 0 || x >= width_ || y >= height_) continue;
        Rgb& pixel = pixels_[static_cast<size_t>(y) * width_ + x];
        const auto blend = [coverage](uint8_t value) {
          // Full coverage, 255, gives black; coverage 128 turns white 255 into 127.
          return static_cast<uint8_t>(value * (255 - coverage) / 255);
        };
        pixel = Rgb{blend(pixel.r), blend(pixel.g), blend(pixel.b)};
      }
    }
  }

  // Width and height stay declared before pixels_, whose initial size is computed from them in
  // declaration order.
  int width_;
  int height_;
  std::vector<Rgb> pixels_;
  FT_Library library_ = nullptr;
  FT_Face face_ = nullptr;
  std::string fontFile_;
  std::string fontBytes_;
  ReceiptFont font_;
  int cellHeight_ = kDefaultCellHeight;
  ReceiptTextAlign align_ = ReceiptTextAlign::kLeft;
};

}  // namespace

std::unique_ptr<ReceiptCanvas> JpegReceiptCanvasFactory::CreatePage(
    int width, int height, const std::string& watermarkPath) {
  // Tested before the watermark is read and the raster allocated; a side of 65500 passes, 65501
  // raises.
  if (width > kMaximumJpegSide || height > kMaximumJpegSide) {
    throw TException(
        legacy::MessageWithArguments("SDK0200", std::to_string(width), std::to_string(height)));
  }
  const Picture tile = LoadGif(watermarkPath);
  auto page = std::make_unique<JpegReceiptCanvas>(width, height);
  page->Tile(tile);
  return page;
}
