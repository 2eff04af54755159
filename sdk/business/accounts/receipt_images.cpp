// The receipt image renderer: one image per print description (@@PRTINF1) with the paper area
// tiled by the watermark, the layout set's texts, a footer with the receipt number, the
// verification code, two notes and the print time, then the seal and the logo, saved as JPEG
// into the receipt folder. Sizes and positions come in millimetres and are scaled to the page's
// resolution.
#include <atomic>
#include <mutex>
#include <string>

#include "framework/system/t_base_info.h"
#include "framework/system/t_local_file.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/accounts/document_files.h"
#include "sdk/business/accounts/jpeg_receipt_canvas.h"
#include "sdk/business/accounts/receipt_canvas.h"
#include "sdk/business/accounts/receipt_criteria.h"

namespace {

// Inches per millimetre as the layout is computed (slightly above 1/25.4).
constexpr long double kInchesPerMillimetre = 0.0393700787401574825L;
constexpr int kFooterSpace = 120;
constexpr int kJpegQuality = 60;
constexpr size_t kMaximumFaceLength = 31;

std::atomic<ReceiptCanvasFactory*> installedFactory{nullptr};

int Integer(const QVProperty& record, const char* field) { return record.GetValue(field).ToLong(); }

// Truncated toward zero. Sizes and positions come from the host: values beyond a billion pixels
// are held there, so that the offsets added to them stay within int.
int Truncate(long double value) {
  constexpr int kLimit = 1000000000;
  if (!(value > -kLimit)) return -kLimit;
  if (!(value < kLimit)) return kLimit;
  return static_cast<int>(value);
}

int ScaleMillimetres(long double millimetres, int ppi) {
  return Truncate(millimetres * ppi * kInchesPerMillimetre);
}

// The font record of a text: the one FNTIDX + 1 places after the set's first font record, or
// that first record when the place is outside the list; empty when the set has none.
QVProperty FontRecord(const QVPropertyVector& fonts, int fontIndex, int set) {
  for (size_t i = 0; i < fonts.size(); ++i) {
    if (Integer(fonts[i], "SETID") != set) continue;
    const long long place = static_cast<long long>(i) + fontIndex + 1;
    if (place >= 0 && place < static_cast<long long>(fonts.size())) return fonts[place];
    return fonts[i];
  }
  return QVProperty();
}

ReceiptFont FontOf(const QVProperty& record, bool largeFonts) {
  ReceiptFont font;
  font.height = Integer(record, "FONTS") + (largeFonts ? 3 : 0);
  font.italic = record.GetValue("FONTPI") == "Y";
  font.underline = record.GetValue("FONTPU") == "Y";
  font.strikeOut = record.GetValue("FONTPS") == "Y";
  // A longer face name does not fit the font description: it is cut.
  font.face = record.GetValue("FONTN").substr(0, kMaximumFaceLength);
  return font;
}

void DrawTexts(ReceiptCanvas& page, const QVPropertyVector& fonts, const QVPropertyVector& texts,
               int set, bool largeFonts, int ppi) {
  for (const QVProperty& text : texts) {
    if (Integer(text, "SETID") != set) continue;
    const long double mx = Truncate(text.GetValue("POSX").ToDouble());
    const long double my = Truncate(text.GetValue("POSY").ToDouble());
    const int x = Truncate(ppi * mx * kInchesPerMillimetre);
    const int y = Truncate(ppi * my * kInchesPerMillimetre + 15);
    const int align = Integer(text, "ALIGN");
    if (align == 0) page.SetAlignment(ReceiptTextAlign::kLeft);
    if (align == 1) page.SetAlignment(ReceiptTextAlign::kRight);
    page.SelectFont(FontOf(FontRecord(fonts, Integer(text, "FNTIDX"), set), largeFonts));
    page.DrawText(x, y, text.GetValue("TEXT"));
  }
}

void DrawFooter(ReceiptCanvas& page, int x0, int y0, const QVString& checkCode,
                const QVString& instance) {
  page.DrawText(x0 + 240, y0, platform::Cp936(u8"回单编号：") + instance);
  page.DrawText(x0 + 465, y0, platform::Cp936(u8"回单验证码：") + checkCode);
  page.DrawText(
      x0 + 240, y0 + 30,
      platform::Cp936(u8"提示：1.电子回单验证码相同表示同一笔业务回单，请勿重复记账使用。"));
  page.DrawText(
      x0 + 280, y0 + 50,
      platform::Cp936(u8"2.已在银行柜台领用业务回单的单位，请注意核对，请勿重复记账使用。"));
  page.DrawText(x0 + 240, y0 + 80,
                platform::Cp936(u8"打印时间：") + TBaseInfo().GetServerTime().GetDisplayDateTime());
}

// EACNBR_BEGDAT-ENDDAT_ISTNBR[_TRSSEQ].jpg; raises TException for a name that would leave the
// receipt folder.
std::string ImageName(const QVIniPlus& request, const QVString& instance,
                      const QVString& sequence) {
  const QVProperty criteria = request.GetProperty(kReceiptCriteriaSection, 0);
  std::string name = criteria.GetValue("EACNBR") + "_" + criteria.GetValue("BEGDAT") + "-" +
                     criteria.GetValue("ENDDAT") + "_" + instance;
  if (!sequence.empty()) name += "_" + sequence;
  name += ".jpg";
  if (!acc_mgr::IsSafeDocumentName(name)) {
    throw TException(platform::Cp936(u8"文件名 ") + name +
                     platform::Cp936(u8" 不合法,不能写到回单目录之外"));
  }
  return name;
}

}  // namespace

