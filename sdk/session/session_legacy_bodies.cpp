/*
 * Adapts the session functions to the legacy function table: each body unpacks a LegacyCall, runs
 * the matching implementation and returns its code, with texts going to the call's message buffer.
 * InstallSessionLegacyBodies has to run before these names can be served by the bodies here.
 */
#include "sdk/session/session_legacy_bodies.h"

#include "framework/types/qv_property.h"
#include "framework/types/str_util.h"
#include "sdk/dispatch/legacy_functions.h"
#include "sdk/dispatch/message_buffer.h"
#include "sdk/session/session_functions.h"
#include "sdk/session/signature_verification.h"

namespace {

int LoginBody(LegacyCall& call) {
  if (IsAttachLogin(call.argument)) {
    CopyToMessageBuffer(call.message, kAttachRefusedText);
    return -9;
  }
  // Length 0 leaves an empty LGNTYP empty; only -1 would make LoginImpl turn it into "-1".
  return LoginImpl(call.argument.c_str(), 0, call.message);
}

int LogoutBody(LegacyCall& call) { return LogoutImpl(call.message); }

int GetSysInfoBody(LegacyCall& call) {
  return GetSysInfoImpl(call.argument.c_str(), &call.resultPointer, &call.resultLength,
                        call.message);
}

int SetAliveBody(LegacyCall& call) { return SetAliveImpl(call.message); }

int SetConfigBody(LegacyCall& call) {
  const QVProperty record(call.argument);
  return SetConfigImpl(StrUtil::ToInt(record.GetValue("CFGTYP")), call.message);
}

int VerifySignatureBody(LegacyCall& call) {
  const QVProperty record(call.argument);
  // The whole record goes along with the source data, because VerifySignatureImpl reads the
  // signature and the optional key from it.
  return VerifySignatureImpl(record.GetValue(kSourceDataKey).c_str(), call.argument.c_str(),
                             call.message);
}

}  // namespace

void InstallSessionLegacyBodies() {
  SetLegacyBody("Login", &LoginBody);
  SetLegacyBody("Logout", &LogoutBody);
  SetLegacyBody("GetSysInfo", &GetSysInfoBody);
  SetLegacyBody("SetAlive", &SetAliveBody);
  SetLegacyBody("SetConfig", &SetConfigBody);
  SetLegacyBody("VerifySignature", &VerifySignatureBody);
}
