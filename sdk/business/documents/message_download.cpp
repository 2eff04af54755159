// The workers of DownMieByNtf and DownMieByNtfOld: the messages the bank lists under a number
// (ISSWXLST), each fetched with its detail transaction (ISSWERTV for kind "E", ISSWIRTV for kind
// "I"), its document taken from text lines (SWSDLSIT or SWLSISWF) or from the ZIP archive inside
// the detail reply, and answered as one summary record per message (SDKNTMIE1Y) and the document
// in Base64 pieces (SDKNTMIE2Y). The earlier form knows neither SWSDLSIT nor the field NEWFLG, so
// its kind "E" messages always take their document from the archive.
#include <algorithm>
#include <mutex>
#include <string>

#include "framework/config/ini_plus_copy.h"
#include "framework/config/t_ini_plus.h"
#include "framework/files/file_utils.h"
#include "framework/system/t_local_file.h"
#include "framework/types/base64.h"
#include "framework/types/qv_property_vector.h"
#include "qvplatform/paths.h"
#include "sdk/business/documents/direct_exchange.h"
#include "sdk/business/documents/down_by_ntf_mgr.h"
#include "sdk/business/documents/text_lines.h"
#include "sdk/business/documents/zip_extract.h"
#include "sdk/hostcall/host_call_wrappers.h"

