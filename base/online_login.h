// COnlineLogin: the online login engine. Static operations only; what it remembers between them
// lives in the settings file ("connect" and "hosts"), the global store (SYS:USER, SYS:CORP,
// SYS:LOGIN and BASE:SERVER:SELECTED keys), and the calling thread's state inside QVCrypt (the
// secure envelope) and QVCom (the channel).
//
// Order of an online login, on the thread that calls Login: DownloadHostList (when the dialog
// opens), InitLogin (envelope, key number, login names, certificate), CreateCommRoute (channel and
// server clock), Login (the envelope opened with the PIN, the double certificate, SendLogin,
// GetPropFile, RequestUpdateCert). Logout ends the bank session.
//
// The engine works on the module objects g_QVCom, g_QVCrypt, g_SysInfo and g_SysProperty
// (base_module.h); an operation called before they exist raises TException "BAS0000 System has
// not been inited.". Failures travel as TException; an empty text means the user has already
// been told. Log lines never carry a password, a PIN or a key.
//
// Threads: no lock of its own; logins are serialised by the module's login lock.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/types/qv_string_vector.h"

class TIniPlus;

namespace base {

using LoginRecord = std::map<std::string, std::string>;

// Server environments, also the certificate-chain type given to QVCrypt.
inline constexpr int kEnvironmentNone = -1;
inline constexpr int kEnvironmentProduction = 0;
inline constexpr int kEnvironmentDevelopment = 1;
inline constexpr int kEnvironmentTest = 2;

class COnlineLogin {
 public:
  // ---- Server list (online_login_servers.cpp) ----
  // Fetches QVHOSTS2.TXT from the "connect" url (or the HostListUrl setting) and stores its
  // records as "hosts" when it holds at least one record with a host; a failure is logged and the
  // stored list stays. A plain "http:" address is refused unless AllowPlainHostListUrl is "1".
  static void DownloadHostList();
  // The host of the selected server (SelectedName, else the first record), or the first record
  // with a non-blank host; empty when none. Sets BASE:SERVER:SELECTED to the chosen record.
  static QVString GetSelectedServer();
  // -1 for a blank host, 1 for a first label beginning "dev", 2 for "st", "test" or "uat", else 0
  // (a host of dots only: -1).
  static int GetServerEnvironment(QVString host);

  // ---- Envelope and channel (online_login_channel.cpp) ----
  static bool CreateFSE();
  // Raises TException on any failure; a development or test server is refused unless
  // AllowTestServers is "1".
  static void CreateCommRoute();
  static bool CheckBaseInfo(const std::map<std::string, std::string>& parameters);
  // The InitCom parameter text with the proxy password masked, as the log shows it.
  static std::string MaskedParameterText(const std::map<std::string, std::string>& parameters);

  // ---- Preparation and sequence (online_login_sequence.cpp) ----
  static bool InitLogin(QVStringVector& loginNames, QVString& error);
  static void ReadKeyNo();
  static void GetLoginNames(QVStringVector& loginNames);
  static bool ReadCert();
  static bool UpdateDoubleCert();
  // 0 logged in; 1 stopped with the user already told; TException otherwise.
  static int Login(LoginRecord& input, uint64_t owner);

  // ---- Host login (host_login.cpp) ----
  static void SendLogin(LoginRecord& input, uint64_t owner);
  // 0 tied (log in again), 1 the user was shown the contact tip, -1 failed.
  static int AssociateCertCard(uint64_t owner, std::string loginName, std::string password);

  // ---- After the login (after_login.cpp) ----
  static void RequestUpdateCert();
  static void GetPropFile();
  static bool Logout();

  // Releases the calling thread's envelope and channel (FreeFSE, then UninitCom).
  static void ReleaseEnvelopeAndChannel();
};

// Fetches the key's second certificate from the bank (host transaction 2018) and writes it into
// the inserted key; TException when the bank gives none, the library cannot write it, or the
// write fails.
void WriteDoubleCertFromBank(const std::string& keyNumber);

// Erases every byte 0x0E and 0x0F in place.
void RemoveShiftCodes(std::string& text);

}  // namespace base
