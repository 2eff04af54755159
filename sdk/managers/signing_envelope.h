// The signing envelope: for the crypto library's key types 7, 8 and 9 the data to sign is wrapped
// in an XML text with a padding element, so that the text up to the end of the padding line is a
// whole multiple of 128 bytes; the signature of such a key is handed back behind a marker.
//
//   <?xml version="1.0" encoding="gbk"?>CR LF
//   <Trade>CR LF
//   <Body>Base64 of the data</Body>CR LF
//   <Padding>n asterisks</Padding>CR LF        n = 128 - ((H + 12) mod 128), 1 to 128, where H is
//   <Flag>N</Flag>CR LF                        the length up to and including "<Padding>"
//   <Show>ZRT</Show>CR LF
//   </Trade>                                   (no line end)
#pragma once

#include <string>

// "#ZRTSIGN#" and eight blanks: put before the signature of an enveloped text.
inline constexpr char kEnvelopeSignatureMarker[] = "#ZRTSIGN#        ";

// Whether the key type's data is signed in the envelope.
bool UsesSigningEnvelope(int keyType);
// The envelope around data.
std::string SigningEnvelope(const std::string& data);
