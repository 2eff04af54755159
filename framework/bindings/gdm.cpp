/*
 * Routes typed store operations to the loaded library through a table of function pointers indexed
 * by ordinal. An operation finds its entry in the single instance, casts it to the matching
 * signature and turns a reported failure into a TException. Texts allocated by the store are
 * copied and handed back to it, while records, lists and INI values cross the boundary as text and
 * are parsed or joined here. Creation and release share a mutex, but operations read the instance
 * without it, so ReleaseInstance must not overlap a store call.
 */
#include "framework/bindings/gdm.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <utility>

#include "framework/bindings/error_text_buffer.h"
#include "framework/config/registry_helpers.h"
#include "framework/types/container_codec.h"
#include "framework/types/shared_constants.h"
#include "framework/types/t_exception.h"

namespace {

constexpr char kLoadFailedText[] = "Load GDMNew DLL failed!";
constexpr char kLibraryName[] = "gdm.dll";
constexpr char kLibraryInInstallation[] = "Bin\\gdm.dll";
constexpr char kModuleHandleKey[] = "SYS:BASEDLL:GDM";

// Ranges of ordinals the binding needs; 5, 6, 8 and 361 are optional and 240 to 247 unbound.
struct OrdinalRange {
  uint32_t first;
  uint32_t last;
};
// Both ends are inclusive: {200, 206} stands for seven ordinals. One missing entry in these ranges
// makes the constructor fail.
constexpr OrdinalRange kRequiredOrdinals[] = {
    {1, 4},     {7, 7},     {110, 113}, {120, 123}, {130, 133}, {140, 143}, {150, 153}, {160, 163},
    {170, 173}, {200, 206}, {210, 216}, {220, 228}, {230, 238}, {300, 312}, {350, 360},
};
constexpr uint32_t kOptionalOrdinals[] = {gdm::kCallPluginFunction, gdm::kFreePluginBuffer,
                                          gdm::kGetLastStoreError, gdm::kDeleteIniPlus};

// Serialises creation and release and guards the library path. It is not recursive, so no function
// holding it may call GetInstance.
std::mutex g_instanceMutex;
std::atomic<GDM*> g_instance{nullptr};
std::string g_libraryPath;  // guarded by g_instanceMutex

// The kernel's thread id, obtained by the raw system call. The constructor keeps it, and other
// threads pass it to AttachDataContainer.
uint32_t CallingThreadId() { return static_cast<uint32_t>(::syscall(SYS_gettid)); }

// The 256-byte error buffer every failing store call fills.
using ErrorBuffer = ErrorTextBuffer<gdm::kErrorTextSize>;

// Raises the store's text when a call returned -1.
void Check(int32_t result, const ErrorBuffer& error) {
  // Only -1 counts as failure. The buffer comes by reference and is read here, after the store
  // call has returned, so that call can stand in the same argument list as its buffer.
  if (result == -1) throw TException(error.Text());
}

// A buffer the store returned; given back through FreeStoreBuffer whatever happens.
class StoreText {
 public:
  StoreText() = default;
  ~StoreText();
  // A copy would hand the same store buffer back twice.
  StoreText(const StoreText&) = delete;
  StoreText& operator=(const StoreText&) = delete;

  char** data() { return &data_; }
  uint32_t* length() { return &length_; }
  // Exactly the reported bytes.
  std::string Take() const {
    // The length decides, not a terminating zero, so zero bytes inside the text survive. A null
    // buffer gives the empty text whatever length was reported.
    return data_ != nullptr ? std::string(data_, length_) : std::string();
  }

 private:
  char* data_ = nullptr;
  uint32_t length_ = 0;
};

}  // namespace

template <typename Fn>
Fn GDM::Bound(uint32_t ordinal) {
  // Pairs with the release store in GetInstance, so a thread that sees the pointer also sees the
  // filled table. The ordinal is not range-checked here; Entry does that for callers passing a
  // variable one. An optional ordinal that the library lacks comes back as null.
  GDM* instance = g_instance.load(std::memory_order_acquire);
  if (instance == nullptr) throw TException(kNotLoadedText);
  return reinterpret_cast<Fn>(instance->entries_[ordinal]);
}

