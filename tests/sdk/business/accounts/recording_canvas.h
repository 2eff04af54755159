// A receipt canvas that records what the renderer asks of it, one line per call, so that tests
// compare the geometry and the drawing order as text; installed as the canvas factory for the
// life of the object.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sdk/business/accounts/receipt_canvas.h"

namespace accounts_test {

class RecordingCanvasFactory : public ReceiptCanvasFactory {
 public:
  RecordingCanvasFactory() : previous_(SetReceiptCanvasFactory(this)) {}
  ~RecordingCanvasFactory() override { SetReceiptCanvasFactory(previous_); }

  std::unique_ptr<ReceiptCanvas> CreatePage(int width, int height,
                                            const std::string& watermarkPath) override {
    calls.push_back("page " + std::to_string(width) + "x" + std::to_string(height) + " " +
                    Base(watermarkPath));
    return std::make_unique<Page>(calls);
  }
  int PixelsPerInch() const override { return 96; }

  // The calls whose line starts with the prefix.
  std::vector<std::string> Calls(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : calls) {
      if (call.rfind(prefix, 0) == 0) found.push_back(call);
    }
    return found;
  }

  std::vector<std::string> calls;

 private:
  static std::string Base(const std::string& path) {
    return path.substr(path.find_last_of("/\\") + 1);
  }

  class Page : public ReceiptCanvas {
   public:
    explicit Page(std::vector<std::string>& calls) : calls_(calls) {}
    void SelectFont(const ReceiptFont& font) override {
      calls_.push_back("font " + std::to_string(font.height) + (font.italic ? " i" : "") +
                       (font.underline ? " u" : "") + (font.strikeOut ? " s" : "") + " [" +
                       font.face + "]");
    }
    void SetAlignment(ReceiptTextAlign align) override {
      align_ = align == ReceiptTextAlign::kRight ? "R" : "L";
    }
    void DrawText(int x, int y, const std::string& text) override {
      calls_.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + align_ + " " +
                       text);
    }
    void DrawPicture(const std::string& path, int x, int y) override {
      calls_.push_back("picture " + Base(path) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void Save(const std::string& path, int quality) override {
      calls_.push_back("save " + Base(path) + " " + std::to_string(quality));
    }

   private:
    std::vector<std::string>& calls_;
    std::string align_ = "L";
  };

  ReceiptCanvasFactory* previous_;
};

}  // namespace accounts_test
