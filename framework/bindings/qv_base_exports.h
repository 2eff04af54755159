// The C interface of the base module QVBase (libQVBase.so): the names and signatures of its eight
// exports, in fixed-width types. QVBase, its binding `TQVBase` and the test doubles build on this
// one header. QVBase is bound by name (its Windows ordinals 100 to 1100 are not used on Linux).
//
// Conventions of every export:
// - Every export returns 0 on success; any other value is a failure.
// - message is the caller's zero-filled buffer of kMessageSize bytes; the module writes at most
//   255 characters and a zero byte into it.
// - The exports with output hand out a buffer allocated by QVBase through `output` and its
//   length without the closing zero through `outputLength`, on success only. The caller copies
//   exactly that many bytes and gives the buffer back through FreeBuffer (a null buffer is
//   ignored).
// - TraceLog writes at most 199 characters and a zero byte into a caller's buffer of at least
//   kTraceSize bytes.
// - No exception leaves an export.
#pragma once

#include <cstdint>

namespace qvbase {

inline constexpr int kMessageSize = 256;
inline constexpr int kTraceSize = 200;

// InitModule, Login, GetSysInfo.
using OutputFn = int32_t (*)(const char* input, char** output, int32_t* outputLength,
                             char* message);
// Logout, SetAlive.
using StatusFn = int32_t (*)(char* message);
using SetConfigFn = int32_t (*)(int32_t type, char* message);
using FreeBufferFn = int32_t (*)(char* buffer, char* message);
using TraceLogFn = int32_t (*)(char* buffer);

// The export names, in the order the binding resolves them.
inline constexpr const char* kExportNames[] = {
    "InitModule", "Login",     "Logout",     "GetSysInfo",
    "SetAlive",   "SetConfig", "FreeBuffer", "TraceLog",
};

// The items of InitModule's output: decimal module handles of QVCom, QVCrypt and gdm.
inline constexpr char kQVComItem[] = "QVCOM";
inline constexpr char kQVCryptItem[] = "QVCRYPT";
inline constexpr char kGdmItem[] = "QVGDM";

}  // namespace qvbase
