// ThreadGlobalData: the library's state of one thread. Every export works on the calling thread's
// state (thread_states.h); a thread either runs InitCom (and becomes a main thread that others may
// copy) or copies a main thread's state with InitThreadGlobalData before its first host call.
//
// Ownership: the channel, the language converter and the system properties are shared. A copy
// made by InitThreadGlobalData holds the same objects as the main thread, and every holder keeps
// them alive: UninitCom (and the end of a thread) drops only that thread's references, so no
// thread ever works on an object another one deleted. The shared objects guard themselves; the
// channel's own guard comes with the channel. Every other member is the thread's own copy.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "comm/state/crypto_entry_points.h"
#include "comm/text/key_value_text.h"
#include "framework/config/t_ini.h"
#include "qvcom/qvcom_ordinals.h"

namespace qvcom {

class CHostChannel;
class LanguageConverter;
class SysProperty;

struct ThreadGlobalData {
  // The connection to the host; none until InitCom connects.
  std::shared_ptr<CHostChannel> channel;
  // Receives the error text of an export whose caller passed no error buffer, where the export
  // allows it: room for the longest error text and its zero byte.
  std::array<char, kQvComErrorTextSize> fallback_error{};
  // InstallPath of InitCom: the base of the "SysData\" and "SysProp\" paths.
  std::string install_folder;
  // Requests of the signed-transaction list are signed.
  bool certificate_login = false;
  // Server clock minus local clock, milliseconds; 0 until fetched.
  int64_t clock_offset = 0;
  // Section SIGNEDPRID of sysparam.ini: the transactions whose requests are signed.
  TextMap signed_transactions;
  std::shared_ptr<LanguageConverter> converter;
  // The crypto module given to InitCom (a platform module handle).
  void* crypto_module = nullptr;
  // USRNBR of the last successful log-in reply; written into every fixed-width request header.
  std::string user_number;
  // The host field definitions (flddef.ini and svrflddef.ini).
  TIni field_definitions;
  std::shared_ptr<SysProperty> properties;
  // APPNAM of InitCom.
  std::string application_name;
  CryptoEntryPoints crypto;
  // The key bytes of the stored key text (no operation reads them).
  std::string decoded_key;
  // File name to version: the server's "ToBeDownload.txt" and the local "SysData\ToBeDownload.txt".
  TextMap server_downloads;
  TextMap local_downloads;
  // CNAME, LIP, MAC and CPUID, sent by the certificate-chain exchange.
  TextMap client_info;
  // Values the host returns at the certificate-chain exchange (CIP, SNO among them).
  TextMap session_properties;
};

// UninitCom on a state: drops its references to the channel, the converter and the system
// properties; empties the user number and clears certificate login. Everything else stays.
void UninitState(ThreadGlobalData& state);

// The state a library load gives its loading thread: no channel, converter or properties,
// certificate login on, clock offset 0, empty user number, field definitions, folder, name, lists
// and session properties.
void ResetToLoadState(ThreadGlobalData& state);

}  // namespace qvcom
