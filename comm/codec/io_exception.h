// TIoException: the exception of QVCom's transport and protocol failures (a read past the end of a
// reply packet, a broken frame, a failed exchange). It carries one message text, like every
// TException, and handlers that catch TException catch it as well.
#pragma once

#include <string>

#include "framework/types/t_exception.h"

namespace qvcom {

class TIoException : public TException {
 public:
  explicit TIoException(const char* message) : TException(message) {}
  explicit TIoException(const std::string& message) : TException(message) {}
};

}  // namespace qvcom
