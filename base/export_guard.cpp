/*
 * Runs an export's body so that its exceptions become a failure code and a message. RunExport
 * starts from failure, lets the body replace that result and hands it to MapResultText, which runs
 * last and so can replace a text written earlier.
 */
#include "base/export_guard.h"

#include <exception>
#include <string>

#include "base/base_module.h"
#include "framework/system/manager_helpers.h"
#include "framework/types/t_exception.h"

namespace base {
namespace {

struct MappedResult {
  int result;
  const char* messageId;
};

constexpr MappedResult kMappedResults[] = {
    {-7, "BAS0008"},
    {-6, "BAS0007"},
    {-5, "BAS0006"},
    {-4, "BAS0001"},
};

}  // namespace

int MapResultText(int result, char* message) noexcept {
  try {
    if (result == kResultOk) {
      WriteMessage(message, "");
      return result;
    }
    // A body returning -5 ends with the text of BAS0006 in the buffer; -9 matches no row, so an
    // exception's text survives.
    for (const MappedResult& mapped : kMappedResults) {
      if (mapped.result == result) WriteMessage(message, MessageWithCode(mapped.messageId));
    }
  } catch (...) {
    // The texts come from the resource databases; without them the id alone is still a reason.
  }
  return result;
}

int RunExport(const char* exportName, char* message, const std::function<int()>& body) noexcept {
  int result = kResultFailed;
  try {
    // The inner handlers build strings and write messages, which can throw too; the outer try
    // catches that.
    try {
      result = body();
    } catch (const TException& e) {
      WriteMessage(message, e.GetMessage());
    } catch (const std::exception& e) {
      WriteMessage(message, e.what());
    } catch (...) {
      WriteMessage(message, std::string("[QVBase ") + exportName + "]Unspecified error!");
    }
  } catch (...) {
    WriteMessage(message, std::string("[QVBase ") + exportName + "]Unspecified error!");
  }
  return MapResultText(result, message);
}

}  // namespace base
