// The request reader over pugixml's document tree: the whole text loaded by pugixml, then walked
// by SdkXmlWalker. It reads every request ParseRequestXml reads, with the same results and error
// texts (see request_packet_reader.h), and is the one that words pugixml's description of a
// document that is not well-formed. ParseRequestXml hands it every text the streaming reader
// does not take; the tests compare the two readers on the same bytes.
#pragma once

#include "framework/config/qv_ini_plus.h"
#include "framework/packets/sdk_xml_walker.h"
#include "framework/types/qv_string.h"

bool ReadRequestTree(const QVString& text, QVIniPlus& packet, int& encoding, QVString& error,
                     PacketMessageRenderer render = nullptr);
