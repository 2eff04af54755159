// The main window's log list as the logs fill it: a list view with a caption column (the kind)
// and two sub-item columns (time, text), newest row first. The form implements it over its
// widget; tests use a recording one. Called on the main thread only.
#pragma once

#include <string>

namespace manager {

class LogList {
 public:
  virtual ~LogList() = default;
  virtual int RowCount() = 0;
  virtual void Clear() = 0;
  // Inserts a row at index 0 and makes it the focused row.
  virtual void InsertFirst(const std::string& kind, const std::string& time,
                           const std::string& text) = 0;
};

// The most rows the list holds: the row after them clears it first.
inline constexpr int kLogListRows = 100;

}  // namespace manager
