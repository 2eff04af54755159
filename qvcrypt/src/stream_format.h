// The encrypted-stream file format of the library (described in qvcrypt/README.md):
//
//   offset  size  field
//   0       4     magic "QVCS"
//   4       1     version 1
//   5       1     key kind: 1 the installation's key file, 2 a caller's key text
//   6       16    salt (random per file)
//   22      12    nonce (random per file)
//   34      n     AES-256-GCM cipher text of the n content bytes
//   34+n    16    GCM tag
//
// The 34 header bytes are the additional authenticated data, so a changed header, cipher text or
// tag is refused. The AES key is HKDF-SHA256 (salt, label "QVCrypt stream v1") of the key file's
// 32 bytes, or PBKDF2-HMAC-SHA256 (salt, 100000 iterations) of the key text.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qvcrypt {

enum class StreamKeyKind : uint8_t { kInstallation = 1, kKeyText = 2 };

struct StreamKey {
  StreamKeyKind kind;
  std::string secret;  // the key file's bytes or the key text; never logged
};

// The file bytes of a content.
std::string SealStream(std::string_view content, const StreamKey& key);

// The content of file bytes; CryptError when they are not a stream of this key.
std::string OpenStream(std::string_view file, const StreamKey& key);

}  // namespace qvcrypt