namespace {

// Also runs while an exception from Check unwinds the caller. Nothing may escape from it, because
// a second exception during unwinding ends the process.
StoreText::~StoreText() {
  if (data_ == nullptr) return;
  try {
    reinterpret_cast<gdm::FreeStoreBufferFn>(GDM::Entry(gdm::kFreeStoreBuffer))(data_);
  } catch (...) {
    // No instance: nothing could have returned the buffer.
  }
}

// Raises the calling thread's last store error, when there is one (entries without an error
// buffer).
void CheckLastError() {
  auto read = reinterpret_cast<gdm::GetLastStoreErrorFn>(GDM::Entry(gdm::kGetLastStoreError));
  // This entry is optional. Without it, failures of entries that have no error buffer go
  // unreported here.
  if (read == nullptr) return;
  ErrorBuffer error;
  // Here any non-zero result means that an error is recorded, unlike the store calls judged by
  // Check, where only -1 does.
  if (read(error.text) != 0) throw TException(error.Text());
}

}  // namespace

GDM::GDM(platform::ModuleHandle module, bool ownsModule)
    : ownsModule_(ownsModule), module_(module), mainThreadId_(CallingThreadId()) {
  bool complete = true;
  // The table starts out null, so ordinals outside the two lists stay null. The loop goes on after
  // a missing entry and the verdict falls once, below.
  for (const OrdinalRange& range : kRequiredOrdinals) {
    for (uint32_t ordinal = range.first; ordinal <= range.last; ++ordinal) {
      entries_[ordinal] = platform::BindByOrdinal(module, ordinal);
      if (entries_[ordinal] == nullptr) complete = false;
    }
  }
  for (uint32_t ordinal : kOptionalOrdinals) {
    entries_[ordinal] = platform::BindByOrdinal(module, ordinal);
  }
  if (!complete) {
    // The destructor does not run for an object whose constructor throws, so an owned module is
    // released here.
    if (ownsModule_) platform::FreeModule(module_);
    throw TException(kMissingOrdinalText);
  }
}

GDM::~GDM() {
  if (ownsModule_) platform::FreeModule(module_);
}

GDM& GDM::GetInstance() {
  // The usual path takes no lock. The test is repeated under the mutex because another thread may
  // have created the instance while this one waited.
  if (GDM* instance = g_instance.load(std::memory_order_acquire)) return *instance;
  std::lock_guard<std::mutex> guard(g_instanceMutex);
  if (GDM* instance = g_instance.load(std::memory_order_acquire)) return *instance;
  const std::string name =
      g_libraryPath.find(kLibraryName) != std::string::npos ? g_libraryPath : kLibraryName;
  platform::ModuleHandle module = platform::LoadModule(name);
  if (module == nullptr) throw TException(kLoadFailedText);
  // If binding throws, g_instance is still null and the guard releases the mutex, so a later call
  // starts afresh.
  GDM* instance = new GDM(module, true);
  // Published before the two calls below, because both reach the store through Bound, which throws
  // while g_instance is null. Neither takes g_instanceMutex, so calling them under the lock does
  // not deadlock.
  g_instance.store(instance, std::memory_order_release);
  InitDataContainer();
  // InitDataContainer writes the handle only when the key is absent. This unconditional write
  // replaces an older value with the module loaded just now.
  SetHandle(kModuleHandleKey, reinterpret_cast<uintptr_t>(module));
  return *instance;
}

GDM& GDM::LoadInstance(const std::string& appName) {
  {
    // The inner scope ends the lock before GetInstance takes the same mutex; holding it across
    // that call would deadlock.
    std::lock_guard<std::mutex> guard(g_instanceMutex);
    if (GDM* instance = g_instance.load(std::memory_order_acquire)) return *instance;
    // The path stays set when loading fails, so a later GetInstance tries the same place again.
    g_libraryPath = GetInstallPath(appName) + kLibraryInInstallation;
  }
  return GetInstance();
}

void GDM::ReleaseInstance() {
  std::lock_guard<std::mutex> guard(g_instanceMutex);
  // The pointer is swapped for null before the object is deleted, so later operations raise
  // QVFR049 instead of reaching a freed table.
  delete g_instance.exchange(nullptr);
  g_libraryPath.clear();
}

uint32_t GDM::MainThreadId() {
  GDM* instance = g_instance.load(std::memory_order_acquire);
  if (instance == nullptr) throw TException(kNotLoadedText);
  return instance->mainThreadId_;
}

void* GDM::Entry(uint32_t ordinal) {
  // The table has kLastOrdinal + 1 slots, so kLastOrdinal itself is a valid index. The range is
  // tested first: an ordinal beyond it gives null even when no instance exists.
  if (ordinal > gdm::kLastOrdinal) return nullptr;
  return Bound<void*>(ordinal);
}

