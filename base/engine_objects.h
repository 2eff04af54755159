// The module objects as the login engine reaches them: each accessor raises TException
// "BAS0000 System has not been inited." while its object does not exist, so that no engine step
// runs on a half-started module. Also the engine's settings and the tagged log shorthand.
#pragma once

#include <string>
#include <string_view>

class SysInfo;
class TQVCom;
class TQVCrypt;
class TSysProperty;

namespace base {

TQVCom& Com();
TQVCrypt& Crypt();
SysInfo& Info();
TSysProperty& SysProps();

// A setting of the base module that is on only when it is "1".
bool SettingIsOn(std::string_view name);

// The literal of a UTF-8 source text in code page 936.
const std::string& Text936(std::u8string_view literal);

}  // namespace base
