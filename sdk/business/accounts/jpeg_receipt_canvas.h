// The receipt canvas that draws into an RGB raster and saves it as a colour baseline JPEG
// (libjpeg): GIF pictures read with giflib (first frame, transparent pixels skipped), texts drawn
// with FreeType in the face that fontconfig matches for the font's name and Chinese text, black
// on a white box of their cells. Files are read and written through the document file system.
// Pages are at 96 pixels per inch, the standard screen resolution.
#pragma once

#include "sdk/business/accounts/receipt_canvas.h"

class JpegReceiptCanvasFactory : public ReceiptCanvasFactory {
 public:
  std::unique_ptr<ReceiptCanvas> CreatePage(int width, int height,
                                            const std::string& watermarkPath) override;
  int PixelsPerInch() const override { return 96; }
};