// --- Threads ------------------------------------------------------------------------------------

void GDM::InitDataContainer() {
  Bound<gdm::InitDataContainerFn>(gdm::kInitDataContainer)();
  // The entry takes no error buffer, so a refusal shows only in the last error, read straight
  // after the call on the same thread.
  CheckLastError();
  // A thread new to the store gets an empty container of its own. It carries the store's module
  // handle as the loading thread's does, so that what reads the handle (QVBase's InitModule, run
  // again on every thread that starts QVSDK) works on any registered thread.
  if (!HasHandle(kModuleHandleKey)) {
    SetHandle(kModuleHandleKey,
              reinterpret_cast<uintptr_t>(g_instance.load(std::memory_order_acquire)->module()));
  }
}

int32_t GDM::AttachDataContainer(uint32_t mainThreadId) {
  const int32_t result = Bound<gdm::AttachDataContainerFn>(gdm::kAttachDataContainer)(mainThreadId);
  // Zero is the failing result. When no error text is recorded, the zero reaches the caller, who
  // must therefore still test it.
  if (result == 0) CheckLastError();
  return result;
}

bool GDM::HasDataContainer() {
  return Bound<gdm::HasDataContainerFn>(gdm::kHasDataContainer)() != 0;
}

// --- Typed values -------------------------------------------------------------------------------

namespace {

// Value must be exactly the type the entry writes through its pointer; a narrower one would let
// the store write past the local.
template <typename Value, typename Fn>
Value GetScalar(Fn get, const std::string& key) {
  Value value{};
  ErrorBuffer error;
  Check(get(key.c_str(), &value, error.text), error);
  return value;
}

template <typename Value, typename Fn>
void SetScalar(Fn set, const std::string& key, Value value) {
  ErrorBuffer error;
  Check(set(key.c_str(), value, error.text), error);
}

// Has: a false answer may be the store refusing the thread.
bool HasKey(uint32_t ordinal, const std::string& key) {
  const bool found = reinterpret_cast<gdm::HasFn>(GDM::Entry(ordinal))(key.c_str()) != 0;
  // Without this check a refused thread would look the same as an absent key.
  if (!found) CheckLastError();
  return found;
}

void DeleteKey(uint32_t ordinal, const std::string& key) {
  reinterpret_cast<gdm::DeleteFn>(GDM::Entry(ordinal))(key.c_str());
  // The call's own result is not looked at; a failed deletion is known only from the last error.
  CheckLastError();
}

// A whole-value or named text getter: the reported bytes, buffer freed.
std::string GetText(uint32_t ordinal, const std::string& key) {
  // Declared ahead of the call, so its destructor returns the buffer both after Take has copied
  // the bytes and when Check throws.
  StoreText text;
  ErrorBuffer error;
  Check(reinterpret_cast<gdm::GetTextFn>(GDM::Entry(ordinal))(key.c_str(), text.data(),
                                                              text.length(), error.text),
        error);
  return text.Take();
}

std::string GetNamedText(uint32_t ordinal, const std::string& key, const std::string& name) {
  StoreText text;
  ErrorBuffer error;
  Check(reinterpret_cast<gdm::GetNamedTextFn>(GDM::Entry(ordinal))(
            key.c_str(), name.c_str(), text.data(), text.length(), error.text),
        error);
  return text.Take();
}

// Serves look-ups in both directions: the last argument is an entry's name for GetIniProperty and
// an entry's value for GetIniKey.
std::string GetIniEntry(uint32_t ordinal, const std::string& key, const std::string& section,
                        const std::string& nameOrValue) {
  StoreText text;
  ErrorBuffer error;
  Check(reinterpret_cast<gdm::GetIniEntryFn>(GDM::Entry(ordinal))(key.c_str(), section.c_str(),
                                                                  nameOrValue.c_str(), text.data(),
                                                                  text.length(), error.text),
        error);
  return text.Take();
}

void SetText(uint32_t ordinal, const std::string& key, const std::string& text) {
  ErrorBuffer error;
  // The size travels as a signed 32-bit count without the terminating zero, so a text must stay
  // below 2^31 bytes.
  Check(reinterpret_cast<gdm::SetTextFn>(GDM::Entry(ordinal))(
            key.c_str(), text.c_str(), static_cast<int32_t>(text.size()), error.text),
        error);
}

}  // namespace