ReceiptCanvasFactory& CurrentReceiptCanvasFactory() {
  static JpegReceiptCanvasFactory jpeg;
  ReceiptCanvasFactory* installed = installedFactory.load();
  return installed != nullptr ? *installed : jpeg;
}

ReceiptCanvasFactory* SetReceiptCanvasFactory(ReceiptCanvasFactory* factory) {
  return installedFactory.exchange(factory);
}

void AccMgr::RenderReceiptImages(const QVIniPlus& request, const QVIniPlus& printInfo,
                                 const QVProperty& istnbrToTrsseq, bool largeFonts) {
  ReceiptCanvasFactory& factory = CurrentReceiptCanvasFactory();
  const int ppi = factory.PixelsPerInch();
  const std::string images = TLocalFile().GetImgDir();
  const QVPropertyVector fonts = printInfo.GetVecProperty("@@PRTINF2");
  const QVPropertyVector texts = printInfo.GetVecProperty("@@PRTINF3");
  for (const QVProperty& receipt : printInfo.GetVecProperty("@@PRTINF1")) {
    const int set = Integer(receipt, "SETID");
    const int width = ScaleMillimetres(receipt.GetValue("PAPERW").ToDouble(), ppi);
    const int height = ScaleMillimetres(receipt.GetValue("PAPERH").ToDouble(), ppi);
    const QVString instance = receipt.GetValue("ISTNBR");
    const QVString sequence = instance.empty() ? QVString() : istnbrToTrsseq.GetValue(instance);
    const std::string path = acc_mgr::ReceiptPath(ImageName(request, instance, sequence));

    std::unique_ptr<ReceiptCanvas> page =
        factory.CreatePage(width, height + kFooterSpace, images + "WatermarkLogoLight.gif");
    DrawTexts(*page, fonts, texts, set, largeFonts, ppi);
    DrawFooter(*page, 50, height + 20, receipt.GetValue("CHKCOD"), instance);
    page->DrawPicture(images + "Cachet.gif", 50, height - 10);
    page->DrawPicture(images + "ZRTLogo.gif", 500, 20);
    page->Save(path, kJpegQuality);

    std::lock_guard<std::mutex> lock(imageMutex_);
    ++imageCount_;
    imageList_[std::to_string(imageCount_)] = path;
  }
}

void AccMgr::ClearReceiptImageList() {
  std::lock_guard<std::mutex> lock(imageMutex_);
  imageList_.clear();
  imageCount_ = 0;
}
