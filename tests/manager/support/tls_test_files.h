// Writes the three files of the HTTPS service into a folder: a P-256 key encrypted under a
// password ("QVSdkSSL.key"), its self-signed certificate ("QVSdkSSL.crt") and the same certificate
// as the root ("QVSdkSSL.pem"). Returns the paths.
#pragma once

#include <string>

#include "manager/core/service/tls_context.h"

TlsFiles WriteTlsTestFiles(const std::string& folder, const std::string& password);
