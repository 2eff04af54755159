// The response packet writer: the response QVIniPlus of one XmlComm call as the XML text that goes
// back to the ERP system, in one of three layouts chosen by DATTYP of the first INFO record:
//
//   "0" RESPONSE with INFO (first record, one element per field), SUMMARY (the first record's
//       record text as one value) and DETAIL (the table text of all records as one value);
//   "1" RESPONSE with INFO, SUMMARY (first record, one element per field) and DETAIL (one RECORD
//       element per record);
//   "2" ZRTSDKPGK with one element per record of every section: INFO first, then the others in
//       byte order of their names, leaving out names that are blank or begin and end with "$".
//
// The declaration is the literal <?xml version="1.0" encoding="GBK"?> (or "BIG5" with the BIG5
// flag, or "UTF-8" in layout "2" with the UTF-8 flag), followed directly by the root; no blank or
// line break is written between pieces. Names and values are converted one by one into the
// request's encoding (see packet_encoding.h). Fields and sections whose converted names are not
// XML names are left out, so that the document always parses. A value holding one of < > & " '
// or a line feed goes into a CDATA section; "]]>" inside it is split over two CDATA sections.
//
// Empty text results: no INFO section, a DATTYP that is none of "0", "1", "2" exactly, and in
// layouts "0" and "1" an INFO section without records. The packet is never changed. Stateless;
// any thread.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"

QVString PacketToXml(const QVIniPlus& packet, bool big5, bool utf8);
QVString PacketToXmlSections(const QVIniPlus& packet, bool big5);
QVString PacketToXmlRecords(const QVIniPlus& packet, bool big5);
QVString PacketToXmlPackage(const QVIniPlus& packet, bool big5, bool utf8);

// The value itself, or the value inside a CDATA section (see above).
QVString XmlValueText(const QVString& value);

// Whether text is an XML name: not empty, a first byte that is an ASCII letter, "_", ":" or a
// byte of 0x80 or above, and further bytes that may also be digits, "-" or ".".
bool IsXmlName(const std::string& text);
