/*
 * Keeps a grid's size, fixed cells and current cell in its own fields and mirrors them into a
 * QTableWidget; the string grid adds a text per cell, stored by row, then column. Setters change
 * the fields first, then redraw with the table's signals blocked, so they raise no selection
 * event. A move by the user comes back through currentCellChanged and ToLogic to OnSelectCell.
 */
#include "vcl/grids.h"

#include <QHeaderView>
#include <QTableWidget>
#include <algorithm>

#include "component_link.h"
#include "qt_text.h"

namespace vcl {

using internal::ToLogic;
using internal::ToQString;

struct GridAccess {
  static void Chosen(TDrawGrid& grid, int col, int row) {
    // Drops a report of the cell already stored. The fields are set before the handler runs, so it
    // reads the new cell.
    if (col == grid.col_ && row == grid.row_) return;
    grid.col_ = col;
    grid.row_ = row;
    if (grid.OnSelectCell) grid.OnSelectCell(&grid);
  }
};

TDrawGrid::TDrawGrid(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 320, 120);
  CreateWidget([link = Link()] {
    auto* table = new QTableWidget;
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    // Qt passes the row first, the grid's own methods the column first.
    QObject::connect(table, &QTableWidget::currentCellChanged, [link](int row, int col) {
      ToLogic<TDrawGrid>(link, [col, row](TDrawGrid& g) { GridAccess::Chosen(g, col, row); });
    });
    return table;
  });
  ShowShape();
}

void TDrawGrid::SetColCount(int count) {
  col_count_ = std::max(1, count);
  // At least one column stays unfixed: with 2 fixed of 5, a cut to 2 columns leaves min(2, 1) = 1
  // fixed.
  fixed_cols_ = std::min(fixed_cols_, col_count_ - 1);
  Resized();
}

void TDrawGrid::SetRowCount(int count) {
  row_count_ = std::max(1, count);
  fixed_rows_ = std::min(fixed_rows_, row_count_ - 1);
  Resized();
}

void TDrawGrid::SetFixedCols(int count) {
  fixed_cols_ = std::clamp(count, 0, col_count_ - 1);
  ShowShape();
}

void TDrawGrid::SetFixedRows(int count) {
  fixed_rows_ = std::clamp(count, 0, row_count_ - 1);
  ShowShape();
}

void TDrawGrid::SetCell(int col, int row) {
  col_ = std::clamp(col, 0, col_count_ - 1);
  row_ = std::clamp(row, 0, row_count_ - 1);
  WithWidgetAs<QTableWidget>([this](QTableWidget& t) {
    const QSignalBlocker quiet(&t);
    t.setCurrentCell(row_, col_);
  });
}

void TDrawGrid::ShowShape() {
  WithWidgetAs<QTableWidget>([this](QTableWidget& t) {
    const QSignalBlocker quiet(&t);
    t.setColumnCount(col_count_);
    t.setRowCount(row_count_);
    const QColor fixed = t.palette().color(QPalette::Button);
    for (int r = 0; r < row_count_; ++r) {
      for (int c = 0; c < col_count_; ++c) {
        QTableWidgetItem* item = t.item(r, c);
        if (!item) {
          // A new cell has no item yet; the table owns the one set here. Existing items are reused
          // and keep their text.
          item = new QTableWidgetItem;
          t.setItem(r, c, item);
        }
        const bool is_fixed = r < fixed_rows_ || c < fixed_cols_;
        item->setFlags(is_fixed ? Qt::ItemIsEnabled : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        // The empty brush takes the fixed colour off a cell that is no longer fixed.
        item->setBackground(is_fixed ? QBrush(fixed) : QBrush());
      }
    }
  });
}

TStringGrid::TStringGrid(TComponent* owner) : TDrawGrid(owner) { Resized(); }

const std::string& TStringGrid::Cells(int col, int row) const {
  if (col < 0 || col >= ColCount() || row < 0 || row >= RowCount()) {
    throw EVclError("Grid index out of range (" + std::to_string(col) + ", " + std::to_string(row) +
                    ")");
  }
  return cells_[static_cast<size_t>(row)][static_cast<size_t>(col)];
}

void TStringGrid::SetCells(int col, int row, std::string text) {
  // Throws before anything is stored, so a bad index changes nothing.
  Cells(col, row);  // checks the cell
  cells_[static_cast<size_t>(row)][static_cast<size_t>(col)] = std::move(text);
  ShowCell(col, row);
}

void TStringGrid::Resized() {
  cells_.resize(static_cast<size_t>(RowCount()));
  // Cells inside both the old and the new size keep their text; those cut off lose it.
  for (auto& row : cells_) row.resize(static_cast<size_t>(ColCount()));
  // Must come before ShowCell, which skips a cell that has no item.
  ShowShape();
  for (int r = 0; r < RowCount(); ++r) {
    for (int c = 0; c < ColCount(); ++c) ShowCell(c, r);
  }
}

void TStringGrid::ShowCell(int col, int row) {
  if (!HasWidget()) return;
  const QString text = ToQString(cells_[static_cast<size_t>(row)][static_cast<size_t>(col)]);
  WithWidgetAs<QTableWidget>([&](QTableWidget& t) {
    if (QTableWidgetItem* item = t.item(row, col)) item->setText(text);
  });
}

}  // namespace vcl
