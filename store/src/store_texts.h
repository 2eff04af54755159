// The fixed texts of the store, in one place. Callers compare them byte for byte.
#pragma once

namespace gdm_store {

// Followed by the key.
inline constexpr char kKeyMissingText[] = "GDMGDMD01 key is not exist.key=";
// Followed by the key and the index (or row and column) that lies outside the value.
inline constexpr char kIndexOutOfRangeText[] = "GDMGDMD02 index is out of range.key=";
// Written to standard error, followed by "gdm thread " and the thread id in decimal.
inline constexpr char kNotInitText[] = "GDMD001 DataContainer not init.";
// The failure of a value operation on a thread that is not registered.
inline constexpr char kNotRegisteredText[] = "GDMD001 DataContainer of main thread not found.";
inline constexpr char kAttachNotFoundText[] = "GDMD002 DataContainer of main thread not found.";
inline constexpr char kAttachNullText[] = "GDMD002 DataContainer of main thread is NULL.";
// Registration could not allocate what it needs.
inline constexpr char kRegisterFailedText[] = "GDMD004 TlsAlloc failed.";
// Followed by the module name.
inline constexpr char kPluginMissingText[] = "Handle of the Module not exist.Module=:";
inline constexpr char kPluginNoCallFuncText[] = "pCallFunc is NULL when GetProcAddress";
// Prefix of a failure the standard library raised inside an operation (memory, lengths).
inline constexpr char kInternalFailureText[] = "GDMD005 store operation failed: ";
// The caption in front of every line gdm writes to standard error.
inline constexpr char kErrorCaption[] = "GDM ERROR";

}  // namespace gdm_store
