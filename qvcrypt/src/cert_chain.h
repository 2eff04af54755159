// The bank host's certificate chain.
//
// - Trust: a chain (DER certificates one after another, the host's own first) is trusted when it
//   leads from the host's certificate, through the chain's other certificates, to one of the
//   bank's root certificates named by the setting BankRootCertificates (a PEM file of one or more
//   certificates, or DER certificates one after another; a relative path lies below the
//   installation folder). Nothing is trusted by default: no setting, no file or no root in it
//   refuses every chain. Signatures, validity periods and CA constraints are checked by OpenSSL's
//   chain verification in the library's context.
// - The stored chain: the last trusted chain is kept, as it was given, in the file named by the
//   setting CertChainFile, so that the channel handshake can name it to the host (which then
//   need not send it again). Its identifier is the eight upper-case hexadecimal digits of the
//   first four bytes of the chain's SHA-256; its number is the first four bytes of the identifier
//   read as a little-endian 32-bit value, as the handshake carries it.
//
// Thread-safe: every function reads the settings and files afresh; files are replaced atomically.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "openssl_owners.h"

namespace qvcrypt {

inline constexpr char kBankRootsSetting[] = "BankRootCertificates";
inline constexpr char kCertChainFileSetting[] = "CertChainFile";
inline constexpr size_t kChainIdLength = 8;

// The certificates of DER bytes laid one after another; CryptError when the bytes are empty or do
// not split into whole certificates.
std::vector<X509Ptr> SplitDerChain(std::string_view der);

// The certificates of a roots file: PEM blocks "CERTIFICATE", or DER certificates one after
// another; CryptError when it holds none.
std::vector<X509Ptr> ParseRootCertificates(std::string_view bytes);

// Throws CryptError with the reason when the chain does not lead to one of the roots.
void VerifyChain(std::string_view derChain, const std::vector<X509Ptr>& roots);

// The roots of the setting BankRootCertificates; CryptError when none are configured or readable.
std::vector<X509Ptr> ConfiguredBankRoots();

std::string ChainId(std::string_view derChain);
int32_t ChainNumber(std::string_view chainId);

// The chain stored by the last successful trust check, or nothing.
std::optional<std::string> ReadStoredChain();
void StoreChain(std::string_view derChain);
// Forgets the stored chain; no stored chain is no failure.
void ClearStoredChain();

}  // namespace qvcrypt