char GDM::GetBool(const std::string& key) {
  return GetScalar<char>(Bound<gdm::GetBoolFn>(gdm::kGetBool), key);
}
void GDM::SetBool(const std::string& key, char value) {
  SetScalar<int32_t>(Bound<gdm::SetBoolFn>(gdm::kSetBool), key,
                     static_cast<int32_t>(static_cast<unsigned char>(value)));
}
bool GDM::HasBool(const std::string& key) { return HasKey(gdm::kHasBool, key); }

int32_t GDM::GetInt(const std::string& key) {
  return GetScalar<int32_t>(Bound<gdm::GetInt32Fn>(gdm::kGetInt), key);
}
void GDM::SetInt(const std::string& key, int32_t value) {
  SetScalar(Bound<gdm::SetInt32Fn>(gdm::kSetInt), key, value);
}
bool GDM::HasInt(const std::string& key) { return HasKey(gdm::kHasInt, key); }
void GDM::DeleteInt(const std::string& key) { DeleteKey(gdm::kDeleteInt, key); }

// The value has 32 bits, although long has 64 on 64-bit Linux. It uses ordinals of its own,
// separate from those of GetInt.
int32_t GDM::GetLong(const std::string& key) {
  return GetScalar<int32_t>(Bound<gdm::GetInt32Fn>(gdm::kGetLong), key);
}
void GDM::SetLong(const std::string& key, int32_t value) {
  SetScalar(Bound<gdm::SetInt32Fn>(gdm::kSetLong), key, value);
}

uint32_t GDM::GetULong(const std::string& key) {
  return GetScalar<uint32_t>(Bound<gdm::GetUInt32Fn>(gdm::kGetULong), key);
}
void GDM::SetULong(const std::string& key, uint32_t value) {
  SetScalar(Bound<gdm::SetUInt32Fn>(gdm::kSetULong), key, value);
}

double GDM::GetDouble(const std::string& key) {
  return GetScalar<double>(Bound<gdm::GetDoubleFn>(gdm::kGetDouble), key);
}
void GDM::SetDouble(const std::string& key, double value) {
  SetScalar(Bound<gdm::SetDoubleFn>(gdm::kSetDouble), key, value);
}

std::string GDM::GetString(const std::string& key) {
  StoreText text;
  ErrorBuffer error;
  Check(
      Bound<gdm::GetStringFn>(gdm::kGetString)(key.c_str(), text.data(), text.length(), error.text),
      error);
  return text.Take();
}
void GDM::SetString(const std::string& key, const std::string& value) {
  ErrorBuffer error;
  // Pointer and size are passed instead of a zero-terminated text, so zero bytes inside the value
  // are stored too.
  Check(Bound<gdm::SetStringFn>(gdm::kSetString)(key.c_str(), value.data(),
                                                 static_cast<int32_t>(value.size()), error.text),
        error);
}
bool GDM::HasString(const std::string& key) { return HasKey(gdm::kHasString, key); }
void GDM::DeleteString(const std::string& key) { DeleteKey(gdm::kDeleteString, key); }

uint64_t GDM::GetHandle(const std::string& key) {
  return GetScalar<uint64_t>(Bound<gdm::GetHandleFn>(gdm::kGetHandle), key);
}
void GDM::SetHandle(const std::string& key, uint64_t value) {
  SetScalar(Bound<gdm::SetHandleFn>(gdm::kSetHandle), key, value);
}
bool GDM::HasHandle(const std::string& key) { return HasKey(gdm::kHasHandle, key); }
void GDM::DeleteHandle(const std::string& key) { DeleteKey(gdm::kDeleteHandle, key); }

// --- Records and record lists -------------------------------------------------------------------

void GDM::GetProperty(const std::string& key, Record& out) {
  // Parsed into a local and moved at the end, so an exception from the store or the parser leaves
  // the caller's record as it was.
  Record record;
  StringToMap(GetText(gdm::kGetProperty, key), record, g_FieldSeparator);
  out = std::move(record);
}

void GDM::SetProperty(const std::string& key, const Record& record) {
  SetText(gdm::kSetProperty, key, MapToString(record, g_FieldSeparator, false));
}

std::string GDM::GetPropertyItem(const std::string& key, const std::string& name) {
  return GetNamedText(gdm::kGetPropertyItem, key, name);
}

bool GDM::HasProperty(const std::string& key) { return HasKey(gdm::kHasProperty, key); }
void GDM::DeleteProperty(const std::string& key) { DeleteKey(gdm::kDeleteProperty, key); }

