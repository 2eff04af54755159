// Fuzz target of the property text (TProperties): any bytes are loaded; a set that loads must
// load back from its own text with the same properties, and write the same text again.
#include <climits>
#include <cstddef>
#include <cstdint>
#include <string>

#include "framework/config/t_properties.h"
#include "round_trip.h"

namespace {

std::string Entries(const TProperties& properties) {
  std::string all;
  for (int i = 0; i < properties.GetSize(); ++i) {
    all += properties.GetKey(i) + '\0' + properties.GetProperty(i) + '\0';
  }
  return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > INT_MAX) return 0;
  TProperties properties;
  if (!properties.LoadFromStream(reinterpret_cast<const char*>(data), static_cast<int>(size))) {
    if (!properties.IsEmpty()) std::abort();  // a refused text leaves the set empty
    return 0;
  }
  const std::string text = properties.ToString();
  TProperties back;
  if (!back.LoadFromStream(text.c_str(), -1)) std::abort();
  RequireSame(Entries(properties), Entries(back), "TProperties entries");
  RequireSame(text, back.ToString(), "TProperties text");
  return 0;
}
