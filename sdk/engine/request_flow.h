// The request flow driver: runs one request whose function name the bank lists with a flow
// definition file. The definition comes from the definition cache (verified against its recorded
// digest); an inside-only definition (INSIDE_REQUEST "Y") is refused from outside, a definition
// needing a newer module (QVSDK_VERSION) is refused; then the record checks and steps, the host
// call with its continuation, the output interfaces and, when the definition names a
// NEXT_REQUEST, the chained request built from this one's request and output.
//
// Results: 0; -1 when the frequency limit, the host call or its continuation failed; -3 for
// every other refusal, with the untranslated text or message id in error. A step of the output
// side raises TException. A chain is at most kRequestChainLimit requests long, so a definition
// naming itself as its next request ends with an error instead of nesting without end.
//
// Threads: the request's session thread; no lock of its own.
#pragma once

#include <string>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"
#include "sdk/engine/engine_environment.h"

inline constexpr int kRequestChainLimit = 16;

// True when moduleVersion is at least required ("." separated parts compared as numbers written
// without leading zeros). Different part counts: false with "SDKN009"; a lower version: false
// with error untouched.
bool CheckDefinitionVersion(const QVString& required, const QVString& moduleVersion,
                            QVString& error);

int RunRequestFlow(const EngineEnvironment& environment, const QVString& name, QVIniPlus& request,
                   QVIniPlus& output, QVString& error, bool outside);

// The fixed-argument functions' road: the argument text (one record, " ;" separated) and the
// table text (one record per line) become the definition's input sections; on success the first
// visible output interface comes back in table form in a new result buffer. A failure's text is
// copied, cut to the buffer, into the caller's 256-byte message buffer.
int CheckInterfaceVisible(const EngineEnvironment& environment, const std::string& name,
                          const char* arguments, const char* table, char** result, int* length,
                          char* message);
