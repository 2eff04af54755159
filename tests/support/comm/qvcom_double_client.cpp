/*
 * Scripts the replies of a loaded QVCom module and reads back the requests it recorded, through a
 * single control function that the module exports. Each operation fills a QvComDoubleCommand and
 * passes it to that function. QvComDouble finds the module and sends the general commands, while
 * the QvComScript it hands out adds reply steps for one entry and key. Always and After only set
 * state in the script, so they must come before the reply they are meant for.
 */
#include "comm/qvcom_double_client.h"

#include <cstdlib>
#include <stdexcept>

#include "framework/config/qv_ini_plus.h"
#include "framework/config/t_ini_plus.h"
#include "installation/built_paths.h"
#include "qvplatform/modules.h"

namespace qvtest {

namespace {

// Value-initialising the command leaves the fields a caller does not set at zero or null.
QvComDoubleCommand NewCommand(int32_t code) {
  QvComDoubleCommand command{};
  command.command = code;
  return command;
}

// Receives one field of a recorded request per call and stores it in the QvComRequest behind
// context. Numbers arrive as decimal text, and unknown field codes are ignored.
void Collect(void* context, int32_t field, const char* bytes, int32_t length) {
  auto& request = *static_cast<QvComRequest*>(context);
  // The length decides where the value ends, so zero bytes inside it are kept.
  const std::string value(bytes, static_cast<size_t>(length));
  switch (field) {
    case kQvComDoubleFieldEntry:
      request.entry = value;
      break;
    case kQvComDoubleFieldKey:
      request.key = value;
      break;
    case kQvComDoubleFieldText:
      request.text = value;
      break;
    case kQvComDoubleFieldData:
      request.data = value;
      break;
    case kQvComDoubleFieldMode:
      request.mode = std::atoi(value.c_str());
      break;
    case kQvComDoubleFieldFlag:
      request.flag = std::atoi(value.c_str());
      break;
    case kQvComDoubleFieldThread:
      // The thread id is unsigned, so it is parsed with strtoul; ids above 2147483647 would not
      // fit the int that atoi returns.
      request.thread = static_cast<uint32_t>(std::strtoul(value.c_str(), nullptr, 10));
      break;
    case kQvComDoubleFieldHost:
      request.host = value;
      break;
    case kQvComDoubleFieldProxy:
      request.proxy = value;
      break;
    default:
      break;
  }
}

}  // namespace

QvComScript::QvComScript(QvComDoubleControlFn control, std::string entry, std::string key)
    : control_(control), entry_(std::move(entry)), key_(std::move(key)) {}

// Every reply method ends here. The pending sticky flag and delay go into this one step and are
// then cleared, so the next step starts plain. If the step is refused, the exception leaves them
// set.
QvComScript& QvComScript::Add(const std::string& text, int32_t number, int32_t flags) {
  QvComDoubleCommand command = NewCommand(kQvComDoubleAddStep);
  command.entry = entry_.c_str();
  command.key = key_.c_str();
  command.text = text.data();
  command.textLength = static_cast<int32_t>(text.size());
  command.number = number;
  command.flags = flags | (sticky_ ? kQvComDoubleSticky : 0);
  command.delayMs = static_cast<int32_t>(delay_.count());
  if (control_(&command) != 0) throw std::runtime_error("the QVCom double refused a step");
  sticky_ = false;
  delay_ = std::chrono::milliseconds(0);
  return *this;
}

QvComScript& QvComScript::Reply(const std::string& bytes) { return Add(bytes, 0, 0); }
QvComScript& QvComScript::Reply(const QVIniPlus& packet) { return Add(packet.ToString(), 0, 0); }
QvComScript& QvComScript::Reply(const TIniPlus& packet) { return Add(packet.ToStream(), 0, 0); }

// Each page becomes a step of its own, so a preceding Always or After applies to the first page
// only.
QvComScript& QvComScript::Pages(const std::vector<std::string>& pages) {
  for (const std::string& page : pages) Reply(page);
  return *this;
}

// Packs all parts into one step, each with its byte count in front: "ab" and "c" become "2:ab1:c".
// The counts let a part contain digits or colons without ambiguity.
QvComScript& QvComScript::Parts(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += std::to_string(part.size()) + ":" + part;
  return Add(text, 0, 0);
}

// A nonzero code also sets the fail flag; code 0 makes this the same as a plain Reply.
QvComScript& QvComScript::Result(int32_t code, const std::string& reply) {
  return Add(reply, code, code == 0 ? 0 : kQvComDoubleFail);
}

// The flag tells this step apart from a Reply with an empty text, which is otherwise identical.
QvComScript& QvComScript::NoReply() { return Add("", 0, kQvComDoubleNoReply); }

QvComScript& QvComScript::Fail(const std::string& errorText) {
  return Add(errorText, 0, kQvComDoubleFail);
}

QvComScript& QvComScript::Always() {
  sticky_ = true;
  return *this;
}

QvComScript& QvComScript::After(std::chrono::milliseconds delay) {
  delay_ = delay;
  return *this;
}

QvComDouble::QvComDouble(void* module) : module_(module) {
  // The control symbol serves as the identity check: a module that does not export it is refused
  // here, before any command is sent.
  control_ = reinterpret_cast<QvComDoubleControlFn>(platform::BindByName(
      static_cast<platform::ModuleHandle>(module), QV_COM_DOUBLE_CONTROL_SYMBOL));
  if (control_ == nullptr) {
    throw std::runtime_error("the module is not the QVCom double: " +
                             platform::LastModuleError().text);
  }
}

QvComDouble QvComDouble::Loaded() {
  // A copy that is already in the process is preferred, so the script reaches the module other
  // code has loaded; it is loaded only when none is found.
  platform::ModuleHandle module = platform::FindLoadedModule("QVCom.dll");
  if (module == nullptr) module = platform::LoadModule("QVCom.dll");
  if (module == nullptr) throw std::runtime_error(platform::LastModuleError().text);
  return QvComDouble(module);
}

std::string QvComDouble::BuiltPath() { return QV_QVCOM_DOUBLE; }

// Negative results are refusals and throw. Zero and above is returned as the answer, which is how
// the counting commands deliver their numbers.
int32_t QvComDouble::Command(int32_t code, int32_t number, const std::string& key,
                             const std::string& text) const {
  QvComDoubleCommand command = NewCommand(code);
  command.number = number;
  command.key = key.c_str();
  command.text = text.c_str();
  command.textLength = static_cast<int32_t>(text.size());
  const int32_t result = control_(&command);
  if (result < 0) throw std::runtime_error("the QVCom double refused a command");
  return result;
}

void QvComDouble::Reset() { Command(kQvComDoubleReset); }

QvComScript QvComDouble::On(const std::string& entry, const std::string& key) {
  return QvComScript(control_, entry, key);
}

// The content is scripted under both file-reading entries. Each needs its own Always, because the
// flag is used up by one step.
void QvComDouble::ServeFile(const std::string& name, const std::string& content) {
  On(qvcom_entry::kGetSvrFile, name).Always().Reply(content);
  On(qvcom_entry::kReadSvrFiles, name).Always().Reply(content);
}

// Joins the fields as name:width pairs with semicolons between them, so A of width 10 and B of
// width 4 give "A:10;B:4".
void QvComDouble::DefineFields(const std::string& name,
                               const std::vector<std::pair<std::string, size_t>>& fields) {
  std::string text;
  for (const auto& [field, width] : fields) {
    if (!text.empty()) text += ";";
    text += field + ":" + std::to_string(width);
  }
  Command(kQvComDoubleDefineFields, 0, name, text);
}

void QvComDouble::HideOrdinals(std::initializer_list<unsigned> ordinals) {
  std::string text;
  // Every number is followed by a comma, the last one too: 3 and 7 give "3,7,".
  for (unsigned ordinal : ordinals) text += std::to_string(ordinal) + ",";
  Command(kQvComDoubleHideOrdinals, 0, "", text);
}

void QvComDouble::RequireChannel(bool require) {
  Command(kQvComDoubleRequireChannel, require ? 1 : 0);
}

void QvComDouble::SetSpeed(int32_t speed) { Command(kQvComDoubleSetSpeed, speed); }

// Asks for the count once and then fetches the requests by index, in ascending order.
std::vector<QvComRequest> QvComDouble::Requests() const {
  std::vector<QvComRequest> requests;
  const int32_t count = Command(kQvComDoubleRequestCount);
  for (int32_t i = 0; i < count; ++i) {
    QvComRequest request;
    QvComDoubleCommand command = NewCommand(kQvComDoubleGetRequest);
    command.number = i;
    command.sink = &Collect;
    command.sinkContext = &request;
    // Calls control_ directly because Command has no way to pass a sink. A result other than 1
    // skips that request without throwing, so the list can be shorter than the count.
    if (control_(&command) == 1) requests.push_back(std::move(request));
  }
  return requests;
}

std::vector<QvComRequest> QvComDouble::Requests(const std::string& entry) const {
  std::vector<QvComRequest> matching;
  // Requests() returns a fresh vector that lives until the loop ends, so its elements can be moved
  // out.
  for (QvComRequest& request : Requests()) {
    if (request.entry == entry) matching.push_back(std::move(request));
  }
  return matching;
}

int QvComDouble::OpenBuffers() const { return Command(kQvComDoubleOpenBuffers); }
int QvComDouble::BadFrees() const { return Command(kQvComDoubleBadFrees); }
int QvComDouble::PendingSteps() const { return Command(kQvComDoublePendingSteps); }

}  // namespace qvtest
