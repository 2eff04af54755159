// The INFO record of a reply that QVSDK's XmlComm wrote, in each of its layouts: the package
// layout (DATTYP "2", root ZRTSDKPGK) is read as a packet (ParseRequestXml), and the layouts of
// DATTYP "0" and "1" (root RESPONSE), whose INFO element holds one element per field as a
// package's does, are read for that element alone. Names and values come into the system's code
// page as a packet's do (packet_encoding.h).
//
// False, info untouched, for a text that is none of these: an empty reply, a text that is not
// XML, a reply without INFO. Stateless; any thread.
#pragma once

#include "framework/types/qv_property.h"
#include "framework/types/qv_string.h"

bool ReadReplyInfo(const QVString& reply, QVProperty& info);
