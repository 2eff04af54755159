// The check every request passes first: may this client address send requests?
//
// The option IPAddressCheck "FALSE" (exactly) lets every client in; the first request let in that
// way writes a warning (SDKM341, in the installation's language) to the system log, again after
// the check was on in between. Otherwise the
// address must equal, byte for byte, one piece of the option IPCheckList split at every "; "
// (empty pieces dropped, pieces not trimmed); an absent option allows no one. An IPv4 address in
// its IPv6-mapped form ("::ffff:10.0.0.5", as a dual-stack socket reports it) is compared in its
// IPv4 form. The options are read afresh at every call; any thread.
#pragma once

#include "framework/types/qv_string.h"

namespace manager {

bool CheckClientAddress(const QVString& address);

// The same decision from the two options' values as read (IPAddressCheck, IPCheckList), without
// the warning: for the request services, which place a client by it before any request.
bool ClientAddressAllowed(const QVString& check, const QVString& list, const QVString& address);

// "::ffff:a.b.c.d" (any letter case) -> "a.b.c.d"; any other text unchanged.
QVString PlainClientAddress(const QVString& address);

}  // namespace manager
