// TQVCom: the host calls with record text (Comm, CofaceCom, CommString, Com), the checks of a
// request before it is sent, and the completion of a reply from the host field definitions.
#include <mutex>
#include <string>

#include "framework/bindings/field_definition_file.h"
#include "framework/bindings/gdm.h"
#include "framework/bindings/record_text_checks.h"
#include "framework/bindings/t_qv_com.h"
#include "framework/config/config_registry.h"
#include "framework/config/field_definition_table.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/config/store_keys.h"
#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"
#include "framework/log/framework_log.h"
#include "framework/text/host_text_checks.h"
#include "framework/types/qv_string.h"
#include "framework/types/t_exception.h"
#include "qvplatform/ascii.h"
#include "qvplatform/file_system.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/registry.h"

namespace {

// Sends record text or raw data to the host and hands back the reply. The record-based calls
// serialise the request and check it before the library sees it. The Comm overloads all end in the
// one taking QVString text, which calls the library and completes the reply. Completion adds
// fields that the definitions list but the reply lacks; it depends on the shared definition table
// and on a registry option cached in the object under a lock. CofaceCom, CommString and Com skip
// completion and update the speed instead.
constexpr char kOptionsKey[] = "SOFTWARE\\ZRT\\QvSdk\\Options";
constexpr char kDispAllField[] = "DispAllField";
constexpr char kCommContext[] = "QVCom::Comm";
constexpr char kUncheckedFieldPrefix[] = "PkgLen";

// Loads the field-definition files of the property folder that exist and are not loaded yet into
// the module's table, which the request engine reads too.
void LoadTables() {
  g_mapFlddef.LoadFiles(GDM::GetString(store_keys::kPropDir), &LoadFieldDefinitionFile);
}

bool IsSkippedSection(const std::string& name) {
  // Empty and all-blank names stop here, which also keeps front() and back() below from being
  // called on an empty string.
  if (name.find_first_not_of(' ') == std::string::npos) return true;
  // "$A$" is skipped, while "$A" is treated as an ordinary section.
  return name.front() == '$' && name.back() == '$';
}

// Parses the reply, adds each missing defined field to the records as an empty value, and writes
// the text back. With fields A and B defined, a record holding only A=1 comes out with A=1 and an
// empty B.
void Complete(const FieldDefinitionTable::Tables& tables, QVString& reply) {
  TIniPlus packet;
  packet.LoadStream(reply, false);
  for (const std::string& section : packet.ListSectionName()) {
    if (IsSkippedSection(section)) continue;
    const TIni* definition = nullptr;
    // The first table that has the section decides; definitions of the same section in later
    // tables are not merged in.
    for (const auto& [path, table] : tables) {
      if (table->HasSection(section)) {
        definition = table.get();
        break;
      }
    }
    // A section that no table defines keeps the fields it came with.
    if (definition == nullptr) continue;
    const auto fields = definition->GetSectionAsProperty(section);
    // Only records already in the reply are filled; a section without records does not gain one.
    for (TIniPlus::Record& record : packet[section]) {
      for (const auto& [name, value] : fields) {
        // rfind with position 0 is a prefix test, so "PkgLen" and "PkgLen1" are both left out of
        // the completion.
        if (name.rfind(kUncheckedFieldPrefix, 0) == 0) continue;
        record.emplace(name, std::string());  // existing fields keep their values
      }
    }
  }
  // The reply is written anew from its parsed form even when no field was added.
  reply = packet.ToStream();
}

const std::string& IllegalRequestText() { return platform::Cp936(u8"请求消息包含非法字符:"); }

}  // namespace

