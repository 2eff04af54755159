// Ordinals 110 to 173: the seven families of single values (Bool, Int, Long, ULong, Double,
// String, Handle), each Get, Set, Has and Delete on a map of its own.
#include "keyed_entries.h"

namespace gdm_store {

namespace {

template <auto Map, typename Value>
int32_t GetScalar(const char* key, Value* value, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    *value = ExistingValue<Map>(container, key);
    return 0;
  });
}

template <auto Map, typename Value>
int32_t SetScalar(const char* key, Value value, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    ValueOnAccess<Map>(container, key) = value;
    return 0;
  });
}

// The low 8 bits of the argument word.
int32_t SetBool(const char* key, int32_t value, char* errorText) noexcept {
  return SetScalar<&DataContainer::bools, char>(key, static_cast<char>(value & 0xFF), errorText);
}

int32_t GetString(const char* key, char** data, uint32_t* length, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    ReturnText(ExistingValue<&DataContainer::strings>(container, key), data, length);
    return 0;
  });
}

int32_t SetString(const char* key, const void* data, int32_t length, char* errorText) noexcept {
  return RunValueEntry(errorText, [&](DataContainer& container) {
    const size_t count = length > 0 ? static_cast<size_t>(length) : 0;
    std::string value(static_cast<const char*>(data), count);
    ValueOnAccess<&DataContainer::strings>(container, key) = std::move(value);
    return 0;
  });
}

}  // namespace

std::span<const OrdinalRow> TypedValueEntries() {
  using C = DataContainer;
  static const OrdinalRow rows[] = {
      {gdm::kGetBool, EntryAddress(&GetScalar<&C::bools, char>)},
      {gdm::kSetBool, EntryAddress(&SetBool)},
      {gdm::kHasBool, EntryAddress(&HasKey<&C::bools>)},
      {gdm::kDeleteBool, EntryAddress(&DeleteKey<&C::bools>)},
      {gdm::kGetInt, EntryAddress(&GetScalar<&C::ints, int32_t>)},
      {gdm::kSetInt, EntryAddress(&SetScalar<&C::ints, int32_t>)},
      {gdm::kHasInt, EntryAddress(&HasKey<&C::ints>)},
      {gdm::kDeleteInt, EntryAddress(&DeleteKey<&C::ints>)},
      {gdm::kGetLong, EntryAddress(&GetScalar<&C::longs, int32_t>)},
      {gdm::kSetLong, EntryAddress(&SetScalar<&C::longs, int32_t>)},
      {gdm::kHasLong, EntryAddress(&HasKey<&C::longs>)},
      {gdm::kDeleteLong, EntryAddress(&DeleteKey<&C::longs>)},
      {gdm::kGetULong, EntryAddress(&GetScalar<&C::ulongs, uint32_t>)},
      {gdm::kSetULong, EntryAddress(&SetScalar<&C::ulongs, uint32_t>)},
      {gdm::kHasULong, EntryAddress(&HasKey<&C::ulongs>)},
      {gdm::kDeleteULong, EntryAddress(&DeleteKey<&C::ulongs>)},
      {gdm::kGetDouble, EntryAddress(&GetScalar<&C::doubles, double>)},
      {gdm::kSetDouble, EntryAddress(&SetScalar<&C::doubles, double>)},
      {gdm::kHasDouble, EntryAddress(&HasKey<&C::doubles>)},
      {gdm::kDeleteDouble, EntryAddress(&DeleteKey<&C::doubles>)},
      {gdm::kGetString, EntryAddress(&GetString)},
      {gdm::kSetString, EntryAddress(&SetString)},
      {gdm::kHasString, EntryAddress(&HasKey<&C::strings>)},
      {gdm::kDeleteString, EntryAddress(&DeleteKey<&C::strings>)},
      {gdm::kGetHandle, EntryAddress(&GetScalar<&C::handles, uint64_t>)},
      {gdm::kSetHandle, EntryAddress(&SetScalar<&C::handles, uint64_t>)},
      {gdm::kHasHandle, EntryAddress(&HasKey<&C::handles>)},
      {gdm::kDeleteHandle, EntryAddress(&DeleteKey<&C::handles>)},
  };
  return rows;
}

}  // namespace gdm_store
