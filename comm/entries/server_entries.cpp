// Entries of the server transactions and the downloads: TestCom (7), GetSvrDateTime (8),
// GetSvrDateTimeParts (9), GetSvrProperties (10), GetSvrFile (11), PrepareDownloadList (24),
// ReadSvrFiles (27), GetServerPublickey (32). Thin adaptors over server/ and downloads/.
#include <memory>
#include <string>
#include <vector>

#include "comm/downloads/download_lists.h"
#include "comm/entries/entries.h"
#include "comm/entries/entry_guard.h"
#include "comm/server/server_calls.h"
#include "comm/state/com_buffers.h"
#include "comm/state/com_messages.h"

namespace qvcom::entries {
namespace {

// The two constants decide what a null error pointer means for an entry: with kFallback the text
// goes into the calling thread's own buffer, with kNoText it is written nowhere.
constexpr NullErrorBuffer kFallback = NullErrorBuffer::kUseFallback;
constexpr NullErrorBuffer kNoText = NullErrorBuffer::kLeaveAlone;

// Building a std::string from a null pointer is undefined, so null names from the caller become
// empty ones here.
std::string TextOrEmpty(const char* text) { return text != nullptr ? text : ""; }

// Frees an array of buffers that is not handed out.
struct ComBufferArrayDeleter {
  // A char** does not tell how many buffers it holds, so the deleter carries the number that
  // FreeComBufferArray needs.
  size_t count = 0;
  void operator()(char** buffers) const {
    FreeComBufferArray(buffers, static_cast<int32_t>(count));
  }
};

}  // namespace

int32_t TestCom(const char* data, int32_t length, char* error) {
  return RunFlagExport(error, kFallback, [&](ThreadGlobalData& state) {
    // The size is above zero only for a non-null pointer with a positive length, so the cast never
    // sees a negative number, which would turn into a huge size.
    const size_t size = data != nullptr && length > 0 ? static_cast<size_t>(length) : 0;
    // The qualifier is needed: inside this namespace the plain name would find the entry itself.
    qvcom::TestCom(state, std::string_view(data != nullptr ? data : "", size));
    return true;
  });
}

int32_t GetSvrDateTime(int64_t* serverTime) {
  return RunFlagExport(nullptr, kNoText, [&](ThreadGlobalData& state) {
    int64_t time = 0;
    // Returning false gives flag 0 without an exception, and the caller's variable keeps its old
    // value.
    if (!qvcom::GetSvrDateTime(state, &time)) return false;
    if (serverTime != nullptr) *serverTime = time;
    return true;
  });
}

int32_t GetSvrDateTimeParts(int32_t* year, int32_t* month, int32_t* day, int32_t* hour,
                            int32_t* minute, int32_t* second) {
  return RunFlagExport(nullptr, kNoText, [&](ThreadGlobalData& state) {
    std::optional<DateTimeParts> parts;
    const bool valid = qvcom::GetSvrDateTimeParts(state, &parts);
    // The parts and the flag are independent: parts that are present are stored even when the
    // result is 0. The order of targets has to match the order inside DateTimeParts, and each null
    // pointer is skipped by itself.
    if (parts) {
      int32_t* targets[] = {year, month, day, hour, minute, second};
      for (size_t i = 0; i < parts->size(); ++i) {
        if (targets[i] != nullptr) *targets[i] = (*parts)[i];
      }
    }
    return valid;
  });
}

int32_t GetSvrProperties(const char* name, char** text, char* error) {
  return RunFlagExport(error, kFallback, [&](ThreadGlobalData& state) {
    // The text is fetched before the caller's pointer is touched, so an exception leaves that
    // pointer as it was. With a null pointer no buffer is made, hence none leaks.
    const std::string properties = qvcom::GetSvrProperties(state, TextOrEmpty(name));
    if (text != nullptr) *text = NewComBuffer(properties);
    return true;
  });
}

int32_t GetSvrFile(const char* fileName, char** content, uint32_t* length, int32_t convert,
                   char* error) {
  return RunFlagExport(error, kFallback, [&](ThreadGlobalData& state) {
    // Only the low byte of convert counts: 1 and 257 switch the conversion on, 0 and 256 leave it
    // off.
    const std::string bytes =
        qvcom::GetSvrFile(state, TextOrEmpty(fileName), (convert & 0xFF) != 0);
    if (content != nullptr) *content = NewComBuffer(bytes);
    if (length != nullptr) *length = static_cast<uint32_t>(bytes.size());
    return true;
  });
}

int32_t PrepareDownloadList(char* error) {
  return RunFlagExport(error, kNoText, [&](ThreadGlobalData& state) {
    qvcom::PrepareDownloadList(state);
    return true;
  });
}

int32_t ReadSvrFiles(const char* names, char*** contents, char* error) {
  // On failure the caller's pointer holds no array, never a half-filled one.
  if (contents != nullptr) *contents = nullptr;
  return RunFlagExport(error, kNoText, [&](ThreadGlobalData& state) {
    const std::vector<std::string> files = qvcom::ReadSvrFiles(state, TextOrEmpty(names));
    // The array is owned here until release() below. If the third of three contents throws, the
    // deleter frees the first two and relies on the unfilled slot being null, which is skipped.
    // With a null contents pointer the whole array is freed the same way.
    std::unique_ptr<char*[], ComBufferArrayDeleter> array(NewComBufferArray(files.size()),
                                                          {files.size()});
    for (size_t i = 0; i < files.size(); ++i) array[i] = NewComBuffer(files[i]);
    if (contents != nullptr) *contents = array.release();
    return true;
  });
}

int32_t GetServerPublickey(char** key, uint32_t* length, char* error) {
  return RunFlagExport(error, kNoText, [&](ThreadGlobalData& state) {
    const std::string text = qvcom::GetServerPublickey(state);
    if (key != nullptr) *key = NewComBuffer(text);
    // The length counts the key text alone, without the extra zero byte of the buffer.
    if (length != nullptr) *length = static_cast<uint32_t>(text.size());
    return true;
  });
}

}  // namespace qvcom::entries
