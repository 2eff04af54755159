// TQVBase: the binding of the base module QVBase (libQVBase.so), which owns the login engine and
// its dialogs. The constructor finds the application's installation folder in the registry,
// loads "Bin\QVBase.dll" from it (Bin/libQVBase.so) and binds QVBase's eight exports by name
// (qv_base_exports.h); the operations turn the framework's texts and records into QVBase's
// buffers and back, and give every buffer QVBase hands out back to QVBase at once.
//
// Failures: only the constructor raises (TException "SDK0000 Read register failed!", "SDK0001
// Load QVBase.dll failed!", "SDK0002 Get function address of QVBase failed!"). Every operation
// returns QVBase's result unchanged: 0 for success, anything else with QVBase's text in `error`.
//
// Ownership: the object owns the loaded module and frees it in its destructor. Threads: the entry
// points are written only by the constructor; the operations keep no state and may run on several
// threads at once (QVBase serialises its own login).
#pragma once

#include <cstdint>
#include <string>

#include "framework/bindings/qv_base_exports.h"
#include "framework/config/t_info_prop.h"
#include "framework/types/container_codec.h"
#include "qvplatform/modules.h"

class TQVBase {
 public:
  // Reads HKEY_LOCAL_MACHINE "SOFTWARE\ZRT\" + appName + "\Application" (ReadConfigRegistryKey)
  // and loads InstallPath + "Bin\QVBase.dll" (one separator is put between them when the stored
  // folder has none). When an export is missing the module is freed before the TException.
  explicit TQVBase(const std::string& appName);
  virtual ~TQVBase();
  TQVBase(const TQVBase&) = delete;
  TQVBase& operator=(const TQVBase&) = delete;

  // Operations with output. On 0, output receives exactly the reported bytes and error is left
  // as it was; otherwise error receives QVBase's text and output is left as it was.
  int InitModule(const std::string& input, std::string& output, std::string& error);
  int Login(const std::string& input, std::string& output, std::string& error);
  int GetSysInfo(const std::string& input, std::string& output, std::string& error);

  // Record forms: the input as record text (" ;" between items, none after the last); on 0 the
  // output record is replaced by the output text read as record text. On failure the output
  // record is left as it was.
  int InitModule(const CodecRecord& input, CodecRecord& output, std::string& error);
  // The same for the login; on 0 the sections of login are emptied and the output text parsed
  // into them as sectioned text.
  int Login(const CodecRecord& input, TInfoProp& login, std::string& error);

  // Status operations: error always receives QVBase's text (the empty text on success).
  int Logout(std::string& error);
  int SetAlive(std::string& error);
  int SetConfig(int type, std::string& error);

  // QVBase's last trace text, at most 199 characters.
  std::string TraceLog();

  platform::ModuleHandle module() const { return module_; }

 private:
  int CallWithOutput(qvbase::OutputFn entry, const std::string& input, std::string& output,
                     std::string& error);

  platform::ModuleHandle module_ = nullptr;
  qvbase::OutputFn initModule_ = nullptr;
  qvbase::OutputFn login_ = nullptr;
  qvbase::StatusFn logout_ = nullptr;
  qvbase::OutputFn getSysInfo_ = nullptr;
  qvbase::StatusFn setAlive_ = nullptr;
  qvbase::SetConfigFn setConfig_ = nullptr;
  qvbase::FreeBufferFn freeBuffer_ = nullptr;
  qvbase::TraceLogFn traceLog_ = nullptr;
};
