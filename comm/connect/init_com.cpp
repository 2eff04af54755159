// InitCom's steps.
#include "comm/connect/init_com.h"

#include "comm/connect/host_connection.h"
#include "comm/connect/host_discovery.h"
#include "comm/connect/proxy_password.h"
#include "comm/language/language_converter.h"
#include "comm/language/sys_property.h"
#include "comm/server/server_calls.h"
#include "comm/state/application_names.h"
#include "comm/state/client_info.h"
#include "comm/state/com_messages.h"
#include "comm/transport/proxy_setting.h"
#include "framework/types/t_exception.h"
#include "qvplatform/settings.h"

namespace qvcom {
namespace {

constexpr char kParameterSeparator[] = " ;";

// The decoded bytes of the stored key text; the decoding's result is not judged (nothing reads
// the bytes).
std::string DecodeStoredKey(const CryptoEntryPoints& crypto) {
  const std::string keyText = platform::ReadSetting(kComKeyTextSetting);
  char* bytes = nullptr;
  int32_t length = 0;
  crypto.decode_key_text(keyText.c_str(), &bytes, &length);
  std::string key;
  if (bytes != nullptr && length > 0) key.assign(bytes, static_cast<size_t>(length));
  crypto.free_crypt_buffer(bytes);
  return key;
}

}  // namespace

void PrepareInitCom(ThreadGlobalData& state, void* cryptoModule, int32_t certificateLogin,
                    const std::string& parameters) {
  const TextMap settings = ParseProperties(parameters, kParameterSeparator);
  const std::string installPath = GetMapValue(settings, "InstallPath");
  const std::string language = GetMapValue(settings, "Language");
  const std::string applicationName = GetMapValue(settings, "APPNAM");

  // A second InitCom on the thread lets go of the first one's channel and objects first.
  UninitState(state);
  state.certificate_login = (certificateLogin & 0xFF) != 0;
  state.crypto_module = cryptoModule;
  state.clock_offset = 0;
  state.converter = std::make_shared<LanguageConverter>(cryptoModule, installPath, language);
  state.properties = std::make_shared<SysProperty>(installPath, language, cryptoModule);
  if (!BindCryptoEntryPoints(cryptoModule, &state.crypto)) {
    throw TException(ComMessage(kCryptoEntriesMissingId));
  }
  state.decoded_key = DecodeStoredKey(state.crypto);
  state.install_folder = installPath;
  state.application_name = applicationName;
  SetApplicationNames(applicationName, GetMapValue(settings, "Version"));
  state.client_info = CollectClientInfo();

  // A proxy that no request can use fails with its cause, not with the failure to reach the
  // bank that every request ends in (the server list's download through it failed already when
  // no server is given).
  if (const std::optional<std::string> port = BadProxyPort(GetMapValue(settings, "Proxy"))) {
    throw TException(ComMessageWith(kProxyPortNotNumberId, {*port}));
  }
  // The bootstrap servers and the proxy setting, kept in its stored form.
  const std::string urls = GetMapValue(settings, "URL");
  const std::vector<std::string> bootstrap =
      urls.empty() ? std::vector<std::string>() : SplitString(urls, ",");
  const std::string proxy =
      NormaliseProxySetting(urls.empty() ? std::string() : GetMapValue(settings, "Proxy"));
  const std::vector<std::string> hosts = FetchHostList(bootstrap, proxy, state.crypto.rc4_crypt);
  ConnectFirstHost(state, hosts, kServletPath, proxy);
  if (!LoadFieldDefinitions(state)) throw TException(ComMessage(kFieldDefinitionsFailedId));
  int64_t serverTime = 0;
  if (!GetSvrDateTime(state, &serverTime)) throw TException(ComMessage(kServerClockFailedId));
}

}  // namespace qvcom
