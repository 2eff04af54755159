// BusinessTable: the dispatch table of a business manager. Its rows are the served names in the
// order of the manager's function list, each with its operation and, for a manager that needs it,
// a payload of its own (Details). The table gives the manager's FunctionList and runs its Execute:
//
//   1. the row of the name, compared byte for byte (case matters, no trimming); none gives -9 with
//      the manager's "not supported" text, the response untouched and nothing run;
//   2. the operation runs on its own copy of the caller's request (operations complete the
//      request in place before sending it; the caller's packet never changes), with the host code
//      that the table's rule makes of the name;
//   3. the operation's result and error pass to the caller unchanged.
//
// A manager builds its table on first use (a function-local static: the registry may create the
// manager while the module is being loaded); wide rows use designated initialisers. Tables are
// constant once built, so any thread may read them.
#pragma once

#include <functional>
#include <initializer_list>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"
#include "sdk/dispatch/base_business.h"
#include "sdk/hostcall/interface_helpers.h"

// How a manager words the text of an unserved name; callers match these texts byte for byte.
enum class UnsupportedWording {
  kModule,        // "Function is not supported by <module> Module. FuncName=<name>"
  kModuleJoined,  // "Function is not supported by <module> Module.FuncName=<name>"
  kBare,          // "Function is not supported.FuncName=<name>"
};

// The text of an unserved name in the wording given.
QVString UnsupportedFunctionMessage(std::string_view module, UnsupportedWording wording,
                                    const QVString& name);

// The host code a table gives an operation, made from the served name.
using HostCodeRule = QVString (*)(const QVString& name);
// The name itself.
QVString NameAsHostCode(const QVString& name);
// The name without its three-character prefix ("SDKNTOPRFMT" gives "NTOPRFMT"); a name of three
// characters or fewer gives the empty text.
QVString NameWithoutPrefix(const QVString& name);

// What a table says about its manager: the module word of its "not supported" text, the wording
// of that text and the host-code rule.
struct DispatchOptions {
  std::string_view module;
  UnsupportedWording wording = UnsupportedWording::kModule;
  HostCodeRule hostCode = &NameAsHostCode;
};

// An operation: (manager, host code, working request, reply, error) -> the result of Execute.
template <class Manager>
using BusinessRun = std::function<int(Manager&, const QVString& code, QVIniPlus& request,
                                      QVIniPlus& reply, QVString& error)>;

// The payload of a row that carries nothing beyond its name and operation.
struct NoDetails {};

template <class Manager, class Details = NoDetails>
struct BusinessOperation {
  std::string_view name;
  BusinessRun<Manager> run;
  Details details{};
};

template <class Manager, class Details = NoDetails>
class BusinessTable {
 public:
  using Operation = BusinessOperation<Manager, Details>;

  BusinessTable(DispatchOptions options, std::initializer_list<Operation> operations)
      : options_(options), operations_(operations), function_list_(JoinNames()) {}

  // The names joined by " ;", no separator after the last.
  const QVString& FunctionList() const { return function_list_; }
  // The rows in the order of the function list.
  const std::vector<Operation>& Operations() const { return operations_; }
  // The row of the name, or null.
  const Operation* Find(const QVString& name) const {
    for (const Operation& operation : operations_) {
      if (operation.name == std::string_view(name)) return &operation;
    }
    return nullptr;
  }
  QVString HostCodeOf(const QVString& name) const { return options_.hostCode(name); }

  // Steps 1 to 3 of the header.
  int Execute(Manager& manager, const QVString& name, const QVIniPlus& request, QVIniPlus& reply,
              QVString& error) const {
    const Operation* operation = Find(name);
    if (operation == nullptr) {
      error = UnsupportedFunctionMessage(options_.module, options_.wording, name);
      return -9;
    }
    QVIniPlus working = request;
    return operation->run(manager, HostCodeOf(name), working, reply, error);
  }

 private:
  QVString JoinNames() const {
    QVString list;
    for (const Operation& operation : operations_) {
      if (!list.empty()) list += kFunctionListSeparator;
      list += std::string(operation.name);
    }
    return list;
  }

  const DispatchOptions options_;
  const std::vector<Operation> operations_;
  const QVString function_list_;
};

// An operation that does not take the host code: a member of the manager or a free function,
// either taking (request, reply, error).
template <auto function>
inline constexpr auto WithoutHostCode =
    [](auto& manager, const QVString&, QVIniPlus& request, QVIniPlus& reply, QVString& error) {
      if constexpr (std::is_member_function_pointer_v<decltype(function)>) {
        return (manager.*function)(request, reply, error);
      } else {
        return function(request, reply, error);
      }
    };

// An operation that sends the request to the host as it comes, under its host code, with the
// call-frequency check (PassThrough).
inline constexpr auto PassedThrough = [](auto&, const QVString& code, QVIniPlus& request,
                                         QVIniPlus& reply, QVString& error) {
  return PassThrough(code, request, reply, error, true);
};
