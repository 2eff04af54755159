/*
 * Tries the stream reader first; when it declines, packet and encoding are still unchanged, and
 * the tree reader starts over and words the errors.
 */
#include "framework/packets/request_packet_reader.h"

#include "framework/packets/request_stream_reader.h"
#include "framework/packets/request_tree_reader.h"

bool ParseRequestXml(const QVString& text, QVIniPlus& packet, int& encoding, QVString& error,
                     PacketMessageRenderer render) {
  if (ReadUsualRequest(text, packet, encoding)) return true;
  return ReadRequestTree(text, packet, encoding, error, render);
}
