/*
 * Converts between C strings, records and tables, and copies a module-owned result into a caller's
 * array. The separators are set here for both table forms, so the functions that use these helpers
 * exchange the same layout.
 */
#include "sdk/legacy_api/legacy_texts.h"

#include "framework/types/container_codec.h"
#include "framework/types/shared_constants.h"
#include "sdk/module/api_text.h"

namespace {

constexpr char kLineEnd[] = "\r\n";

// Releases a module-owned result on every way out.
class OwnedResult {
 public:
  // Runs also when an exception passes through, such as a refused copy; a result that was never
  // set is null and deleting it is harmless.
  ~OwnedResult() { delete[] buffer_; }
  char** address() { return &buffer_; }
  const char* get() const { return buffer_; }

 private:
  char* buffer_ = nullptr;
};

}  // namespace

QVString Text(const char* text) { return QVString(text != nullptr ? text : ""); }

QVString RecordText(const QVProperty& record) {
  return record.ToString(g_FieldSeparator, false, true);
}

QVString TableText(const QVPropertyVector& records) { return records.ToString(kLineEnd); }

QVString MapTableText(const std::vector<std::map<std::string, std::string>>& records) {
  return QVString(VecMapToString(records, g_FieldSeparator, kLineEnd));
}

int CopyIntoCallerArray(const std::function<int(char** result, int* length)>& body, char* array,
                        int* length) {
  OwnedResult result;
  int written = 0;
  const int code = body(result.address(), &written);
  // On failure the array and *length stay untouched, and any buffer the body left behind is still
  // released.
  if (code != 0) return code;
  // A null buffer or a length of 0 counts as an empty result, which is still delivered so that the
  // array and length are set.
  const QVString text = result.get() != nullptr && written > 0
                            ? QVString(result.get(), static_cast<size_t>(written))
                            : QVString();
  *length = FillCallerResultArray(array, text);
  return 0;
}
