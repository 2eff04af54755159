// Binding the entries of a module by ordinal: every lookup is made, the missing required ones
// are collected, and the caller judges them at the end (so that a binding reports every missing
// ordinal at once). Used by the bindings that bind a module someone else loaded.
#pragma once

#include <string>
#include <vector>

#include "framework/types/t_exception.h"
#include "qvplatform/log.h"
#include "qvplatform/modules.h"

class OrdinalBinder {
 public:
  explicit OrdinalBinder(void* module) : module_(static_cast<platform::ModuleHandle>(module)) {}

  // field becomes the entry of the ordinal, or null; a null one is remembered as missing.
  template <typename Fn>
  void Bind(unsigned ordinal, Fn& field) {
    if (!Look(ordinal, field)) missing_.push_back(ordinal);
  }
  // As Bind, for an entry the library may lack: its callers check the field for null.
  template <typename Fn>
  void BindOptional(unsigned ordinal, Fn& field) {
    Look(ordinal, field);
  }

  const std::vector<unsigned>& missing() const { return missing_; }

  // "13, 22": the missing required ordinals, for a log line.
  std::string MissingList() const {
    std::string list;
    for (unsigned ordinal : missing_) list += (list.empty() ? "" : ", ") + std::to_string(ordinal);
    return list;
  }

  // The judgement at the end of a binding: when a required ordinal is missing, logs which ones
  // library lacks and raises TException(missingId).
  void RequireAll(const std::string& library, const char* missingId) const {
    if (missing_.empty()) return;
    platform::LogError(library + " lacks the ordinals " + MissingList());
    throw TException(missingId);
  }

 private:
  template <typename Fn>
  bool Look(unsigned ordinal, Fn& field) {
    field = reinterpret_cast<Fn>(platform::BindByOrdinal(module_, ordinal));
    return field != nullptr;
  }

  platform::ModuleHandle module_;
  std::vector<unsigned> missing_;
};
