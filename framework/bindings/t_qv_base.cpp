/*
 * Loads a library from an application's installation folder, resolves its exports by position in a
 * name list and wraps them in calls on strings and records. Calls that return data go through
 * CallWithOutput, which copies the library's buffer and gives it back; calls that return only a
 * status go through StatusCall. The record forms sit on top of the text forms: they encode the
 * input, make the call and decode the output only on success. The constructor either binds the
 * full set of entries or throws, so the operations use them without null tests.
 */
#include "framework/bindings/t_qv_base.h"

#include "framework/bindings/error_text_buffer.h"
#include "framework/config/config_registry.h"
#include "framework/types/shared_constants.h"
#include "framework/types/t_exception.h"
#include "qvplatform/paths.h"

namespace {

constexpr char kRegistryFailedText[] = "SDK0000 Read register failed!";
constexpr char kLoadFailedText[] = "SDK0001 Load QVBase.dll failed!";
constexpr char kMissingExportText[] = "SDK0002 Get function address of QVBase failed!";
constexpr char kLibraryInInstallation[] = "Bin\\QVBase.dll";

// The zero-filled message buffer every call passes.
using MessageBuffer = ErrorTextBuffer<qvbase::kMessageSize>;

// Runs a status export and hands its text to the caller whatever the result.
template <typename Call>
int StatusCall(Call call, std::string& error) {
  MessageBuffer message;
  const int result = call(message.text);
  error = message.Text();
  return result;
}

}  // namespace

TQVBase::TQVBase(const std::string& appName) {
  const std::string installPath = ReadApplicationInstallPath(appName);
  if (installPath.empty()) throw TException(kRegistryFailedText);
  // A stored folder without its closing separator still names the installation.
  module_ = platform::LoadModule(platform::JoinPath(installPath, kLibraryInInstallation));
  if (module_ == nullptr) throw TException(kLoadFailedText);

  std::array<void*, std::size(qvbase::kExportNames)> entries{};
  bool complete = true;
  for (size_t i = 0; i < entries.size(); ++i) {
    entries[i] = platform::BindByName(module_, qvbase::kExportNames[i]);
    if (entries[i] == nullptr) complete = false;
  }
  // A constructor that throws runs no destructor, so the module has to be freed here.
  if (!complete) {
    platform::FreeModule(module_);
    module_ = nullptr;
    throw TException(kMissingExportText);
  }
  // The indexes follow the order of qvbase::kExportNames and the casts are unchecked, so a change
  // to that list has to be matched here.
  initModule_ = reinterpret_cast<qvbase::OutputFn>(entries[0]);
  login_ = reinterpret_cast<qvbase::OutputFn>(entries[1]);
  logout_ = reinterpret_cast<qvbase::StatusFn>(entries[2]);
  getSysInfo_ = reinterpret_cast<qvbase::OutputFn>(entries[3]);
  setAlive_ = reinterpret_cast<qvbase::StatusFn>(entries[4]);
  setConfig_ = reinterpret_cast<qvbase::SetConfigFn>(entries[5]);
  freeBuffer_ = reinterpret_cast<qvbase::FreeBufferFn>(entries[6]);
  traceLog_ = reinterpret_cast<qvbase::TraceLogFn>(entries[7]);
}

// The entries point into the module, so no operation may still be running when the object is
// destroyed.
TQVBase::~TQVBase() {
  if (module_ != nullptr) platform::FreeModule(module_);
  module_ = nullptr;
}

int TQVBase::CallWithOutput(qvbase::OutputFn entry, const std::string& input, std::string& output,
                            std::string& error) {
  MessageBuffer message;
  char* buffer = nullptr;
  int32_t length = 0;
  const int result = entry(input.c_str(), &buffer, &length, message.text);
  if (result != 0) {
    error = message.Text();
    return result;
  }
  // The reported length ends the text, so zero bytes inside it are kept. A null buffer or a length
  // of 0 or less gives the empty text.
  output = buffer != nullptr && length > 0 ? std::string(buffer, static_cast<size_t>(length))
                                           : std::string();
  // The release gets a message buffer of its own; what it writes there is dropped, and the call
  // still counts as a success.
  MessageBuffer released;
  freeBuffer_(buffer, released.text);
  return 0;
}

int TQVBase::InitModule(const std::string& input, std::string& output, std::string& error) {
  return CallWithOutput(initModule_, input, output, error);
}

int TQVBase::Login(const std::string& input, std::string& output, std::string& error) {
  return CallWithOutput(login_, input, output, error);
}

int TQVBase::GetSysInfo(const std::string& input, std::string& output, std::string& error) {
  return CallWithOutput(getSysInfo_, input, output, error);
}

int TQVBase::InitModule(const CodecRecord& input, CodecRecord& output, std::string& error) {
  std::string text;
  // The std::string arguments select the text overload, so this does not call itself.
  const int result = InitModule(MapToString(input, g_FieldSeparator, false), text, error);
  if (result == 0) StringToMap(text, output, g_FieldSeparator);
  return result;
}

int TQVBase::Login(const CodecRecord& input, TInfoProp& login, std::string& error) {
  std::string text;
  const int result = Login(MapToString(input, g_FieldSeparator, false), text, error);
  if (result == 0) {
    // Emptied only after a success, so a failed login keeps the sections of an earlier one.
    login.sections.clear();
    login.Parse(text);
  }
  return result;
}

int TQVBase::Logout(std::string& error) {
  return StatusCall([this](char* message) { return logout_(message); }, error);
}

int TQVBase::SetAlive(std::string& error) {
  return StatusCall([this](char* message) { return setAlive_(message); }, error);
}

int TQVBase::SetConfig(int type, std::string& error) {
  return StatusCall([this, type](char* message) { return setConfig_(type, message); }, error);
}

std::string TQVBase::TraceLog() {
  // The zero fill makes the result empty when the library writes nothing.
  std::array<char, qvbase::kTraceSize> buffer{};
  traceLog_(buffer.data());
  size_t length = 0;
  // QVBase writes at most 199 characters; a buffer it filled without a zero byte is cut there.
  while (length < buffer.size() - 1 && buffer[length] != '\0') ++length;
  return std::string(buffer.data(), length);
}
