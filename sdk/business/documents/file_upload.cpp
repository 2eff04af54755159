/*
 * Reads a local file window by window, encodes each window and sends it to the host as a numbered
 * chain of calls, each built on the reply before it. AccMgr::UploadFile checks the caller's record
 * and the path, then hands a copy of the request to UploadFileInSegments, which does the reading
 * and sends through SendCall. The response carries the chain's state between calls, so the calls
 * must run in order and the first failure ends the upload. The chain's sections are dropped from
 * the response only after the file key has been copied out.
 */
#include "sdk/business/documents/file_upload.h"

#include <cerrno>
#include <exception>
#include <string>

#include "framework/bindings/t_qv_com.h"
#include "framework/files/file_utils.h"
#include "framework/text/code_page_text.h"
#include "framework/types/base64.h"
#include "framework/types/qv_property_vector.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "sdk/business/accounts/acc_mgr.h"
#include "sdk/business/documents/file_set_sections.h"
#include "sdk/hostcall/host_call_wrappers.h"
#include "sdk/hostcall/interface_helpers.h"

namespace documents {
namespace {

using platform::Cp936;

constexpr char kFileSection[] = "DCFILNAMY";
constexpr char kChainSection[] = "QVBFLUPDY";
constexpr int kUploadMode = 2308;

QVString FileFault(const char* id, const QVString& path, const char8_t* text, int number) {
  return QVString(id) + path + Cp936(text) + std::to_string(number);
}

// One QVBFLUPD call; false with the error text set when it throws.
bool SendCall(QVIniPlus& request, QVIniPlus& response, QVString& error) {
  // A missing g_QVCom is thrown inside the try, so it comes back as an SDKUPD05 text like a
  // TException from the call itself.
  try {
    if (g_QVCom == nullptr) throw TException("SDK0191");
    g_QVCom->Comm(kUploadMode, "QVBFLUPD", request, response);
    return true;
  } catch (const TException& e) {
    error = "SDKUPD05 " + e.GetMessage();
  } catch (const std::exception& e) {
    error = std::string("SDKUPD06 ") + e.what();
  }
  return false;
}

}  // namespace

bool UploadFileInSegments(QVIniPlus& request, QVIniPlus& response, QVString path, QVString& error,
                          platform::FileSystem& fs) {
  const QVString fileType = UrlEncode(GBKToUtf8(GetFileName(path, 1)));
  uint64_t size = 0;
  // Tested before the size, so that a folder is reported with EISDIR.
  if (fs.IsFolder(path)) {
    error = FileFault("SDKUPD02", path, u8"文件不存在.", EISDIR);
    return false;
  }
  if (const platform::FsStatus status = fs.FileSize(path, &size); !status.ok()) {
    error = FileFault("SDKUPD02", path, u8"文件不存在.", status.error_number());
    return false;
  }
  // The size, offsets and lengths are 32-bit: an empty file has nothing to map and a file of
  // 4 GiB or more lies beyond them.
  if (size == 0 || size > UINT32_MAX) {
    error = FileFault("SDKUPD03", path, u8"创建映射句柄失败.", size == 0 ? EINVAL : EFBIG);
    return false;
  }

  int callNumber = 1;
  bool lastCall = false;
  for (uint64_t offset = 0; offset < size && !lastCall;) {
    const size_t windowLength =
        static_cast<size_t>(std::min<uint64_t>(kUploadWindowBytes, size - offset));
    std::string window;
    const platform::FsStatus read = fs.ReadFileRange(path, offset, windowLength, &window);
    // A short read without an error of its own, as when the file shrinks after its size was taken,
    // is reported as EIO. Calls for earlier windows have already been sent by then.
    if (!read.ok() || window.size() != windowLength) {
      error = FileFault("SDKUPD04", path, u8"映射失败.", read.ok() ? EIO : read.error_number());
      return false;
    }
    const bool lastWindow = offset + windowLength == size;
    std::string text = Base64::Encode(window);
    // Frees the raw bytes before the sends; a full window's text alone takes 8,388,608 characters.
    window = std::string();

    // A full window gives 2,048 pieces, hence six calls: five of 350 pieces and one of 298. A call
    // never mixes text from two windows.
    for (size_t position = 0; position < text.size() && !lastCall;) {
      const size_t start = position;
      QVPropertyVector pieces;
      while (pieces.size() < kUploadMostPieces && position < text.size()) {
        QVProperty piece;
        piece["YDOCDTA"] = text.substr(position, kUploadPieceChars);
        pieces.push_back(piece);
        position += std::min(kUploadPieceChars, text.size() - position);
      }
      request.clear();
      request.AddRecords(kImageData, pieces);
      QVProperty chain = response.GetProperty(kChainSection, 0);
      chain["FILTYP"] = fileType;
      // The count runs on across windows; only the call that empties the last window's text gets
      // ENDFLG "Y".
      chain["PARNUM"] = std::to_string(callNumber++);
      lastCall = lastWindow && position >= text.size();
      chain["ENDFLG"] = lastCall ? "Y" : "N";
      request.PutProperty(kChainSection, chain, 0);
      QVProperty control;
      // Counts Base64 characters, not file bytes: 350 full pieces give 1433600.
      control["YDOCLEN"] = std::to_string(position - start);
      request.PutProperty(kImageControl, control, 0);
      if (!SendCall(request, response, error)) return false;
    }
    offset += windowLength;
  }

  QVProperty key;
  key["FILKEY"] = response.GetField(kChainSection, "FILKEY", 0);
  response.PutProperty(kFileSection, key, 0);
  return true;
}

}  // namespace documents

namespace {

void DropChainSections(QVIniPlus& response) {
  response.DeleteSection(kContinuationSection);
  response.DeleteSection("QVBFLUPDY");
}

}  // namespace

int AccMgr::UploadFile(const QVIniPlus& callerRequest, QVIniPlus& response, QVString& error) {
  if (!CheckInterfaces(callerRequest, "DCFILNAMY", error)) return -3;
  const QVString path = callerRequest.GetProperty("DCFILNAMY", 0).GetValue("FILNAM");
  if (!IsFileExist(path)) {
    error = "SDKUPD01 " + path + platform::Cp936(u8"文件不存在,请检查!");
    return -2;
  }
  QVIniPlus request = callerRequest;
  request.DeleteSection("DCFILNAMY");
  bool sent = false;
  // Catches what SendCall does not cover, such as a failed allocation while encoding; sent stays
  // false and the result is -2.
  try {
    sent = documents::UploadFileInSegments(request, response, path, error);
  } catch (const std::exception& e) {
    error = std::string("SDKUPD07 ") + e.what();
  }
  DropChainSections(response);
  return sent ? 0 : -2;
}
