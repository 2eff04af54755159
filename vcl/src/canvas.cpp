/*
 * Draws lines, rectangles, pixels and text into an in-memory QImage with the current pen, brush
 * and font. Coordinates follow the Windows habit of leaving out the right and bottom edge, and
 * each method converts them to Qt's. Methods that alter the picture end with Changed, which calls
 * OnChange after their painter is closed. Text needs a running QGuiApplication; the other drawing
 * does not.
 */
#include "vcl/canvas.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "qvplatform/text_convert.h"

namespace vcl {
namespace {

// Colours hold red in the lowest byte, so 0x000000FF is pure red. Values with the high bit set
// carry no RGB and are drawn black.
QColor QtColor(TColor color) {
  if (color & 0x80000000u) return QColor(Qt::black);
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

uint32_t CodePageOfCharset(uint8_t charset) {
  if (charset == kGb2312Charset) return platform::kCodePageGbk;
  if (charset == kChineseBig5Charset) return platform::kCodePageBig5;
  return platform::kCodePageAcp;
}

// The font's charset decides how the bytes are read, so the same string can give different
// characters under another font.
QString TextOf(const std::string& text, const TFont& font) {
  const std::u16string wide = platform::ToUtf16(text, CodePageOfCharset(font.Charset()));
  return QString::fromUtf16(wide.data(), static_cast<qsizetype>(wide.size()));
}

QFont QtFont(const TFont& font) {
  QFont qt_font(TextOf(font.Name(), font));
  // A size of zero or less leaves Qt's default size in place.
  if (font.Size() > 0) qt_font.setPointSize(font.Size());
  qt_font.setBold(font.Style() & fsBold);
  qt_font.setItalic(font.Style() & fsItalic);
  qt_font.setUnderline(font.Style() & fsUnderline);
  return qt_font;
}

bool FontsAvailable() { return QGuiApplication::instance() != nullptr; }

}  // namespace

struct TCanvas::Picture {
  QImage image;
};

TCanvas::TCanvas(int width, int height) : picture_(std::make_unique<Picture>()) {
  SetSize(width, height);
}

// Defined here because unique_ptr needs the complete Picture type to delete it.
TCanvas::~TCanvas() = default;

int TCanvas::Width() const { return picture_->image.width(); }
int TCanvas::Height() const { return picture_->image.height(); }

// Drops the old drawing and starts with a white picture. Sizes below 1 become 1, because a QImage
// without pixels cannot be painted on.
void TCanvas::SetSize(int width, int height) {
  picture_->image = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  picture_->image.fill(Qt::white);
  Changed();
}

bool TCanvas::LoadFromBytes(const std::string& bytes) {
  QImage loaded;
  if (!loaded.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                           static_cast<int>(bytes.size()))) {
    // A failed load keeps the old picture and does not call OnChange.
    return false;
  }
  // One fixed pixel format whatever the source, the same as SetSize uses; it has no alpha channel.
  picture_->image = loaded.convertToFormat(QImage::Format_RGB32);
  Changed();
  return true;
}

std::string TCanvas::SaveToPng() const {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  picture_->image.save(&buffer, "PNG");
  return bytes.toStdString();
}

void TCanvas::MoveTo(int x, int y) {
  pen_x_ = x;
  pen_y_ = y;
}

void TCanvas::LineTo(int x, int y) {
  {
    QPainter painter(&picture_->image);
    painter.setPen(QPen(QtColor(pen_.Color), pen_.Width));
    // A line of no length draws nothing and must not reach the next branch, where steps would be 0
    // and the division would fail.
    if (pen_x_ == x && pen_y_ == y) {
      pen_x_ = x;
    } else if (pen_.Width <= 1) {
      // Windows leaves the end point out: draw to the pixel before it.
      const int dx = x - pen_x_, dy = y - pen_y_;
      // The longer axis gives the number of pixel steps. From (0, 0) to (10, 5) there are 10, back
      // is 0.9 and the line ends at (9, 4.5).
      const int steps = std::max(std::abs(dx), std::abs(dy));
      const double back = (steps - 1.0) / steps;
      painter.drawLine(QPointF(pen_x_, pen_y_), QPointF(pen_x_ + dx * back, pen_y_ + dy * back));
    } else {
      painter.drawLine(pen_x_, pen_y_, x, y);
    }
  }
  pen_x_ = x;
  pen_y_ = y;
  Changed();
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  {
    QPainter painter(&picture_->image);
    if (brush_.Style == TBrushStyle::bsSolid) {
      // A QRect built from two points includes both, hence the minus 1: a right edge of 10 fills
      // up to column 9.
      painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
                       QtColor(brush_.Color));
    }
    painter.setPen(QPen(QtColor(pen_.Color), pen_.Width));
    // Qt draws a one pixel outline one further right and down than the QRect, hence minus 2: a
    // right edge of 10 puts the line on column 9, the last filled one.
    painter.drawRect(QRect(QPoint(left, top), QPoint(right - 2, bottom - 2)));
  }
  Changed();
}

void TCanvas::FillRect(int left, int top, int right, int bottom) {
  {
    QPainter painter(&picture_->image);
    painter.fillRect(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)),
                     QtColor(brush_.Color));
  }
  Changed();
}

TColor TCanvas::Pixel(int x, int y) const {
  // No pixel of the picture can give this value, since real colours leave the top byte zero.
  if (!picture_->image.valid(x, y)) return 0xFFFFFFFFu;
  const QRgb rgb = picture_->image.pixel(x, y);
  return static_cast<TColor>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

void TCanvas::SetPixel(int x, int y, TColor color) {
  if (!picture_->image.valid(x, y)) return;
  picture_->image.setPixel(x, y, QtColor(color).rgb());
  Changed();
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
  // Qt cannot measure or draw text without a QGuiApplication, so the picture stays as it is.
  if (!FontsAvailable()) return;
  {
    QPainter painter(&picture_->image);
    const QFont font = QtFont(font_);
    painter.setFont(font);
    const QString shown = TextOf(text, font_);
    const QFontMetrics metrics(font);
    if (brush_.Style == TBrushStyle::bsSolid) {
      painter.fillRect(QRect(x, y, metrics.horizontalAdvance(shown), metrics.height()),
                       QtColor(brush_.Color));
    }
    painter.setPen(QtColor(font_.Color()));
    // Qt places text by its baseline while y is the top of the line, so the ascent is added.
    painter.drawText(x, y + metrics.ascent(), shown);
  }
  Changed();
}

int TCanvas::TextWidth(const std::string& text) const {
  if (!FontsAvailable()) return 0;
  return QFontMetrics(QtFont(font_)).horizontalAdvance(TextOf(text, font_));
}

// The height comes from the font alone, so an empty text also gives a full line.
int TCanvas::TextHeight(const std::string& text) const {
  if (!FontsAvailable()) return 0;
  return QFontMetrics(QtFont(font_)).height();
}

const void* TCanvas::Image() const { return &picture_->image; }

void TCanvas::Changed() {
  if (OnChange) OnChange();
}

}  // namespace vcl
