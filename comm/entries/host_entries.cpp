// Entries of the host transactions and certificates. The channel to the host is not
// part of this build, so a thread never has one: each entry keeps its rules up to the channel
// (its error buffer, the state changes that come before the exchange, its argument checks) and
// then fails with its own "no channel" text, or, should a channel exist, with the text that the
// exchange is not available yet.
#include <string>

#include "comm/entries/entries.h"
#include "comm/entries/entry_guard.h"
#include "comm/state/com_messages.h"
#include "comm/text/key_value_text.h"

namespace qvcom::entries {
namespace {

constexpr char kLoginInterface[] = "NTUSRLGN";

[[noreturn]] void FailExchange(const ThreadGlobalData& state, const char* noChannelId,
                               const char* name) {
  if (!state.channel) throw TException(NoChannelText(noChannelId));
  throw TException(NotAvailableText(name));
}

// The protected text calls end a certificate log-in when they carry the log-in interface.
void EndCertificateLoginFor(ThreadGlobalData& state, const char* interfaceName) {
  if (interfaceName != nullptr && std::string(interfaceName) == kLoginInterface) {
    state.certificate_login = false;
  }
}

// An exchange whose entry accepts a null error buffer.
template <typename Before>
int32_t Exchange(char* error, NullErrorBuffer nullRule, const char* noChannelId, const char* name,
                 Before&& before) {
  return RunFlagExport(error, nullRule, [&](ThreadGlobalData& state) -> bool {
    before(state);
    FailExchange(state, noChannelId, name);
  });
}

int32_t Exchange(char* error, NullErrorBuffer nullRule, const char* noChannelId, const char* name) {
  return Exchange(error, nullRule, noChannelId, name, [](ThreadGlobalData&) {});
}

// The renewal calls need a certificate log-in.
void RequireCertificateLogin(const ThreadGlobalData& state) {
  if (state.channel && !state.certificate_login) {
    throw TException(ComMessage(kNotCertificateLoginId));
  }
}

constexpr NullErrorBuffer kFallback = NullErrorBuffer::kUseFallback;
constexpr NullErrorBuffer kNoText = NullErrorBuffer::kLeaveAlone;

}  // namespace

int32_t Com(int32_t, const char* interfaceName, const char*, int32_t, char**, uint32_t*,
            char* error) {
  return Exchange(error, kFallback, kNoChannelComId, "Com",
                  [&](ThreadGlobalData& state) { EndCertificateLoginFor(state, interfaceName); });
}

int32_t GetCert(const char*, char**, uint32_t*, char* error) {
  return Exchange(error, kFallback, kNoChannelGetCertId, "GetCert");
}

int32_t CertLogin(const char*, const char*, int32_t, const char*, char**, char* error) {
  return Exchange(error, kFallback, kNoChannelCertLoginId, "CertLogin",
                  [](ThreadGlobalData& state) { state.certificate_login = true; });
}

int32_t SetCertRelation(const char*, const char*, int32_t, const char*, char**, char* error) {
  return Exchange(error, kFallback, kNoChannelCertRelationId, "SetCertRelation");
}

int32_t RenewCert(const char*, const char*, int32_t, int32_t, const char*, char* error) {
  return Exchange(error, kFallback, kNoChannelRenewCertId, "RenewCert", RequireCertificateLogin);
}

int32_t SendCom(int32_t, const char*, const char*, char* error) {
  return Exchange(error, kFallback, kNoChannelSendComId, "SendCom");
}

int32_t Comm(int32_t, const char* interfaceName, const char*, char**, char* error, int32_t) {
  return Exchange(error, kNoText, kNoChannelCommStringId, "Comm",
                  [&](ThreadGlobalData& state) { EndCertificateLoginFor(state, interfaceName); });
}

void DataToProperty(const char*, int32_t, const char*, char** text) {
  // No field definitions are loaded without a connection, so no interface has a definition.
  if (text != nullptr) *text = nullptr;
}

int32_t CofaceCom(int32_t, const char*, const char*, const char*, char**, char* error) {
  return Exchange(error, kFallback, kNoChannelCofaceComId, "CofaceCom");
}

int32_t CommString(int32_t, const char* interfaceName, const char*, char**, uint32_t*,
                   char* error) {
  return Exchange(error, kFallback, kNoChannelCommStringId, "CommString",
                  [&](ThreadGlobalData& state) { EndCertificateLoginFor(state, interfaceName); });
}

int32_t NeedRenewCert(const char*, const char*, int32_t, char*, char* error) {
  return Exchange(error, kFallback, kNoChannelRenewCertId, "NeedRenewCert",
                  RequireCertificateLogin);
}

int32_t GetDoubleCert(const char*, char**, int32_t*, char**, uint32_t*, char**, int32_t*,
                      char* error) {
  return Exchange(error, kFallback, kNoChannelGetCertId, "GetDoubleCert");
}

int32_t CommBinary(int32_t, const char* interfaceName, const char*, char**, char* error, int32_t,
                   int32_t) {
  return Exchange(error, kNoText, kNoChannelCommStringId, "CommBinary",
                  [&](ThreadGlobalData& state) { EndCertificateLoginFor(state, interfaceName); });
}

}  // namespace qvcom::entries
