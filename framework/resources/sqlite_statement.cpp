/*
 * Ties one prepared statement to a scope. A failed prepare leaves stmt_ null, so callers test
 * prepared() before they bind or step, and the destructor then has nothing to finalize.
 */
#include "framework/resources/sqlite_statement.h"

Statement::Statement(sqlite3* db, const std::string& sql) {
  if (db == nullptr) return;
  if (SqlitePrepare(db, sql, &stmt_) != kSqliteOk) {
    if (stmt_ != nullptr) SqliteFinalize(stmt_);
    stmt_ = nullptr;
  }
}

Statement::~Statement() {
  if (stmt_ == nullptr) return;
  try {
    SqliteFinalize(stmt_);
  } catch (...) {
    // Only a statement of a bound library exists, so finalize cannot be missing.
  }
}

bool Statement::BindText(int index, const QVString& text, bool fromGbk) {
  return SqliteBindText(stmt_, index, text, fromGbk, true) == kSqliteOk;
}

bool Statement::BindInt(int index, int value) {
  return SqliteBindInt(stmt_, index, value) == kSqliteOk;
}

// False stands for the end of the rows and for an SQLite error alike.
bool Statement::Step() { return SqliteStep(stmt_) == kSqliteRow; }
