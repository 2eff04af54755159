/*
 * Saves a form's bounds under a key of its own and brings them back the next time. FormGeometryKey
 * makes the key that both directions must share; RestoreFormGeometry reads the values and leaves
 * the decisions to ApplyStoredGeometry, which touches no storage.
 */
#include "forms/form_geometry.h"

#include <algorithm>
#include <map>

#include "framework/config/config_registry.h"
#include "framework/system/manager_helpers.h"
#include "framework/types/base64.h"
#include "framework/types/str_util.h"

namespace forms {
namespace {

constexpr char kGeometryRoot[] = "SOFTWARE\\ZRT\\QuayView\\Temp\\";
constexpr char kWidth[] = "WIDTH";
constexpr char kHeight[] = "HEIGHT";
constexpr char kLeft[] = "LEFT";
constexpr char kTop[] = "TOP";
constexpr size_t kValuesNeeded = 4;

int StoredInt(const RegistryValueMap& stored, const char* name) {
  const auto found = stored.find(name);
  // A missing name reads as 0, which Extent treats as nothing stored.
  return found == stored.end() ? 0 : StrUtil::ToInt(found->second);
}

// The stored extent at most the desktop's; the designed one when nothing usable is stored.
int Extent(int stored, int desktop, int designed) {
  // With a desktop of 1920 and a designed width of 800, a stored 3000 gives 1920 and a stored 0
  // gives 800.
  return stored > 0 ? std::min(desktop, stored) : designed;
}

}  // namespace

std::string FormGeometryKey(const std::string& formName, int helpContext) {
  // The HelpContext is part of the encoded text, so changing it, or the form's name, makes the
  // form start again from its designed bounds.
  return kGeometryRoot + Base64::Encode(formName + StrUtil::ToString(helpContext));
}

bool ApplyStoredGeometry(const RegistryValueMap& stored, const GeometryContext& context,
                         FormBounds& bounds) {
  // Leaves before any change, so bounds is still the designed one whenever the result is false.
  if (stored.size() < kValuesNeeded) return false;
  bounds.width = Extent(StoredInt(stored, kWidth), context.desktopWidth, bounds.width);
  bounds.height = Extent(StoredInt(stored, kHeight), context.desktopHeight, bounds.height);
  // For a centred form left and top stay as the caller passed them.
  if (!context.screenCentered) {
    bounds.left = StoredInt(stored, kLeft);
    bounds.top = StoredInt(stored, kTop);
  }
  return true;
}

bool RestoreFormGeometry(const std::string& key, const GeometryContext& context,
                         FormBounds& bounds) {
  RegistryValueMap stored;
  // If the read adds nothing, the map stays empty and the count check in ApplyStoredGeometry gives
  // false.
  ReadConfigMachineKey(key, stored);
  return ApplyStoredGeometry(stored, context, bounds);
}

bool StoreFormGeometry(const std::string& key, const FormBounds& bounds) {
  // All four values have to be written together: with fewer, the restore's count check could
  // reject the key.
  const std::map<std::string, std::string> values = {
      {kWidth, StrUtil::ToString(bounds.width)},
      {kHeight, StrUtil::ToString(bounds.height)},
      {kLeft, StrUtil::ToString(bounds.left)},
      {kTop, StrUtil::ToString(bounds.top)},
  };
  return SaveRegistryValuesHklm(key, values);
}

}  // namespace forms
