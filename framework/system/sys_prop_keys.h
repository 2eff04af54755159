// The store keys of the system parameter tables (TSysProperty), defined once.
#pragma once

#include "framework/config/store_keys.h"

namespace sys_prop {

inline constexpr char kCity[] = "SYS:PROP:CITY";
inline constexpr char kNewCity[] = "SYS:PROP:NEWCITY";
inline constexpr char kNewHostParam[] = "SYS:PROP:NEWHOSTPARAM";
inline constexpr char kSysParam[] = "SYS:PROP:SYSPARAM";
inline constexpr char kErrCode[] = "SYS:PROP:ERRCOD";
inline constexpr char kPattern[] = "SYS:PROP:PATTERN";
inline constexpr char kFinanceFmt[] = "SYS:PROP:FINANCEFMT";
inline constexpr char kRepDescript[] = "SYS:PROP:REPDESCRIPT";
inline constexpr char kRepContent[] = "SYS:PROP:REPCONTENT";
inline constexpr char kUniSysParam[] = "SYS:PROP:UNISYSPARAM";
inline constexpr char kLC[] = "SYS:PROP:LC";

// The store strings of the system information that the loader reads.
inline constexpr const auto& kPropDir = store_keys::kPropDir;
inline constexpr char kDownloadedFile[] = "SYS:LOCALFILE:DOWNLOADEDFILE";

}  // namespace sys_prop
