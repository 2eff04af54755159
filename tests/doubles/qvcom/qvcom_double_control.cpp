// The QVCom double's control entry, exported by name beside QvProcByOrdinal.
#include "qvcom_double_control.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "qvcom_double_state.h"

namespace {

using qvcom_double::State;

// A null pointer counts as an empty text, so a command may leave out its key or text.
std::string Text(const char* text) { return text != nullptr ? std::string(text) : std::string(); }

// "NAME:width" items joined by ";".
std::vector<qvcom_double::FieldWidth> ParseWidths(const std::string& text) {
  // "A:3;B:10" gives A with width 3 and B with width 10, in that order, which is the order in
  // which a record is later cut. An item without a colon is skipped, and a closing ";" adds
  // nothing.
  std::vector<qvcom_double::FieldWidth> fields;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find(';', at);
    if (end == std::string::npos) end = text.size();
    const std::string item = text.substr(at, end - at);
    const size_t colon = item.find(':');
    if (colon != std::string::npos) {
      fields.push_back(
          {item.substr(0, colon), std::strtoul(item.c_str() + colon + 1, nullptr, 10)});
    }
    at = end + 1;
  }
  return fields;
}

// The bytes belong to the record being read out, so a sink that wants to keep them should copy
// them during the call. The length is passed along because a request may contain zero bytes.
void Emit(const QvComDoubleCommand& command, int32_t field, const std::string& bytes) {
  command.sink(command.sinkContext, field, bytes.data(), static_cast<int32_t>(bytes.size()));
}

int32_t Run(const QvComDoubleCommand& command) {
  switch (command.command) {
    case kQvComDoubleReset:
      State().Reset();
      return 0;
    case kQvComDoubleAddStep: {
      // A step can't be filed without its entry name. A null text is allowed and leaves the step's
      // text empty.
      if (command.entry == nullptr || command.textLength < 0) return -1;
      qvcom_double::Step step;
      if (command.text != nullptr)
        step.text.assign(command.text, static_cast<size_t>(command.textLength));
      step.number = command.number;
      step.flags = command.flags;
      step.delayMs = command.delayMs;
      // A null key is filed as "", the key of the entries that have none.
      State().AddStep(command.entry, Text(command.key), std::move(step));
      return 0;
    }
    case kQvComDoubleRequestCount:
      return State().RequestCount();
    case kQvComDoubleGetRequest: {
      if (command.sink == nullptr) return -1;
      const auto request = State().Request(command.number);
      // Returns before the first Emit, so the sink is not called at all for a record that doesn't
      // exist.
      if (!request) return 0;
      Emit(command, kQvComDoubleFieldEntry, request->entry);
      Emit(command, kQvComDoubleFieldKey, request->key);
      Emit(command, kQvComDoubleFieldText, request->text);
      Emit(command, kQvComDoubleFieldData, request->data);
      Emit(command, kQvComDoubleFieldMode, std::to_string(request->mode));
      Emit(command, kQvComDoubleFieldFlag, std::to_string(request->flag));
      Emit(command, kQvComDoubleFieldThread, std::to_string(request->thread));
      Emit(command, kQvComDoubleFieldHost, request->host);
      Emit(command, kQvComDoubleFieldProxy, request->proxy);
      return 1;
    }
    case kQvComDoubleHideOrdinals:
      State().HideOrdinals(Text(command.text));
      return 0;
    case kQvComDoubleDefineFields:
      State().DefineFields(Text(command.key), ParseWidths(Text(command.text)));
      return 0;
    case kQvComDoubleOpenBuffers:
      return State().OpenBuffers();
    case kQvComDoubleRequireChannel:
      State().SetRequireChannel(command.number != 0);
      return 0;
    case kQvComDoubleSetSpeed:
      State().SetSpeed(command.number);
      return 0;
    case kQvComDoublePendingSteps:
      return State().PendingSteps();
    case kQvComDoubleBadFrees:
      return State().BadFrees();
    default:
      return -1;
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int32_t QvComDoubleControl(
    const QvComDoubleCommand* command) {
  // Callers reach this through a C symbol, so a failure has to become -1 here; no exception may
  // cross that boundary.
  if (command == nullptr) return -1;
  try {
    return Run(*command);
  } catch (...) {
    return -1;
  }
}
