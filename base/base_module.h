// The base module's state and the helpers every export body shares.
//
// Module state: the framework's process-wide objects g_QVCom, g_QVCrypt, g_SysProperty and
// g_SysInfo, created by InitModule when missing and deleted when the library leaves the process
// (ReleaseBaseObjects); the loaded QVCrypt and QVCom modules (LoadLibraries, published in the
// store under "SYS:BASEDLL:QVCRYPT" and "SYS:BASEDLL:QVCOM"); the login lock; the window handle
// that owns the module's dialogs.
//
// Results of the bodies: 0 success; -9 failure with the body's text; -7 a dialog was cancelled;
// -6 a key is needed and none is present; -4 nobody is logged in.
//
// Threads: the objects are created and deleted without a lock (the caller runs InitModule and the
// unload while no other export runs). The login lock is tried, never waited for; it is recursive,
// so a nested Login on the thread that holds it is not refused.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace base {

inline constexpr int kResultOk = 0;
inline constexpr int kResultFailed = -9;
inline constexpr int kResultCancelled = -7;
inline constexpr int kResultNoKey = -6;
inline constexpr int kResultNotLoggedIn = -4;

inline constexpr int32_t kStatusLoggedOut = 0;
inline constexpr int32_t kStatusOnline = 1;
inline constexpr int32_t kStatusKeyOnly = 2;

// The separator of the exports' property-list texts.
inline constexpr char kItemSeparator[] = " ;";

std::recursive_mutex& LoginLock();

// The owner window of the module's dialogs and of the certificate reminder; 0 for none.
void SetApplicationHandle(uint64_t handle);
uint64_t ApplicationHandle();
// Sets the owner from a PARENT text (decimal, or hexadecimal after "0x"/"0X"); an empty text
// leaves it as it was.
void SetApplicationHandleText(const std::string& text);

// Loads gdm (through the store binding), QVCrypt and QVCom from the application's Bin folder when
// missing and publishes both handles; TException "Load QVCrypt.dll failed!" or "Load QVCom.dll
// failed!".
void LoadLibraries(const std::string& appName);
// Frees QVCrypt, then QVCom; always true.
bool FreeLibraries();
void* CryptModule();
void* ComModule();

// Deletes the module objects (QVCom's binding, QVCrypt's binding, the parameter tables, the
// system information), wipes the secret codec's key, frees the libraries and releases the store
// binding; always 1. Runs when the library leaves the process.
int ReleaseBaseObjects();
// Arranges for ReleaseBaseObjects to run when the library leaves the process (once).
void RegisterTearDown();

// The readiness check of every body but InitModule: -9 with "BAS0000 System has not been
// inited." or "BAS0000 System GDM has not been inited.", -4 with BAS0001 when needLogin and no
// online login, else 0 with the message emptied.
int CheckInited(bool needLogin, char* message);

// Allocates text's length + 1 bytes, copies the text and hands the buffer out; the text's length.
// TException with MessageWithCode("BAS0009") when nothing can be allocated.
int AllocOutputBuffer(char** output, const std::string& text);
// Releases a buffer of AllocOutputBuffer; null is ignored.
void FreeOutputBuffer(char* buffer);

// Writes text into the caller's 256-byte message buffer: at most 255 bytes, never splitting a
// double-byte character, then a zero byte. A null buffer is left alone.
void WriteMessage(char* message, std::string_view text);
// The text of a message buffer.
std::string ReadMessage(const char* message);

}  // namespace base
