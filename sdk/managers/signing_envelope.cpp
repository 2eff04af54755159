/*
 * Wraps data in padded XML for the key types that sign an envelope instead of the data itself.
 */
#include "sdk/managers/signing_envelope.h"

#include "framework/types/base64.h"

namespace {

constexpr size_t kBlock = 128;
constexpr char kLineEnd[] = "\r\n";
// "</Padding>" with its line end.
constexpr size_t kPaddingTail = 12;

}  // namespace

bool UsesSigningEnvelope(int keyType) { return keyType >= 7 && keyType <= 9; }

std::string SigningEnvelope(const std::string& data) {
  std::string text = std::string("<?xml version=\"1.0\" encoding=\"gbk\"?>") + kLineEnd +
                     "<Trade>" + kLineEnd + "<Body>" + Base64::Encode(data) + "</Body>" + kLineEnd +
                     "<Padding>";
  // With 250 bytes so far, (250 + 12) % 128 is 6, so 122 asterisks follow and 384 bytes result. A
  // remainder of 0 adds a full 128.
  const size_t padding = kBlock - (text.size() + kPaddingTail) % kBlock;
  text.append(padding, '*');
  text += std::string("</Padding>") + kLineEnd + "<Flag>N</Flag>" + kLineEnd + "<Show>ZRT</Show>" +
          kLineEnd + "</Trade>";
  return text;
}
