// The request packet reader: the XML text of one request packet, as the ERP system sends it, into
// the in-memory packet QVIniPlus, with the code of the encoding the request declared (see
// packet_encoding.h), which the caller keeps for the response.
//
// Accepted shape: an XML declaration (only its attribute "encoding" is read), the one root
// element "ZRTSDKPGK", one element per section below it, one element per field below a section,
// and the field's value as the text and CDATA pieces of the field element, joined in order. A
// section element given several times gives one record per occurrence that holds fields. After
// the walk, INFO must exist, its first record's FUNNAM must not be blank and its DATTYP must be
// exactly "0", "1" or "2". Attributes of the elements are ignored; whitespace-only text between
// elements is dropped; entity and character references are decoded (character references to
// UTF-8); CR LF and lone CR in text become LF.
//
// Names and values are converted one by one into the system's code page: GBK requests on a
// system whose language is traditional Chinese to BIG5, BIG5 requests on any other system to GBK,
// UTF-8 requests to the active ANSI code page.
//
// Errors (result false; packet and encoding untouched; error set), as coded messages passed
// through the renderer:
//   not well-formed XML: SDK0037 ":" and pugixml's description;
//   a shape fault: SDK0036 " (" detail ")", with detail SDK0180 (encoding, with the upper-cased
//   declared value as parameter), SDK0181 (root name), SDK0182 (no declaration), SDK0184 (no INFO),
//   SDK0147 (blank FUNNAM), SDK0038 (DATTYP) or nothing (text or elements where none belong).
//
// No state is shared; any thread may read packets at any time. The text may be of any size.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/packets/sdk_xml_walker.h"
#include "framework/types/qv_string.h"

bool ParseRequestXml(const QVString& text, QVIniPlus& packet, int& encoding, QVString& error,
                     PacketMessageRenderer render = nullptr);
