// The dispatch table every payments-family manager shares: the served names in the order of the
// manager's name list, each with its operation, the name list built from them, and the text of
// an unserved name.
//
// Operations take (host code, request, reply, error): the host code is the served name itself or,
// for the managers that dispatch by host code, the name without its first three characters
// ("SDKNTOPRFMT" gives "NTOPRFMT"). Tables are constant; any thread may read them.
#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"
#include "sdk/dispatch/base_business.h"

template <class Manager>
struct ManagerOperation {
  std::string_view name;
  std::function<int(Manager&, const QVString& code, QVIniPlus& request, QVIniPlus& reply,
                    QVString& error)>
      run;
};

// The names joined by " ;".
template <class Manager>
QVString JoinOperationNames(std::span<const ManagerOperation<Manager>> table) {
  QVString list;
  for (const ManagerOperation<Manager>& row : table) {
    if (!list.empty()) list += kFunctionListSeparator;
    list += std::string(row.name);
  }
  return list;
}

// An operation that does not take the host code.
template <class Manager, int (Manager::*method)(QVIniPlus&, QVIniPlus&, QVString&)>
int WithoutHostCode(Manager& manager, const QVString&, QVIniPlus& request, QVIniPlus& reply,
                    QVString& error) {
  return (manager.*method)(request, reply, error);
}

// True when the section holds a record; otherwise false with the missing-interface text.
bool RequireRecords(const QVIniPlus& request, const char* section, QVString& error);

// A query sent as the caller gave it once its section is present: EasyComm with the call-frequency
// check, then the reply narrowed to the code's output sections. 0, -1 or -3.
int RunPlainQuery(const QVString& code, const QVString& section, QVIniPlus& request,
                  QVIniPlus& reply, QVString& error);

// "Function is not supported by <module> Module. FuncName=<name>".
QVString UnsupportedFunctionMessage(const char* module, const QVString& name);

// The name without its three-character prefix; a shorter name gives the empty text.
QVString HostCodeOf(const QVString& name);

// Runs the operation of the name on a copy of the request (the operations complete the request
// before sending it); -9 with the module's text for an unserved name, the reply untouched.
template <class Manager>
int RunManagerOperation(Manager& manager, std::span<const ManagerOperation<Manager>> table,
                        const char* module, bool byHostCode, const QVString& name,
                        const QVIniPlus& request, QVIniPlus& reply, QVString& error) {
  for (const ManagerOperation<Manager>& row : table) {
    if (row.name != std::string_view(name)) continue;
    QVIniPlus working = request;
    return row.run(manager, byHostCode ? HostCodeOf(name) : name, working, reply, error);
  }
  error = UnsupportedFunctionMessage(module, name);
  return -9;
}