namespace {

constexpr int kDetailMode = 2002;
constexpr int kTextMode = 2011;
constexpr int kSegmentBytes = 2048;
constexpr size_t kPieceChars = 5000;

// The detail transaction of a notice's kind.
struct Kind {
  const char* transaction;
  const char* requestSection;
  const char* replySection;
  const char* status;  // MIESTA
};
const Kind kExternal{"ISSWERTV", "ISSWERTVX1", "ISSWERTVZ1", "S"};
const Kind kInternal{"ISSWIRTV", "ISSWIRTVX1", "ISSWIRTVZ1", "R"};

// The text transaction of a message: its request and the reply section it is read from.
struct TextSource {
  const char* transaction;
  const char* requestSection;
  const char* lengthField;
  QVProperty request;
  const char* replySection;
};

TextSource StoredText(const QVProperty& detail, bool document) {
  QVProperty request;
  request["SWFFRM"] = "SYIS";
  request["FRMNBR"] = detail.GetValue("SWMNBR");
  return {"SWSDLSIT", "SWSDLSITX1", "BUFLEN", request, document ? "SWSDLSITZ2" : "SWSDLSITZ1"};
}

TextSource SwiftText(const QVProperty& notice, bool document) {
  QVProperty request;
  request["FRMCAL"] = "OU";
  request["SWFNBR"] = notice.GetValue("SWMNBR");
  request["RAWFLG"] = "Y";
  request["PRTFLG"] = "Y";
  return {"SWLSISWF", "SWLSISWFX1", "RECLEN", request, document ? "SWLSISWFZ1" : "SWLSISWFZ2"};
}

// The lines of a text transaction joined into body; false with the error text on a failed
// exchange or a line length beyond the limit.
bool FetchText(const TextSource& source, std::string& body, QVString& error) {
  QVIniPlus request;
  request.PutProperty(source.requestSection, source.request, 0);
  QVIniPlus reply;
  if (!documents::ExchangeDirect(kTextMode, source.transaction, request, reply, error)) {
    return false;
  }
  return documents::JoinTextLines(reply.GetVecProperty(source.replySection), source.lengthField,
                                  body, error);
}

// The archive of one of the two documents that the detail reply carries in 2048-byte segments;
// false when the segments end before the document does.
bool ArchiveFromDetail(const QVIniPlus& detail, bool secondDocument, std::string& body) {
  const auto length = [&detail](int index) {
    return std::max(0, detail.GetField("$FTPCTL$", "DOCLEN", index).ToInt());
  };
  int documentLength = length(0);
  int first = 0;
  if (secondDocument) {
    first = documentLength / kSegmentBytes + 1;
    documentLength = length(1);
  }
  // Every document takes length / 2048 + 1 segments, also when the length is a multiple of 2048.
  const int last = documentLength / kSegmentBytes + first;
  if (detail.GetSectionSize("$FTPDTA$") <= last) return false;
  for (int i = first; i <= last; ++i) {
    body += Base64::Decode(detail.GetField("$FTPDTA$", "DOCDTA", i));
  }
  body.resize(std::min(body.size(), static_cast<size_t>(documentLength)));
  return true;
}

// The temporary files of a message are named after its key alone, so two downloads of one
// message would share them: the file stage runs under one lock.
std::mutex& FileStageMutex() {
  static std::mutex mutex;
  return mutex;
}

// The document text of a message, through its temporary files: an archive is written and
// unpacked, a text is written with CR LF line ends; both are read back and deleted. File trouble
// leaves the text empty. A key that would name a file outside the temporary folder writes
// nothing. False, with the error text, for an archive that unpacks to more than its bound.
bool DocumentThroughFiles(const std::string& key, const std::string& documentName, bool archive,
                          const std::string& body, std::string& document, QVString& error) {
  document.clear();
  if (key.empty() || std::any_of(key.begin(), key.end(), platform::IsPathSeparator) ||
      !documents::StaysInFolder(key)) {
    return true;
  }
  const std::lock_guard<std::mutex> lock(FileStageMutex());
  const std::string folder = TLocalFile().GetTempDir();
  const std::string archivePath = folder + key + ".zip";
  if (archive) {
    (void)WriteBinaryFile(archivePath, body);
    const uint64_t maxBytes = documents::MessageArchiveMaxBytes();
    const documents::ZipExtract unpacked =
        documents::ExtractZipArchive(archivePath, documentName, maxBytes);
    (void)RemoveFile(archivePath);
    if (unpacked == documents::ZipExtract::kTooLarge) {
      error = documents::ArchiveTooLargeMessage(maxBytes);
      return false;
    }
    (void)ReadFromFile(folder + documentName, document, "rb");
    (void)RemoveFile(folder + documentName);
  } else {
    (void)WriteTextFile(archivePath, body);
    (void)ReadFromFile(archivePath, document, "rb");
    (void)RemoveFile(archivePath);
  }
  return true;
}

// The document's Base64 text in pieces of 5000 characters: length / 5000 + 1 pieces, so an
// empty document, or one of an exact multiple of 5000 characters, ends with an empty piece.
void AppendPieces(const QVString& messageNumber, const std::string& document,
                  QVPropertyVector& pieces) {
  const std::string text = Base64::Encode(document);
  for (size_t j = 0; j <= text.size() / kPieceChars; ++j) {
    QVProperty piece;
    piece["MIENBR"] = messageNumber;
    piece["SEQNBR"] = QVString::FromInt(static_cast<int>(j + 1));
    piece["MIEDTA"] = text.substr(std::min(text.size(), j * kPieceChars), kPieceChars);
    pieces.push_back(piece);
  }
}

int DownloadMessages(const QVProperty& record, QVIniPlus& response, QVString& error,
                     bool earlierForm) {
  QVIniPlus listRequest;
  listRequest.PutField("ISSWXLSTX1", "FRMCAL", "OU", 0);
  listRequest.PutField("ISSWXLSTX1", "EEVNBR", record.GetValue("OPTNBR"), 0);
  QVIniPlus list;
  error = EasyComm("ISSWXLST", listRequest, list, true);
  if (!error.empty()) return -1;

  QVPropertyVector summaries;
  QVPropertyVector pieces;
  const int notices = list.GetSectionSize("ISSWXLSTZ1");
  for (int i = 0; i < notices; ++i) {
    const QVProperty notice = list.GetProperty("ISSWXLSTZ1", i);
    const QVString flag = notice.GetValue("SWXFLG");
    const bool external = flag == "E";
    if (!external && flag != "I") continue;
    const Kind& kind = external ? kExternal : kInternal;
    TIniPlus detailRequest;
    detailRequest.PutField(kind.requestSection, "FRMCAL", "OU", 0);
    std::string key;
    if (external) {
      detailRequest.PutField(kind.requestSection, "EEVNBR", notice.GetValue("EEVNBR"), 0);
      detailRequest.PutField(kind.requestSection, "SQNNBR", notice.GetValue("SQNNBR"), 0);
      key = notice.GetValue("EEVNBR") + notice.GetValue("SQNNBR");
    } else {
      detailRequest.PutField(kind.requestSection, "SWMNBR", notice.GetValue("SWMNBR"), 0);
      key = notice.GetValue("SWMNBR");
    }
    TIniPlus detailReply;
    if (!documents::ExchangeDirect(kDetailMode, kind.transaction, detailRequest, detailReply,
                                   error)) {
      return -1;
    }
    QVIniPlus detail;
    CopyTIniPlusToPacket(detailReply, detail);
    const bool twoDocuments = detail.GetSectionSize("$FTPCTL$") == 2;
    if (earlierForm && external && !twoDocuments) continue;

    // A reply without a record in its Z1 section reads as empty fields.
    const QVProperty first = detail.GetProperty(kind.replySection, 0);
    QVProperty summary;
    summary["MIESTA"] = kind.status;
    summary["OPTNBR"] = first.GetValue("TRSREF");
    summary["MIETYP"] = first.GetValue("SWMTYP");
    summary["MIENBR"] = first.GetValue("SWMNBR");
    summary["MIESQR"] = first.GetValue("SQNNBR");
    for (const char* field : {"EVENBR", "SNDSWF", "RCVSWF", "FLD020", "FLD021"}) {
      summary[field] = first.GetValue(field);
    }
    const bool document = first.GetValue("SWMCTG") == "D";
    const bool stored = !earlierForm && external && first.GetValue("NEWFLG") == "Y";

    std::string body;
    bool archive = false;
    if (stored || !external) {
      const TextSource source = stored ? StoredText(first, document) : SwiftText(notice, document);
      if (!FetchText(source, body, error)) return -1;
    } else if (twoDocuments && ArchiveFromDetail(detail, document, body)) {
      archive = true;
    } else {
      continue;
    }

    summary["SDFLAG"] = document ? "D" : "S";
    summary["DTATYP"] = document ? "D" : "T";
    summaries.push_back(summary);
    const std::string documentName = key + (document ? ".rtf" : ".txt");
    std::string documentText;
    if (!DocumentThroughFiles(key, documentName, archive, body, documentText, error)) return -1;
    AppendPieces(summary.GetValue("MIENBR"), documentText, pieces);
  }
  if (!summaries.empty()) {
    response.SetVecProperty("SDKNTMIE1Y", summaries);
    response.SetVecProperty("SDKNTMIE2Y", pieces);
  }
  return 0;
}

}  // namespace

int DownByNtfMgr::DownloadMieFiles(QVProperty record, QVIniPlus& response, QVString& error) {
  return DownloadMessages(record, response, error, false);
}

int DownByNtfMgr::DownloadMieFilesOld(QVProperty record, QVIniPlus& response, QVString& error) {
  return DownloadMessages(record, response, error, true);
}
