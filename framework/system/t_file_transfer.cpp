// Host file transfers and the file-type table.
#include "framework/system/t_file_transfer.h"

#include "framework/bindings/t_qv_com.h"
#include "framework/config/t_ini_plus.h"
#include "framework/files/safe_file_name.h"
#include "framework/log/framework_log.h"
#include "framework/system/t_local_file.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/base64.h"
#include "framework/types/container_codec.h"
#include "framework/types/shared_constants.h"
#include "framework/types/str_util.h"
#include "framework/types/t_exception.h"
#include "framework/types/t_string_buffer.h"

namespace {

constexpr int kTransferMode = 2002;
constexpr char kFileTransferSection[] = "FILETRANSFER";
constexpr char kUploadType[] = "LCCONT";
constexpr char kShortDownloadId[] = "QVMF113";
constexpr char kUnsafeNameId[] = "QVFR041";
constexpr char kNoBindingText[] = "TFileTransfer: the module has no host communication binding";

// The record fields of a file type.
constexpr char kDisplayName[] = "类型中文名";
constexpr char kTypeName[] = "类型名称";
constexpr char kFilter[] = "文件过滤";
constexpr char kKind[] = "文件种类";
constexpr char kMaxLength[] = "最大长度";
constexpr char kSuffixes[] = "文件后缀";
constexpr char kLocalInfo[] = "本地信息文件名";
// Only a type of this kind gets the path of the local information file in its record.
constexpr char kLocalKind[] = "S";

// The suffixes of a dialog filter: the pattern lists (every second piece between "|"), each
// pattern without its first two characters ("*."), joined by ";".
std::string SuffixesOf(const std::string& filter) {
  CodecStringList pieces;
  StringToVector(filter, "|", pieces);
  std::string suffixes;
  // The odd pieces are the patterns, the even ones their labels: "Text|*.txt;*.csv|Excel|*.xls"
  // gives "txt;csv;xls".
  for (size_t index = 1; index < pieces.size(); index += 2) {
    CodecStringList patterns;
    StringToVector(pieces[index], ";", patterns);
    for (const std::string& pattern : patterns) {
      if (!suffixes.empty()) suffixes += ";";
      // A pattern of two characters or fewer has nothing after "*." and adds an empty suffix; the
      // size test also keeps substr within the text.
      suffixes += pattern.size() > 2 ? pattern.substr(2) : std::string();
    }
  }
  return suffixes;
}

// The name after the last "\" (or "/").
std::string FileNameOf(const std::string& path) {
  // "C:\Data\pay.xml" gives "pay.xml"; a path that ends in a separator gives an empty name.
  const size_t last = path.find_last_of("\\/");
  return last == std::string::npos ? path : path.substr(last + 1);
}

void RequireSafeName(const std::string& name) {
  if (!IsSafeRelativeName(name))
    throw TException(std::string(kUnsafeNameId) + g_FieldSeparator + name);
}

}  // namespace

TFileTransfer::TFileTransfer()
    : TFileTransfer(
          [](int mode, const std::string& name, const TIniPlus& request, TIniPlus& response) {
            // The binding is looked up at each call, not at construction, so an object built
            // before g_QVCom is set works once it is there.
            if (g_QVCom == nullptr) throw TException(kNoBindingText);
            g_QVCom->Comm(mode, name, request, response);
          },
          g_SysProperty != nullptr ? g_SysProperty->GetSysParam(kFileTransferSection) : Record(),
          TLocalFile().GetLocalInfo()) {}

TFileTransfer::TFileTransfer(HostCall call, const Record& fileTypes, std::string localInfoFile,
                             platform::FileSystem& fileSystem)
    : call_(std::move(call)), fileSystem_(fileSystem) {
  // Each value holds name, filter, kind and greatest length in this order, separated by ":", so
  // none of them may contain a colon. "PAY:Text|*.txt:S:1000" gives type name "PAY", suffix "txt",
  // kind "S" and length "1000".
  for (const auto& [display, value] : fileTypes) {
    CodecStringList parts;
    StringToVector(value, ":", parts);
    // The resize makes parts[0] to parts[3] valid for a short value; parts after the fourth are
    // kept but not read.
    parts.resize(std::max<size_t>(parts.size(), 4));  // missing texts read as empty
    Record type{{kDisplayName, display}, {kTypeName, parts[0]},  {kFilter, parts[1]},
                {kKind, parts[2]},       {kMaxLength, parts[3]}, {kSuffixes, SuffixesOf(parts[1])}};
    if (parts[2] == kLocalKind) type[kLocalInfo] = localInfoFile;
    types_[display] = std::move(type);
  }
}

TFileTransfer::~TFileTransfer() = default;

