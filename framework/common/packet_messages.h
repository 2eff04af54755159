// The request reader's coded messages ("SDK0036", "SDK0180  ;UTF-16"...) in the active language,
// as an ERP system reads them in the error text of its answer: the id, ": " and the message text
// with its parameter filled in (LocalizeMessage with the flag cleared). QVSDK's XmlComm and the
// manager's request service hand this renderer to ParseRequestXml, so that both answer a bad
// packet with the same words.
//
// A coded text stays as it is when no language is available, so that the reader's own detail is
// never replaced by a charset failure. Any thread.
#pragma once

#include "framework/types/qv_string.h"

QVString RenderPacketMessage(const QVString& coded);
