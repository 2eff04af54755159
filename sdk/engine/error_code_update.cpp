/*
 * Brings the error-code catalogue up to date by loading the saved file, asking the bank for newer
 * texts, merging them and saving the result. The catalogue is published to ErrorCatalogue twice,
 * once as loaded and once merged, so a failure later on still leaves usable texts in memory. The
 * date and time of the last update travel in the same file as the texts and decide where the next
 * request starts.
 */
#include "sdk/engine/error_code_update.h"

#include "framework/bindings/t_qv_crypt.h"
#include "framework/config/qv_ini.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/system/t_local_file.h"
#include "framework/files/file_utils.h"
#include "framework/types/qv_property.h"
#include "framework/types/qv_property_vector.h"
#include "qvplatform/log.h"
#include "sdk/dispatch/error_catalogue.h"
#include "sdk/engine/listed_file_paths.h"
#include "sdk/engine/request_flow.h"

namespace {

constexpr char kUpdateDate[] = "UPDATE_DATE";
constexpr char kUpdateTime[] = "UPDATE_TIME";

// The catalogue file into catalogue; false when there is none or it cannot be read (logged).
bool LoadCatalogue(const std::string& path, QVIni& catalogue) {
  if (!IsFileExist(path)) return false;
  std::string text;
  if (g_QVCrypt == nullptr || !g_QVCrypt->LoadEncryptStream(path, text)) {
    platform::LogWarning("Load QVSdkErrorCode.ini failed! The catalogue is rebuilt.");
    return false;
  }
  catalogue.Parse(text);
  return true;
}

// A message id that stays one key of one line.
bool IsPlainKey(const std::string& id) {
  // These first characters would make the line a section header or a comment in INI text, and an
  // "=" inside would end the key early: "E=1" would read back as key "E".
  if (id.empty() || id[0] == '[' || id[0] == ';' || id[0] == '#') return false;
  // Unsigned, so that bytes from 0x80 up are accepted instead of comparing as negative and failing
  // the control character test.
  for (unsigned char c : id)
    if (c < 0x20 || c == '=' || c == ';') return false;
  return true;
}

// Line breaks of a host text as a value of one line: CR LF and LF are written as the markers by
// the catalogue's text form; a lone CR becomes an LF first.
std::string OneLineText(std::string text) {
  // "A\rB\r\nC" becomes "A\nB\r\nC"; the length never changes, and a CR at the very end becomes an
  // LF too.
  for (size_t i = 0; i < text.size(); ++i)
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) text[i] = '\n';
  return text;
}

void MergeTexts(const QVPropertyVector& records, QVIni& catalogue) {
  QVProperty english;
  QVProperty chinese;
  // Both sections are read whole, changed and written back whole, so texts the bank did not send
  // again are kept.
  catalogue.GetSection(kCatalogueEnglish, english);
  catalogue.GetSection(kCatalogueChinese, chinese);
  for (const QVProperty& record : records) {
    const std::string charset = record.GetValue("CHASET");
    if (charset != "437" && charset != "936") continue;
    const std::string id = record.GetValue("MSGIDN");
    const std::string text = record.GetValue("MSGDAT");
    // Tested before OneLineText, which puts in no blanks and so cannot create a " ;" afterwards.
    if (!IsPlainKey(id) || text.find(" ;") != std::string::npos) {
      platform::LogWarning("[UpdateErrorCodes]Refused the text of message " + id + ".");
      continue;
    }
    (charset == "437" ? english : chinese)[id] = OneLineText(text);
  }
  catalogue.SetSection(kCatalogueEnglish, english);
  catalogue.SetSection(kCatalogueChinese, chinese);
}

}  // namespace

bool UpdateErrorCodes(const EngineEnvironment& environment, std::string& error) {
  const std::string path = TLocalFile().GetAbsSysDir() + kErrorCodeFile;
  QVIni catalogue = ErrorCatalogue::Copy();
  QVProperty update;
  if (LoadCatalogue(path, catalogue)) {
    catalogue.GetSection(kCatalogueUpdateInfo, update);
    // In force before the bank is asked, so the file's texts stay in use if the flow fails or
    // returns no records.
    ErrorCatalogue::Replace(catalogue);
  } else {
    update[kUpdateDate] = "20000101";
    update[kUpdateTime] = "000000";
  }
  QVIniPlus request;
  request.PutField("DCGETMSGY", "BGNDAT", update.GetValue(kUpdateDate), 0);
  request.PutField("DCGETMSGY", "BGNTIM", update.GetValue(kUpdateTime), 0);
  QVIniPlus reply;
  QVString flowError;
  const int result = RunRequestFlow(environment, "DCGETMSG", request, reply, flowError, true);
  if (result != 0) {
    error = flowError;
    return false;
  }
  // Nothing new: the file and its update time stay as they are, and the next login asks from the
  // same point.
  if (reply.GetSectionSize("DCGETMSGZ") <= 0) return true;
  MergeTexts(reply.GetVecProperty("DCGETMSGZ"), catalogue);
  update[kUpdateDate] = environment.ServerDate();
  update[kUpdateTime] = environment.ServerTime();
  catalogue.SetSection(kCatalogueUpdateInfo, update);
  // Published before the save, so a failed save still gives this process the new texts, while the
  // file keeps its old texts and old update time together.
  ErrorCatalogue::Replace(catalogue);
  if (!SaveEncryptedAtomically(path, catalogue.ToString())) {
    error = "Save QVSdkErrorCode.ini failed!";
    return false;
  }
  return true;
}