void GDM::GetPropertyList(const QVString& key, QVPropertyVector& out) {
  const std::string text = GetText(gdm::kGetPropertyList, key);
  // Cleared only after the fetch has succeeded, so a store failure leaves the caller's list
  // untouched.
  out.clear();
  out.FromString(text);
}

void GDM::GetPropertyList(const std::string& key, RecordList& out) {
  RecordList records;
  // Two levels of splitting: the record separator divides the text into records, the field
  // separator divides each record into fields.
  StringToVecMap(GetText(gdm::kGetPropertyList, key), records, g_FieldSeparator, g_RecordSeparator);
  out = std::move(records);
}

void GDM::SetPropertyList(const std::string& key, const RecordList& records) {
  SetText(gdm::kSetPropertyList, key, VecMapToString(records, g_FieldSeparator, g_RecordSeparator));
}

// --- INI values ---------------------------------------------------------------------------------

void GDM::GetIni(const std::string& key, TIni& out) {
  // The text is fetched before LoadFromStream starts, so a missing key raises without touching
  // out.
  out.LoadFromStream(GetText(gdm::kGetIni, key));
}

void GDM::SetIni(const std::string& key, const TIni& ini) {
  SetText(gdm::kSetIni, key, ini.ToString());
}

bool GDM::HasIni(const std::string& key) { return HasKey(gdm::kHasIni, key); }
void GDM::DeleteIni(const std::string& key) { DeleteKey(gdm::kDeleteIni, key); }

void GDM::GetIniSectionAsProperty(const QVString& key, const QVString& section, QVProperty& out) {
  // Fetched before out is cleared, so a store failure keeps the caller's fields.
  const std::string text = GetNamedText(gdm::kGetIniSectionAsProperty, key, section);
  // An empty section must not leave the caller's earlier fields in place.
  out.clear();
  if (!text.empty()) out.FromString(text, g_FieldSeparator);
}

void GDM::GetIniSectionAsProperty(const std::string& key, const std::string& section, Record& out) {
  Record record;
  StringToMap(GetNamedText(gdm::kGetIniSectionAsProperty, key, section), record, g_FieldSeparator);
  out = std::move(record);
}

std::string GDM::GetIniProperty(const std::string& key, const std::string& section,
                                const std::string& name) {
  return GetIniEntry(gdm::kGetIniProperty, key, section, name);
}

std::string GDM::GetIniKey(const std::string& key, const std::string& section,
                           const std::string& value) {
  return GetIniEntry(gdm::kGetIniKey, key, section, value);
}

std::vector<std::string> GDM::ListIniKey(const std::string& key, const std::string& section) {
  std::vector<std::string> names;
  // The names come joined by the record separator, not by the field separator that
  // GetIniSectionAsProperty uses for the same section.
  StringToVector(GetNamedText(gdm::kListIniKey, key, section), g_RecordSeparator, names);
  return names;
}

void GDM::ListIniKey(const std::string& key, const std::string& section,
                     std::vector<std::string>& out) {
  // The assignment happens after the other overload has returned, so out keeps its content when
  // that one throws.
  out = ListIniKey(key, section);
}

void GDM::GetIniPlusText(const std::string& key, std::string& out) {
  out = GetText(gdm::kGetIniPlus, key);
}

void GDM::GetIniPlus(const std::string& key, TIniPlus& out) {
  std::string text;
  // Raises before out is touched when the store reports a failure.
  GetIniPlusText(key, text);
  out.LoadStream(text, false);
}

void GDM::SetIniPlus(const std::string& key, const std::string& text) {
  SetText(gdm::kSetIniPlus, key, text);
}

void GDM::SetIniPlus(const std::string& key, const TIniPlus& table) {
  // The table is turned into its stream text and goes through the text overload, so both forms end
  // in the same store entry.
  SetIniPlus(key, table.ToStream());
}

bool GDM::HasIniPlus(const std::string& key) { return HasKey(gdm::kHasIniPlus, key); }

void GDM::GetIniPlusSection(const std::string& key, const std::string& section, RecordList& out) {
  RecordList records;
  // A section arrives in the same two-level text as a property list. The local list again protects
  // out from a failure halfway.
  StringToVecMap(GetNamedText(gdm::kGetIniPlusSection, key, section), records, g_FieldSeparator,
                 g_RecordSeparator);
  out = std::move(records);
}
