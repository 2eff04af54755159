// The drawing surface of the receipt image renderer: one page raster at a time, drawn with fonts
// described as the print descriptions give them, texts placed by their top-left (or top-right)
// corner on a white box, pictures drawn over what lies under them, and the page saved as a
// colour baseline JPEG. The renderer decides what goes where; a canvas only draws.
//
// The factory in force is the JPEG canvas (jpeg_receipt_canvas.h) unless a test installed
// another. Failures (a picture that cannot be read, a file that cannot be written) raise
// TException with a text naming the file.
#pragma once

#include <memory>
#include <string>

struct ReceiptFont {
  // Character cell height in pixels; 0 lets the canvas choose.
  int height = 0;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  // At most 31 bytes.
  std::string face;

  bool operator==(const ReceiptFont&) const = default;
};

enum class ReceiptTextAlign { kLeft, kRight };

class ReceiptCanvas {
 public:
  virtual ~ReceiptCanvas() = default;
  // Until another is selected; a fresh page draws in its default font, left-aligned.
  virtual void SelectFont(const ReceiptFont& font) = 0;
  virtual void SetAlignment(ReceiptTextAlign align) = 0;
  // The text's bytes in the active ANSI code page, y the top of the character cells.
  virtual void DrawText(int x, int y, const std::string& text) = 0;
  // A picture file at its own size, its transparent pixels leaving the page visible.
  virtual void DrawPicture(const std::string& path, int x, int y) = 0;
  // Encodes the page as JPEG with the quality (1 to 100) and writes it, replacing a file.
  virtual void Save(const std::string& path, int quality) = 0;
};

class ReceiptCanvasFactory {
 public:
  virtual ~ReceiptCanvasFactory() = default;
  // A page of that size tiled with the watermark picture.
  virtual std::unique_ptr<ReceiptCanvas> CreatePage(int width, int height,
                                                    const std::string& watermarkPath) = 0;
  // The resolution of the page in pixels per inch, for both axes.
  virtual int PixelsPerInch() const = 0;
};

// The factory in force; SetReceiptCanvasFactory(null) restores the JPEG canvas. Returns the
// factory installed before (null for the default); it must outlive its installation.
ReceiptCanvasFactory& CurrentReceiptCanvasFactory();
ReceiptCanvasFactory* SetReceiptCanvasFactory(ReceiptCanvasFactory* factory);
