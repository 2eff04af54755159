// Grids: TDrawGrid (cells the program draws; here: an empty grid of ColCount x RowCount) and
// TStringGrid with its Cells. Fixed rows and columns are the header cells at the top and left.
#pragma once

#include <string>
#include <vector>

#include "vcl/control.h"

namespace vcl {

class TDrawGrid : public TWinControl {
  VCL_CLASS(TDrawGrid, TWinControl)

 public:
  explicit TDrawGrid(TComponent* owner);
  int ColCount() const { return col_count_; }
  void SetColCount(int count);
  int RowCount() const { return row_count_; }
  void SetRowCount(int count);
  int FixedCols() const { return fixed_cols_; }
  void SetFixedCols(int count);
  int FixedRows() const { return fixed_rows_; }
  void SetFixedRows(int count);
  // The chosen cell.
  int Col() const { return col_; }
  int Row() const { return row_; }
  void SetCell(int col, int row);
  TNotifyEvent OnSelectCell;

 protected:
  struct NoWidget {};
  virtual void Resized() { ShowShape(); }
  void ShowShape();

 private:
  friend struct GridAccess;
  int col_count_ = 5, row_count_ = 5, fixed_cols_ = 1, fixed_rows_ = 1;
  int col_ = 1, row_ = 1;
};
VCL_WRAPPER(TQVDrawGrid, TDrawGrid);

class TStringGrid : public TDrawGrid {
  VCL_CLASS(TStringGrid, TDrawGrid)

 public:
  explicit TStringGrid(TComponent* owner);
  // Raise EVclError for a cell outside the grid.
  const std::string& Cells(int col, int row) const;
  void SetCells(int col, int row, std::string text);

 protected:
  void Resized() override;

 private:
  void ShowCell(int col, int row);
  std::vector<std::vector<std::string>> cells_;  // [row][col]
};
VCL_WRAPPER(TQVStringGrid, TStringGrid);

}  // namespace vcl
