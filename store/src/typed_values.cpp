// Ordinals 110 to 173: the seven families of single values (Bool, Int, Long, ULong, Double,
// String, Handle), each Get, Set, Has and Delete on a map of its own.
#include "keyed_entries.h"

namespace gdm_store {

namespace {

// Shared body of the scalar Gets: Map selects the map at compile time and Value is the type behind
// the caller's pointer. The function is noexcept, so whatever can raise belongs inside the lambda
// given to RunValueEntry; an exception leaving the function would end the process. *value is
// assigned after ReadStripe returns, so a lookup that raises leaves the caller's variable
// unchanged.
template <auto Map, typename Value>
int32_t GetScalar(const char* key, Value* value, char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    *value = ReadStripe(key, [&](auto& maps) { return ExistingValue<Map>(maps, key); });
    return 0;
  });
}

// The assignment goes through the reference ValueOnAccess hands back, inside the write lambda, so
// a value already under the key is overwritten.
template <auto Map, typename Value>
int32_t SetScalar(const char* key, Value value, char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    WriteStripe(key, [&](KeyedMaps& maps) { ValueOnAccess<Map>(maps, key) = value; });
    return 0;
  });
}

// The low 8 bits of the argument word.
int32_t SetBool(const char* key, int32_t value, char* errorText) noexcept {
  // 0x100 is therefore stored as 0, while 2 stays 2: the byte is not reduced to 0 or 1, and Get
  // hands it back as stored.
  return SetScalar<&KeyedMaps::bools, char>(key, static_cast<char>(value & 0xFF), errorText);
}

// The stored bytes are copied once, straight into the returned buffer, under the shared lock.
int32_t GetString(const char* key, char** data, uint32_t* length, char* errorText) noexcept {
  return RunValueEntry(errorText, [&] {
    // ReturnText has to run inside this lambda: once the lock is released another thread may
    // replace or delete the string the reference points at.
    ReadStripe(key, [&](auto& maps) {
      ReturnText(ExistingValue<&KeyedMaps::strings>(maps, key), data, length);
    });
    return 0;
  });
}

int32_t SetString(const char* key, const void* data, int32_t length, char* errorText) noexcept {
  return ReplaceValue<&KeyedMaps::strings>(key, errorText, [&] {
    // A negative length counts as 0; cast directly, -1 would become the largest size_t and the
    // string constructor would throw.
    const size_t count = length > 0 ? static_cast<size_t>(length) : 0;
    return std::string(static_cast<const char*>(data), count);
  });
}

}  // namespace

std::span<const OrdinalRow> TypedValueEntries() {
  using C = KeyedMaps;
  // Static, because the returned span only refers to the rows. Long and ULong are 32 bits wide
  // here, Handle 64.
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
