// Entries of the connection test, the server time, properties and files. The channel to the host is
// not part of this build, so a thread never has one: each entry keeps its rules up to the channel
// (its error buffer, the state changes that come before the exchange, its argument checks) and
// then fails with its own "no channel" text, or, should a channel exist, with the text that the
// exchange is not available yet.
#include <string>

#include "comm/entries/entries.h"
#include "comm/entries/entry_guard.h"
#include "comm/state/com_messages.h"
#include "comm/text/key_value_text.h"

namespace qvcom::entries {
namespace {

constexpr char kNameSeparator[] = " ;";

[[noreturn]] void FailExchange(const ThreadGlobalData& state, const char* noChannelId,
                               const char* name) {
  if (!state.channel) throw TException(NoChannelText(noChannelId));
  throw TException(NotAvailableText(name));
}

// An exchange whose entry accepts a null error buffer.
template <typename Before>
int32_t Exchange(char* error, NullErrorBuffer nullRule, const char* noChannelId, const char* name,
                 Before&& before) {
  return RunFlagExport(error, nullRule, [&](ThreadGlobalData& state) -> bool {
    before(state);
    FailExchange(state, noChannelId, name);
  });
}

int32_t Exchange(char* error, NullErrorBuffer nullRule, const char* noChannelId, const char* name) {
  return Exchange(error, nullRule, noChannelId, name, [](ThreadGlobalData&) {});
}

// The clock calls answer false without a text.
int32_t ClockCall() {
  return RunFlagExport(nullptr, NullErrorBuffer::kLeaveAlone,
                       [](ThreadGlobalData&) { return false; });
}

constexpr NullErrorBuffer kFallback = NullErrorBuffer::kUseFallback;
constexpr NullErrorBuffer kNoText = NullErrorBuffer::kLeaveAlone;

}  // namespace

int32_t TestCom(const char*, int32_t, char* error) {
  return Exchange(error, kFallback, kNoChannelTestComId, "TestCom");
}

int32_t GetSvrDateTime(int64_t*) { return ClockCall(); }

int32_t GetSvrDateTimeParts(int32_t*, int32_t*, int32_t*, int32_t*, int32_t*, int32_t*) {
  return ClockCall();
}

int32_t GetSvrProperties(const char*, char**, char* error) {
  return Exchange(error, kFallback, kNoChannelPropertiesId, "GetSvrProperties");
}

int32_t GetSvrFile(const char*, char**, uint32_t*, int32_t, char* error) {
  return Exchange(error, kFallback, kNoChannelServerFileId, "GetSvrFile");
}

int32_t PrepareDownloadList(char* error) {
  return Exchange(error, kNoText, kNoChannelServerFileId, "PrepareDownloadList");
}

int32_t ReadSvrFiles(const char* names, char***, char* error) {
  if (names == nullptr || *names == '\0') return 0;
  return RunFlagExport(error, kNoText, [&](ThreadGlobalData& state) -> bool {
    // Every name must be offered by the server before anything is fetched.
    for (const std::string& name : SplitString(names, kNameSeparator)) {
      if (GetMapValue(state.server_downloads, name).empty()) {
        throw TException(ComMessage(kFileNotOnServerId));
      }
    }
    throw TException(NotAvailableText("ReadSvrFiles"));
  });
}

int32_t GetServerPublickey(char**, uint32_t*, char* error) {
  return Exchange(error, kNoText, kNoChannelPropertiesId, "GetServerPublickey");
}

}  // namespace qvcom::entries
