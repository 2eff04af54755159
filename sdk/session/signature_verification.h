// The signature check of the C interface (export VerifySignature, the XML function
// VerifySignature, and the trade manager): whether a text was signed with the private key of the
// bank host's public key.
//
// Properties text: "SIGDTA=<Base64 signature> ;VERKEY=<hex key>". The check always uses the bank
// host's public key, fetched from the host on first need and cached (ServerPublicKeyCache) until
// the next bank login. A VERKEY given by the caller is compared with that key first (hex digits
// compared without letter case, blanks at both ends ignored) and a different key is refused: a
// key taken from the request would let the requester vouch for its own signature. A blank VERKEY
// counts as absent.
//
// Key fetch: with a user logged in on the calling thread, through that user's host channel;
// otherwise through a channel of its own (the secure environment CreateFSE, InitCom) that is
// ended again (UninitCom, FreeFSE) after the key request. A secure environment the crypto library
// refuses is logged and done without, as the login does. The host is the setting "connect"
// field "selected", or, when that is blank, the first host of the setting "hosts". Fetches are
// serialised by one lock, so threads checking at once ask the host once.
//
// Results: 0 valid; -9 with a text for every failure ("SDK0035  ;" + the fetch's text when the
// key cannot be fetched; the crypto library's text for an invalid signature); the readiness
// check's code and text. Message ids stay coded (the export translates). On success the message
// buffer is untouched.
#pragma once

#include <string>

inline constexpr char kSignatureKey[] = "SIGDTA";
inline constexpr char kVerificationKeyKey[] = "VERKEY";
inline constexpr char kSourceDataKey[] = "SRCDAT";

int VerifySignatureImpl(const char* sourceData, const char* properties, char* message);

// Fetches the bank host's public key into key and the cache; false with the failure's text (the
// communication library's, or why no host could be chosen) in the message buffer.
bool FetchServerPublicKey(std::string& key, char* message);

// The host-environment code of a selected host (already lower case): 1 development, 2 test, 0
// production.
int HostEnvironmentCode(const std::string& selectedHost);