// Throws on the first problem found. The character test is optional and comes first, so its
// message wins when both tests would fail; the separator test runs for every request.
void TQVCom::CheckRequest(const QVIniPlus& request, bool characters) {
  if (characters) {
    const std::string illegal = FindIllegalValue(request);
    if (!illegal.empty()) throw TException(IllegalRequestText() + illegal);
  }
  // A separator or line-break mark inside a value would be read as record structure once
  // serialised. The message names the place as section.name.
  if (const auto broken = FindRecordTextBreak(request)) {
    throw TException(platform::Cp936(u8"请求消息字段值包含分隔符或换行标记:") + broken->section +
                     "." + broken->name);
  }
}

// Here the character test reads the serialised text, so the caller must pass the text made from
// this same request.
void TQVCom::CheckRequest(const TIniPlus& request, const std::string& text, bool characters) {
  if (characters && CheckIllegalChar(text, true, kCommContext)) {
    throw TException(platform::Cp936(u8"请求消息包含非法字符！"));
  }
  // This test needs the structured request: in the finished text a separator inside a value looks
  // the same as a real one.
  if (const auto broken = FindRecordTextBreak(request)) {
    throw TException(platform::Cp936(u8"请求消息字段值包含分隔符或换行标记:") + broken->section +
                     "." + broken->name);
  }
}

void TQVCom::Comm(int32_t mode, const QVString& interfaceName, const QVIniPlus& request,
                  QVIniPlus& response) {
  TraceFunction("Comm");
  CheckRequest(request, true);
  QVString reply;
  Comm(mode, interfaceName, request.ToString(), reply, false);
  response.Parse(reply);
}

void TQVCom::Comm(int32_t mode, const std::string& interfaceName, const TIniPlus& request,
                  TIniPlus& response) {
  Comm(mode, interfaceName, request, response, false);
}

// The flag is used twice: it goes to the library as 1 or 0, and it tells LoadStream how to read
// the reply.
void TQVCom::Comm(int32_t mode, const std::string& interfaceName, const TIniPlus& request,
                  TIniPlus& response, bool flag) {
  TraceFunction("Comm");
  const std::string text = request.ToStream();
  CheckRequest(request, text, true);
  QVString reply;
  Comm(mode, QVString(interfaceName), QVString(text), reply, flag);
  response.LoadStream(reply, flag);
}

// The request text is sent as it stands; the record overloads run CheckRequest before they come
// here, so a direct caller must do its own checking.
void TQVCom::Comm(int32_t mode, const QVString& interfaceName, const QVString& request,
                  QVString& response, bool flag) {
  TraceFunction("Comm");
  ErrorBuffer error;
  char* reply = nullptr;
  if (!pComm(mode, interfaceName.c_str(), request.c_str(), &reply, error.text, flag ? 1 : 0)) {
    Raise(error);
  }
  QVString text(TakeText(reply));
  // Completion works on a local, so response is assigned only after the call and the completion
  // have finished.
  CompleteReply(text);
  response = text;
}

void TQVCom::CompleteReply(QVString& reply) {
  FieldDefinitionTable::Tables tables = g_mapFlddef.Snapshot();
  // Files are loaded only while the shared table is empty. The flag also forces the option to be
  // read again below.
  const bool loadedNow = tables.empty();
  if (loadedNow) {
    try {
      LoadTables();
    } catch (const TException& e) {
      // The host has already acted on the request: its reply must reach the caller.
      LogErrorTagged("field definitions unreadable (" + e.GetMessage() +
                         "); the reply is returned without completion",
                     kCommContext);
      return;
    } catch (const std::exception& e) {
      LogErrorTagged(std::string("field definitions unreadable (") + e.what() +
                         "); the reply is returned without completion",
                     kCommContext);
      return;
    }
    // The first snapshot was taken before loading, so a second one is needed to see the new
    // tables.
    tables = g_mapFlddef.Snapshot();
  }
  std::string dispAllField;
  {
    // The lock covers the cached option and its read flag. The value is copied out so that the
    // completion itself runs without the lock.
    std::lock_guard<std::mutex> lock(optionLock_);
    if (tables.empty()) {
      // Nothing to complete from, so the option is not looked up in the registry for this reply;
      // the first reply with definitions reads it afresh.
      dispAllFieldRead_ = false;
      return;
    }
    // The option is read with the definitions the call loaded, and at the first call of this
    // object (the engine may have filled the shared table before it).
    if (loadedNow || !dispAllFieldRead_) {
      dispAllField_ =
          ReadConfigRegistryKey(platform::kHKeyLocalMachine, kOptionsKey, kDispAllField);
      dispAllFieldRead_ = true;
    }
    dispAllField = dispAllField_;
  }
  // Case does not matter, so "true" and "True" also switch completion on; an empty or other value
  // leaves the reply untouched.
  if (platform::AsciiUpper(dispAllField) != "TRUE") return;
  Complete(tables, reply);
}

