// DownImgByNtf: the images the bank announced. The request goes to the host as QVIMGLST; every
// listed image whose VIWFLG is not exactly "N" is fetched with QVDLDIMG, and the list records and
// the image data, numbered per image, are answered together once every image has arrived.
#include "framework/config/ini_plus_copy.h"
#include "framework/config/t_ini_plus.h"
#include "framework/types/qv_property_vector.h"
#include "sdk/business/documents/direct_exchange.h"
#include "sdk/business/documents/down_by_ntf_mgr.h"
#include "sdk/hostcall/interface_helpers.h"

namespace {

constexpr char kListRequestSection[] = "QVIMGLSTX";
constexpr int kImageMode = 2008;

}  // namespace

int DownByNtfMgr::DownImgByNtf(const QVIniPlus& request, QVIniPlus& response, QVString& error) {
  if (request.GetSectionSize(kListRequestSection) <= 0) {
    error = MissingInterfaceMessage(kListRequestSection);
    return -3;
  }
  TIniPlus listRequest;
  TIniPlus listReply;
  CopyPacketToTIniPlus(request, listRequest);
  if (!documents::ExchangeDirect(kImageMode, "QVIMGLST", listRequest, listReply, error)) return -1;
  QVIniPlus list;
  CopyTIniPlusToPacket(listReply, list);
  const QVPropertyVector announced = list.GetVecProperty("QVIMGLSTY");

  QVPropertyVector selected;
  QVPropertyVector data;
  for (const QVProperty& image : announced) {
    if (image.GetValue("VIWFLG") == "N") continue;
    selected.push_back(image);
    const QVString number = image.GetValue("IMGNBR");
    TIniPlus imageRequest;
    imageRequest.PutField("QVDLDIMGX", "IMGNBR", number, 0);
    imageRequest.PutField("QVDLDIMGX", "HISFLG", image.GetValue("HISFLG"), 0);
    TIniPlus imageReply;
    if (!documents::ExchangeDirect(kImageMode, "QVDLDIMG", imageRequest, imageReply, error)) {
      return -1;
    }
    QVIniPlus reply;
    CopyTIniPlusToPacket(imageReply, reply);
    const int records = reply.GetSectionSize("QVIMGDTAY");
    for (int j = 0; j < records; ++j) {
      QVProperty record = reply.GetProperty("QVIMGDTAY", j);
      record["IMGNBR"] = number;
      record["SEQNBR"] = QVString::FromInt(j + 1);
      data.push_back(record);
    }
  }
  if (!announced.empty()) {
    response.SetVecProperty("SDKNTIMG1Y", selected);
    response.SetVecProperty("SDKNTIMG2Y", data);
  }
  return 0;
}
