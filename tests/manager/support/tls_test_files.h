// The kind of the service's key: the installation's own is RSA, which alone can offer the static
// RSA key exchange.
enum class TlsTestKey { kEcP256, kRsa2048 };

// Writes the three files of the HTTPS service into a folder: a key (P-256 unless said) encrypted
// under a password ("QVSdkSSL.key"), its self-signed certificate ("QVSdkSSL.crt") and the same certificate
// as the root ("QVSdkSSL.pem"). Returns the paths.
#pragma once

#include <string>

#include "manager/core/service/tls_context.h"

TlsFiles WriteTlsTestFiles(const std::string& folder, const std::string& password,
                           TlsTestKey kind = TlsTestKey::kEcP256);
