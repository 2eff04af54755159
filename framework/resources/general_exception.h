// GeneralException: the general exception class of the class library, which the set-up of the
// resource databases raises for a missing installation folder or a database it cannot open. It
// is deliberately not TException: callers that catch only TException let it pass, as the
// system's design says. It carries one text in the system's code page (936 for the set-up's
// Chinese texts).
#pragma once

#include <string>
#include <utility>

class GeneralException {
 public:
  explicit GeneralException(std::string message) : message_(std::move(message)) {}
  const std::string& Message() const { return message_; }

 private:
  std::string message_;
};
