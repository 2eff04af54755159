/*
 * Hands out the global module objects as references behind one null check, plus thin wrappers for
 * settings and literals.
 */
#include "base/engine_objects.h"

#include "framework/bindings/t_qv_com.h"
#include "framework/bindings/t_qv_crypt.h"
#include "framework/system/sys_info.h"
#include "framework/system/t_sys_property.h"
#include "framework/types/t_exception.h"
#include "qvplatform/literal_text.h"
#include "qvplatform/settings.h"

namespace base {
namespace {

// The global is read anew at each call, so an object created later is found then; the reference
// does not keep it alive.
template <typename Object>
Object& Existing(Object* object) {
  if (object == nullptr) throw TException("BAS0000 System has not been inited.");
  return *object;
}

}  // namespace

TQVCom& Com() { return Existing(g_QVCom); }
TQVCrypt& Crypt() { return Existing(g_QVCrypt); }
SysInfo& Info() { return Existing(g_SysInfo); }
TSysProperty& SysProps() { return Existing(g_SysProperty); }

bool SettingIsOn(std::string_view name) { return platform::ReadSetting(name) == "1"; }

const std::string& Text936(std::u8string_view literal) { return platform::Cp936(literal); }

}  // namespace base