// Completes without looking at the registry option and without loading files. While the shared
// table is empty no field is added, so InitFlddefData or an earlier load has to come first.
void TQVCom::AddNullFlddef(QVString& reply) {
  TraceFunction("AddNullFlddef");
  Complete(g_mapFlddef.Snapshot(), reply);
}

// Unlike in CompleteReply, an exception from loading reaches the caller here.
void TQVCom::InitFlddefData() {
  TraceFunction("InitFlddefData");
  LoadTables();
}

void TQVCom::CofaceCom(int32_t mode, const QVString& interfaceName, const QVIniPlus& request,
                       const QVString& data, QVIniPlus& response) {
  TraceFunction("CofaceCom");
  // Only the separator test applies to this call, not the character test that Comm makes.
  CheckRequest(request, false);
  const QVString text = request.ToString();
  ErrorBuffer error;
  char* reply = nullptr;
  if (!pCofaceCom(mode, interfaceName.c_str(), text.c_str(), data.c_str(), &reply, error.text)) {
    Raise(error);
  }
  // The speed is updated once the call has succeeded and before the reply is parsed, so a parsing
  // error does not lose the update.
  UpdateSpeed();
  response.Parse(QVString(TakeText(reply)));
}

void TQVCom::CofaceCom(int32_t mode, const std::string& interfaceName, const TIniPlus& request,
                       const std::string& data, TIniPlus& response) {
  TraceFunction("CofaceCom#2");
  const std::string text = request.ToStream();
  CheckRequest(request, text, false);
  ErrorBuffer error;
  char* reply = nullptr;
  if (!pCofaceCom(mode, interfaceName.c_str(), text.c_str(), data.c_str(), &reply, error.text)) {
    Raise(error);
  }
  UpdateSpeed();
  response.LoadStream(TakeText(reply), false);
}

bool TQVCom::CommString(int32_t mode, const std::string& interfaceName, const std::string& request,
                        std::string& result) {
  TraceFunction("CommString");
  // Clearing first means a failed call does not leave an earlier result behind. Com, by contrast,
  // does not touch its result until the call has succeeded.
  result.clear();
  ErrorBuffer error;
  char* reply = nullptr;
  uint32_t length = 0;
  if (!pCommString(mode, interfaceName.c_str(), request.c_str(), &reply, &length, error.text)) {
    Raise(error);
  }
  UpdateSpeed();
  result = TakeBuffer(reply, length);
  // The result is true whenever this point is reached; failure is reported through Raise, not by
  // returning false.
  return true;
}

void TQVCom::Com(int32_t mode, const std::string& interfaceName, const std::string& data,
                 std::string& result) {
  TraceFunction("Com");
  ErrorBuffer error;
  char* reply = nullptr;
  uint32_t length = 0;
  // The data goes with an explicit length, so zero bytes inside it do not end it, while the
  // interface name is passed as zero-terminated text.
  if (!pCom(mode, interfaceName.c_str(), data.data(), DataLength(data), &reply, &length,
            error.text)) {
    Raise(error);
  }
  UpdateSpeed();
  result = TakeBuffer(reply, length);
}
