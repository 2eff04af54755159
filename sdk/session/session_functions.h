// The bodies of the session functions of the C interface: Login, Logout, GetSysInfo, SetAlive,
// SetConfig and FreeBuffer, and the attach of a thread to another thread's login.
//
// The bank login itself is QVBase's (through g_QVBase); these bodies add what later calls need:
// the session record that lets other threads attach (LoginSessions), the user's call-frequency
// guard (UserFrequencies), the reload of the frequency settings, the certificate of a
// certificate login, the profile refresh, and an empty ServerPublicKeyCache.
//
// Login (input text "KEY=value ;KEY=value", input length, message):
//   LGNTYP "-2"  attach the calling thread to the login of LGNNAM (AttachLoginSession): no bank
//                login, nothing else changes. Served for the C export only; the XML roads refuse
//                it (session_legacy_bodies.h), since it needs no credential.
//   otherwise    the calling thread's user is logged out first; an empty LGNTYP with input
//                length -1 becomes "-1"; QVBase logs in with every key; then the frequency
//                settings are reloaded, the session record and the guard are made, the
//                certificate is stored for a certificate login, the profiles are refreshed unless
//                LGNTYP is "2", and the key cache is emptied. A TException after QVBase's login
//                logs the user out again and answers -9 with its text.
// Logout: QVBase's Logout, then (whatever QVBase answered) the user's guard is removed, the
//   crypto library's login state and the thread's host channel are released, the system
//   parameter tables cleared and SYS:USER:STATUS set to 0.
//
// Results: 0; QVBase's code with its text; -4 "SDK0025" when a login is needed and missing; -9
// with a text (a start failure, a TException, an attach refusal). Message ids stay coded: the
// export translates them. The message buffer is the caller's 256-byte buffer.
//
// Threads: a body runs on the caller's thread and works on that thread's store container; the
// process-wide maps are guarded. A Login or Logout must not overlap another call of the same
// user (the manager's semaphore sees to that).
#pragma once

#include <string>

inline constexpr char kLoginTypeKey[] = "LGNTYP";
inline constexpr char kLoginNameKey[] = "LGNNAM";
inline constexpr char kAttachLoginType[] = "-2";
inline constexpr char kLoginWithoutRefresh[] = "2";

int LoginImpl(const char* input, int inputLength, char* message);
int LogoutImpl(char* message);
// On 0, *result receives a new buffer (release with FreeBufferImpl) holding QVBase's output and
// *resultLength its length; untouched otherwise. Null result pointers answer -9.
int GetSysInfoImpl(const char* input, char** result, int* resultLength, char* message);
int SetAliveImpl(char* message);
int SetConfigImpl(int type, char* message);
// Releases a buffer this module handed out; a null pointer is accepted. Always 0.
int FreeBufferImpl(char* buffer);

// Joins the calling thread to the store container, host channel and crypto state of the thread
// that logged in under loginName (blanks at both ends ignored). 0, or -9 with "SDK0027" (blank
// name), "SDK0028" (no session of that name) or "SDK0029  ;" + name (that login has ended).
int AttachLoginSession(const char* loginName, char* message);

// Whether a Login input text asks for the attach (LGNTYP exactly "-2").
bool IsAttachLogin(const std::string& input);
