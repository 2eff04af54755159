// The manager's own answer to a request that failed on its way (or whose session call returned a
// result other than 0): the error packet. One text without line breaks:
//
//   <?xml version="1.0" encoding="GBK"?>     (BIG5 for encoding code 1, UTF-8 for 2)
//   <ZRTSDKPGK>                              (<RESPONSE> when INFO's DATTYP is neither "2" nor
//   <INFO>                                    empty, compared exactly)
//   <NAME>value</NAME>...                    every field of INFO with RETCOD = the result code
//   </INFO>                                   and ERRMSG = the error text, in byte order of names
//   </ZRTSDKPGK>
//
// ERRMSG is brought from the system's character set (BIG5 on a traditional-Chinese system, GBK
// otherwise) into the packet's encoding. Every value is written so that the packet stays
// well-formed XML: a value holding markup characters goes into a CDATA section, a control byte
// XML cannot carry becomes "?" (AppendXmlValue of the response writer).
//
// Stateless; any thread. The request processor counts each packet as a failed request.
#pragma once

#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"

namespace manager {

QVString BuildErrorPacket(const QVProperty& info, int resultCode, const QVString& errorText,
                          int encoding);

// The XML declaration of an encoding code: 1 BIG5, 2 UTF-8, any other GBK.
QVString XmlDeclaration(int encoding);

}  // namespace manager
