/*
 * Tests ownership and write permission separately, so an entry that fails both gets one text
 * naming both causes.
 */
#include "untrusted_reason.h"

#include <sys/stat.h>

#include <cstdio>

namespace platform {

std::string UntrustedReason(uid_t owner, mode_t mode, uid_t self) {
  std::string reason;
  if (owner != self && owner != 0) {
    reason = "is owned by another user (uid " + std::to_string(owner) +
             "; this process runs as uid " + std::to_string(self) + ")";
  }
  if ((mode & (S_IWGRP | S_IWOTH)) != 0) {
    char text[8];
    // The mask caps the value at 07777, so four octal digits and the terminator fit.
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    if (!reason.empty()) reason += " and ";
    reason += std::string("can be written by others (mode ") + text + ")";
  }
  return reason;
}

}  // namespace platform
