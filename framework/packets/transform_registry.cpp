/*
 * Keeps one transform object per code behind a mutex and runs a section's parameter rows over its
 * records. The packet functions walk the sections, TransformRecords loads the rows, and ApplyRows
 * finds each row's object and calls the direction it was given as a member function pointer, so
 * replies and requests share one path. CreateTransformRegistry has to run before the first row is
 * applied: until then GetTransform answers every code with a TNullTransform.
 */
#include "framework/packets/transform_registry.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "framework/packets/value_transforms.h"

namespace {

struct Registry {
  std::mutex mutex;
  // The objects live on the heap behind unique_ptr, so a reference from GetTransform stays valid
  // while other codes are added.
  std::map<QVString, std::unique_ptr<TTransform>> transforms;
};

Registry& TheRegistry() {
  // Destroyed with the module that holds it, when it is unloaded or the process ends: made when
  // the module's registries are built, it outlives the module's tear-down, which empties it.
  static Registry registry;
  return registry;
}

using TransformFactory = std::function<std::unique_ptr<TTransform>(const TransformLookups&)>;

template <class T>
TransformFactory Plain() {
  return [](const TransformLookups&) { return std::make_unique<T>(); };
}

template <class T>
TransformFactory WithLookups() {
  return [](const TransformLookups& lookups) { return std::make_unique<T>(lookups); };
}

// Holds factories, not objects, because the look-ups are known only when CreateTransformRegistry
// runs. The count comes from the array itself, so a new row needs no other change here.
const std::pair<const char*, TransformFactory>* TransformTable(size_t& count) {
  static const std::pair<const char*, TransformFactory> kTable[] = {
      {"1", Plain<TCurrencyDisplayTransform>()},
      {"2", WithLookups<TSysParaTransform>()},
      {"4", WithLookups<TNewHostParaTransform>()},
      {"6", WithLookups<TNewCityNameTransform>()},
      {"7", Plain<TInterestRateTransform>()},
      {"8", Plain<TStringPadTransform>()},
      {"9", WithLookups<TCurrencyTypeTransform>()},
      {"10", WithLookups<TBranchNumTransform>()},
      {"11", Plain<TDateTransform>()},
      {"12", WithLookups<TFirmNameTransform>()},
      {"13", WithLookups<TAccountTransform>()},
      {"14", WithLookups<TTriCurrencyTypeTransform>()},
  };
  count = std::size(kTable);
  return kTable;
}

using ApplyRow = void (TTransform::*)(QVProperty&, const QVProperty&) const;

void ApplyRows(QVProperty& record, const QVIni& params, ApplyRow apply) {
  // Rows work on the same record one after another, so a later row sees the fields an earlier one
  // wrote.
  for (const auto& [filnam, row] : params) {
    const QVString code = row.GetValue("trstyp");
    // GetTransform has released the mutex by the time the transform runs, so slow look-ups do not
    // hold up other threads.
    if (!code.empty()) (GetTransform(code).*apply)(record, row);
  }
}

void TransformRecords(const QVString& section, QVPropertyVector& records,
                      const InterfaceDefinitions& definitions, ApplyRow apply) {
  if (records.empty()) return;
  QVIni params;
  // Loaded once for the section and shared by its records; an empty section has already returned
  // without a load.
  definitions.LoadTransformParams(section, "", params);
  if (params.empty()) return;
  for (QVProperty& record : records) ApplyRows(record, params, apply);
}

}  // namespace

bool CreateTransformRegistry(const TransformLookups& lookups) {
  Registry& registry = TheRegistry();
  size_t count = 0;
  const auto* table = TransformTable(count);
  std::lock_guard<std::mutex> lock(registry.mutex);
  for (size_t i = 0; i < count; ++i) {
    // Assigning deletes the object the code held, so no reference from an earlier GetTransform may
    // still be in use.
    registry.transforms[table[i].first] = table[i].second(lookups);
  }
  return true;
}

void DestroyTransformRegistry() {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  registry.transforms.clear();
}

const TTransform& GetTransform(const QVString& code) {
  Registry& registry = TheRegistry();
  std::lock_guard<std::mutex> lock(registry.mutex);
  // Even a look-up may insert an entry, which is why reading callers need the lock too.
  std::unique_ptr<TTransform>& entry = registry.transforms[code];
  if (!entry) entry = std::make_unique<TNullTransform>();
  return *entry;
}

void TransformRecordToDisplay(QVProperty& record, const QVIni& params) {
  ApplyRows(record, params, &TTransform::ApplyToDisplay);
}

void TransformRecordToHost(QVProperty& record, const QVIni& params) {
  ApplyRows(record, params, &TTransform::ApplyToHost);
}

void TransformResponseRecords(const QVString& section, QVPropertyVector& records,
                              const InterfaceDefinitions& definitions) {
  TransformRecords(section, records, definitions, &TTransform::ApplyToDisplay);
}

void TransformRequestRecords(const QVString& section, QVPropertyVector& records,
                             const InterfaceDefinitions& definitions) {
  TransformRecords(section, records, definitions, &TTransform::ApplyToHost);
}

int TransformResponsePacket(QVIniPlus& packet, const InterfaceDefinitions& definitions) {
  for (auto& [section, records] : packet) TransformResponseRecords(section, records, definitions);
  return 0;
}

int TransformRequestPacket(QVIniPlus& packet, const InterfaceDefinitions& definitions) {
  for (auto& [section, records] : packet) TransformRequestRecords(section, records, definitions);
  return 0;
}
