// The engine's process-wide look-up tables of listed definition files: the local path of the flow
// definition file of each listed request name (g_propDefinitionFiles) and the digest recorded for
// it (g_propDefinitionDigests).
//
// The login refresh replaces both tables while no request runs, but a request that fetches its
// definition file on demand adds a digest while requests of other users read the table and may
// rewrite the local digest list at the same time. So every table is guarded: each operation is
// one locked step, readers get copies, and SetAndSave serialises the writers that persist the
// table so that the last file written holds every entry set before it.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "framework/types/qv_property.h"

class DefinitionTable {
 public:
  // Receives the table, with the new entry, to persist it; true when it was saved.
  using Saver = std::function<bool(const QVProperty& table)>;

  DefinitionTable() = default;
  DefinitionTable(const DefinitionTable&) = delete;
  DefinitionTable& operator=(const DefinitionTable&) = delete;

  // The value under name (compared byte for byte), the empty text when absent; adds nothing.
  std::string Get(const std::string& name) const;
  bool Contains(const std::string& name) const;
  void Set(const std::string& name, const std::string& value);
  // Replaces the whole table.
  void Assign(const QVProperty& table);
  void Clear();
  // A copy of the whole table.
  QVProperty Snapshot() const;
  size_t Size() const;

  // Sets the entry, then hands a copy of the table to save and returns its result. Concurrent
  // calls run one after another (the entry set and the copy saved together), while Get and the
  // other readers go on and already see the new entry. save runs on the calling thread and must
  // not call back into this table's SetAndSave. An exception of save passes on; the entry stays.
  bool SetAndSave(const std::string& name, const std::string& value, const Saver& save);

 private:
  mutable std::mutex lock_;
  std::mutex saveLock_;  // taken before lock_, never the other way round
  QVProperty table_;
};

// List name in upper case -> local path of the listed flow definition file.
extern DefinitionTable g_propDefinitionFiles;
// List name as written in the digest list (or request name fetched on demand) -> Base64 digest.
extern DefinitionTable g_propDefinitionDigests;
