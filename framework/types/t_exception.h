// TException: the one exception class of the framework. It carries a single text, either a
// message id that the catcher translates ("QVFR036") or a finished message text; the class
// itself never translates. Thrown by value, caught by reference. It has no base class and no
// virtual operation, so `catch (const std::exception&)` does not see it: the helpers at C
// exports and ordinal entries catch it by name (and everything else with `catch (...)`).
#pragma once

#include <string>
#include <utility>

class TException {
 public:
  TException() = default;
  explicit TException(const std::string& message) : message_(message) {}
  explicit TException(std::string&& message) noexcept : message_(std::move(message)) {}
  explicit TException(const char* message) : message_(message != nullptr ? message : "") {}
  TException(const TException& other) = default;
  TException(TException&& other) noexcept = default;
  TException& operator=(const TException& other) = default;
  TException& operator=(TException&& other) noexcept = default;
  ~TException() = default;

  // A copy of the message: empty for a default-constructed exception.
  std::string GetMessage() const { return message_; }
  // The name under which the store library's build exports the same accessor.
  std::string GetMessageA() const { return message_; }

 private:
  std::string message_;
};