TFileTransfer::Record& TFileTransfer::GetFileType(const std::string& typeName) {
  // The key is the entry name from FILETRANSFER, which the record also holds as its display name.
  // The reference stays valid when further types are added, since a std::map does not move its
  // elements.
  return types_[typeName];
}

void TFileTransfer::Send(const std::string& interfaceName, const TIniPlus& request,
                         TIniPlus& response) {
  call_(kTransferMode, interfaceName, request, response);
}

std::string TFileTransfer::UploadXMLFile(const std::string& filePath, const std::string& typeName,
                                         const std::string& content) {
  GetFileType(typeName);
  const std::string fileName = FileNameOf(filePath);
  // Checked before a number is reserved, so a refused name leaves nothing behind on the host.
  RequireSafeName(fileName);
  const std::string text = Base64::Encode(content);

  TIniPlus reserve;
  reserve.PutField("NTREQIFSX", "IFSTYP", kUploadType, 0);
  reserve.PutField("NTREQIFSX", "IFSKEY", std::string(20, '*'), 0);
  TIniPlus reserved;
  Send("NTREQSND", reserve, reserved);
  // The reservation stands outside the try block: if it fails, there is no number yet to delete.
  const std::string number = reserved.GetField("NTIFSNBRY", "IFSNBR", 0);

  try {
    TIniPlus upload;
    upload.PutField("NTIFSIDXY", "IFSNBR", number, 0);
    // The length counts Base64 characters, not bytes of the content; DownloadFile reads FILLEN in
    // the same unit.
    upload.PutField("NTIFSIDXY", "FILLEN", std::to_string(text.size()), 0);
    upload.PutField("NTIFSIDXY", "FILNAM", fileName, 0);
    int index = 0;
    // A text of 5000 characters goes out as pieces of 2048, 2048 and 904 under the indexes 0, 1
    // and 2. An empty text adds no piece.
    for (size_t start = 0; start < text.size(); start += kPieceLength, ++index) {
      upload.PutField("NTFILDTAY", "FILDTA", text.substr(start, kPieceLength), index);
    }
    TIniPlus ignored;
    Send("NTSNDIFS", upload, ignored);
  } catch (const TException& failure) {
    LogErrorTagged(failure.GetMessage(), "TFileTransfer::UploadXMLFile");
    // A failed delete is caught and logged here, so that it cannot take the place of the upload's
    // own failure.
    try {
      DeleteFile(number);
    } catch (const TException& cleanup) {
      LogErrorTagged(cleanup.GetMessage(), "TFileTransfer::DeleteFile");
    }
    // The inner handler has ended, so this passes on the upload failure, not the one from the
    // clean-up.
    throw;
  }
  return number;
}

void TFileTransfer::DownloadFile(const std::string& fileNumber, std::string& content) {
  TIniPlus request;
  request.PutField("NTIFSNBRY", "IFSNBR", fileNumber, 0);
  TIniPlus reply;
  Send("NTRCVIFS", request, reply);
  TStringBuffer joined(5120, 3072);
  const int pieces = reply.GetSectionSize("NTFILDTAY");
  for (int index = 0; index < pieces; ++index)
    joined.Append(reply.GetField("NTFILDTAY", "FILDTA", index));
  const std::string text = joined.ToString();
  const int length = StrUtil::ToInt(reply.GetField("NTRCVIFSZ", "FILLEN", 0));
  // Tested before content is assigned, so the caller's text is unchanged when the host sent too
  // little.
  if (length > static_cast<int>(text.size())) throw TException(kShortDownloadId);
  // Characters after the stated length are dropped before decoding. A length of zero or below
  // gives empty content and never reaches the cast to size_t.
  content =
      length > 0 ? Base64::Decode(text.substr(0, static_cast<size_t>(length))) : std::string();
}

void TFileTransfer::DownloadFileTo(const std::string& fileNumber, const std::string& folder,
                                   const std::string& fileName) {
  // The path is settled before the host is asked, so a refused name costs no transfer.
  const std::optional<std::string> path = PathUnderFolder(folder, fileName);
  if (!path) throw TException(std::string(kUnsafeNameId) + g_FieldSeparator + fileName);
  std::string content;
  DownloadFile(fileNumber, content);
  // The whole content is in memory by now; a failed download therefore never touches the target
  // file.
  const platform::FsStatus written = fileSystem_.WriteFile(*path, content);
  if (!written.ok()) throw TException(written.error());
}

void TFileTransfer::DeleteFile(const std::string& fileNumber) {
  TIniPlus request;
  request.PutField("NTIFSNBRY", "IFSNBR", fileNumber, 0);
  TIniPlus ignored;
  Send("NTDLTIFS", request, ignored);
}
