/*
 * Localizes a coded packet message and falls back to the unchanged code on TException.
 */
#include "framework/common/packet_messages.h"

#include "framework/common/common_helpers.h"
#include "framework/types/t_exception.h"

QVString RenderPacketMessage(const QVString& coded) {
  try {
    return LocalizeMessage(coded, false);
  } catch (const TException&) {
    return coded;
  }
}
