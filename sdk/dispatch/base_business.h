// BaseBusiness: the base of every business manager. A manager announces the function names it
// serves (FunctionList) and executes a request of one of them (Execute); the business registry
// (business_registry.h) maps each announced name to its manager.
//
// Lifetime: managers live from the registry's creation to its destruction and are deleted once,
// through the virtual destructor. Threads: Execute may run on several threads at once (requests
// of different users); a manager keeps no per-request state in members.
#pragma once

#include <string>
#include <vector>

#include "framework/config/qv_ini_plus.h"
#include "framework/types/qv_string.h"

// The separator of a function-name list.
inline constexpr char kFunctionListSeparator[] = " ;";

class BaseBusiness {
 public:
  BaseBusiness() = default;
  BaseBusiness(const BaseBusiness&) = delete;
  BaseBusiness& operator=(const BaseBusiness&) = delete;
  virtual ~BaseBusiness() = default;

  // The names served, joined by " ;", no separator after the last.
  virtual QVString FunctionList() const = 0;
  // 0 on success; on failure a negative code and a text or message id in error. request is read;
  // the response is written.
  virtual int Execute(const QVString& name, const QVIniPlus& request, QVIniPlus& response,
                      QVString& error) = 0;
  // Whether name is one of FunctionList's pieces, byte for byte (case matters, no trimming).
  virtual bool Supports(const QVString& name) const;
};

// The pieces of a function-name list split at every " ;": the piece after the last separator
// is kept also when empty, so a list without separators gives one name and the empty list one
// empty name.
std::vector<std::string> SplitFunctionList(const QVString& list);

// Whether a manager serves a function name: false for a null manager, else its Supports.
bool IsFunctionSupported(const BaseBusiness* manager, const QVString& name);
