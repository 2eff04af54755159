// The remembered size and place of a sizeable form, one key per form under
// HKEY_LOCAL_MACHINE "SOFTWARE\ZRT\QuayView\Temp\" + the Base64 text of the form's Name followed
// by its HelpContext in decimal, with the string values "WIDTH", "HEIGHT", "LEFT" and "TOP".
// The configuration-key routines read and write it: the product family's "__Config.ini" in the
// user's temporary folder when the store names that application, else the registry.
//
// Threads: the main thread, which is registered with the store.
#pragma once

#include <string>

#include "framework/config/registry_helpers.h"

namespace forms {

struct FormBounds {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;

  bool operator==(const FormBounds&) const = default;
};

// What the restore needs to know of the form and the screen.
struct GeometryContext {
  bool screenCentered = false;  // Position is poScreenCenter: the stored place is not taken
  int desktopWidth = 0;
  int desktopHeight = 0;
};

// The key of a form's geometry.
std::string FormGeometryKey(const std::string& formName, int helpContext);

// Applies stored values to bounds when they hold four or more values: width and height are the
// stored ones, each at most the desktop's, and left and top the stored ones unless the form is
// centred. Texts read as StrUtil::ToInt ("0x" hexadecimal, else decimal, missing as 0). A width
// or height that reads as 0 or less keeps the designed one, so that a damaged key never leaves an
// invisible form. True when the values were applied.
bool ApplyStoredGeometry(const RegistryValueMap& stored, const GeometryContext& context,
                         FormBounds& bounds);

// Reads the form's key and applies it (ApplyStoredGeometry); false when nothing was applied.
bool RestoreFormGeometry(const std::string& key, const GeometryContext& context,
                         FormBounds& bounds);

// Writes the four values as decimal texts; the result of the write is the caller's to ignore.
bool StoreFormGeometry(const std::string& key, const FormBounds& bounds);

}  // namespace forms
