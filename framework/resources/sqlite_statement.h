// Statement: one prepared SQLite statement of the resource look-ups, finalized when it goes out
// of scope, over the SQLite binding (bindings/sqlite_binding.h). Every value reaches SQL as a
// bound parameter; no text is ever spliced into a statement.
//
// Threads: a statement belongs to the thread of its connection.
#pragma once

#include <string>

#include "framework/bindings/sqlite_binding.h"
#include "framework/types/qv_string.h"

class Statement {
 public:
  // Prepares sql on db (null db: not prepared).
  Statement(sqlite3* db, const std::string& sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool prepared() const { return stmt_ != nullptr; }
  sqlite3_stmt* get() const { return stmt_; }

  // True when SQLite took the value. Text from the active ANSI code page, or from code page 936
  // with fromGbk.
  bool BindText(int index, const QVString& text, bool fromGbk = false);
  bool BindInt(int index, int value);
  // True when a row is ready.
  bool Step();

  int ColumnInt(int column) const { return SqliteColumnInt(stmt_, column); }
  QVString ColumnText(int column) const { return SqliteColumnText(stmt_, column); }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};
