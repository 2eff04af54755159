// The store keys that floors below the system information read, defined once: the system
// information writes them (TBaseInfo the application name, TLocalFile the install layout), the
// registry reads, the resource databases and the QVCom binding read them.
#pragma once

namespace store_keys {

// The application's name, as the module was started with it.
inline constexpr char kAppName[] = "SYS:BASE:APPNAM";
// The installation's root folder and its property folder ("SysProp\" under the root).
inline constexpr char kRootDir[] = "SYS:LOCALFILE:ROOTDIR";
inline constexpr char kPropDir[] = "SYS:LOCALFILE:PROPDIR";

}  // namespace store_keys
