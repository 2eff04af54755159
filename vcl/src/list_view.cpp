/*
 * Keeps the rows, columns and selection of a list view in its own objects and draws them into a
 * QTreeWidget, matching items to tree rows by index. Changes made in code update the objects first
 * and then the tree, with its signals blocked while rows or selection are written, so they do not
 * return as user events. A user's selection travels the other way, as one flag per row through
 * ToLogic to SelectionByUser. While the items are in an update, row drawing is skipped, and the
 * last EndUpdate rebuilds all rows.
 */
#include "vcl/list_view.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <algorithm>

#include "component_link.h"
#include "qt_text.h"

namespace vcl {

using internal::ToLogic;
using internal::ToQString;

namespace {

void CheckIndex(int index, int count) {
  if (index < 0 || index >= count) {
    throw EVclError("List index out of bounds (" + std::to_string(index) + ")");
  }
}

QColor QtColorOf(TColor color, const QColor& system) {
  // The top bit marks a system colour, replaced by the caller's palette colour. Otherwise red is
  // the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
  if (color & 0x80000000u) return system;
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

}  // namespace

struct ListViewAccess {
  static void Selection(TListView& view, const std::vector<bool>& selected) {
    view.SelectionByUser(selected);
  }
};

// ---- rows ----

TListItem::TListItem(TListView* view) : view_(view) { sub_items_.SetObserver(this); }

// sub_items_ is destroyed after this body, so it must no longer point at this item as its
// observer.
TListItem::~TListItem() { sub_items_.SetObserver(nullptr); }

void TListItem::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  view_->ShowRow(Index());
}

void TListItem::SetSelected(bool selected) {
  if (selected == selected_) return;
  // Without multi-select the other rows are dropped first, so OnSelectItem reports the deselection
  // before the new selection.
  if (selected && !view_->multi_select_) {
    for (auto& other : view_->items_.items_) {
      if (other.get() != this && other->selected_) {
        other->selected_ = false;
        view_->ItemSelectionChanged(*other);
      }
    }
  }
  selected_ = selected;
  view_->ItemSelectionChanged(*this);
  view_->ShowSelection();
}

int TListItem::Index() const { return view_->items_.IndexOf(this); }

// Destroys this item: neither it nor a pointer to it may be used afterwards.
void TListItem::Delete() { view_->items_.Delete(Index()); }

void TListItem::StringsChanged(TStrings::ChangeKind, int) { view_->ShowRow(Index()); }

TListItem* TListItems::Item(int index) const {
  CheckIndex(index, Count());
  return items_[static_cast<size_t>(index)].get();
}

TListItem* TListItems::Insert(int index) {
  // Count() + 1 admits the place after the last row: with 3 rows, index 3 appends and 4 throws.
  CheckIndex(index, Count() + 1);
  auto* item = new TListItem(view_);
  // The item must be in the list before InsertRow, which draws the row from it.
  items_.emplace(items_.begin() + index, item);
  view_->InsertRow(index);
  return item;
}

void TListItems::Delete(int index) {
  CheckIndex(index, Count());
  const bool was_selected = items_[static_cast<size_t>(index)]->selected_;
  // Keeps the item alive until the end of the method, so the handler can still read it although it
  // has left the list. Its Index() is then -1, so ItemSelectionChanged draws nothing.
  std::unique_ptr<TListItem> item = std::move(items_[static_cast<size_t>(index)]);
  items_.erase(items_.begin() + index);
  view_->RemoveRow(index);
  if (was_selected && !view_->clearing_) {
    item->selected_ = false;
    view_->ItemSelectionChanged(*item);
  }
}

void TListItems::Clear() {
  if (items_.empty()) return;
  // Unlike Delete, clearing does not report the selected rows as deselected.
  view_->clearing_ = true;
  items_.clear();
  view_->clearing_ = false;
  view_->ShowAll();
}

int TListItems::IndexOf(const TListItem* item) const {
  for (size_t i = 0; i < items_.size(); ++i) {
    if (items_[i].get() == item) return static_cast<int>(i);
  }
  return -1;
}

void TListItems::EndUpdate() {
  // A surplus EndUpdate is ignored. With nested updates only the outermost redraws: a count of 2
  // goes to 1 silently, then to 0 with ShowAll.
  if (update_count_ == 0) return;
  if (--update_count_ == 0) view_->ShowAll();
}

// ---- columns ----

void TListColumn::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  view_->ShowColumns();
}

void TListColumn::SetWidth(int width) {
  width_ = width;
  view_->ShowColumns();
}

int TListColumn::Index() const {
  const auto& all = view_->columns_.columns_;
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].get() == this) return static_cast<int>(i);
  }
  return -1;
}

TListColumn* TListColumns::Items(int index) const {
  CheckIndex(index, Count());
  return columns_[static_cast<size_t>(index)].get();
}

TListColumn* TListColumns::Add() {
  columns_.emplace_back(new TListColumn(view_));
  // The tree needs its new column count first, because ShowRow styles each row up to that count.
  view_->ShowColumns();
  view_->ShowAll();
  return columns_.back().get();
}

void TListColumns::Clear() {
  columns_.clear();
  view_->ShowColumns();
}

// ---- the view ----

TListView::TListView(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 250, 150);
  CreateWidget([link = Link()] {
    auto* tree = new QTreeWidget;
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setUniformRowHeights(true);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode(QAbstractItemView::SingleSelection);
    QObject::connect(tree, &QTreeWidget::itemSelectionChanged, [link, tree] {
      // Copies plain flags, because the logic side may handle them later, when the tree has
      // already changed.
      std::vector<bool> selected(static_cast<size_t>(tree->topLevelItemCount()));
      for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        selected[static_cast<size_t>(i)] = tree->topLevelItem(i)->isSelected();
      }
      ToLogic<TListView>(link,
                         [selected](TListView& v) { ListViewAccess::Selection(v, selected); });
    });
    QObject::connect(tree, &QTreeWidget::itemClicked,
                     [link] { ToLogic<TListView>(link, [](TListView& v) { v.Click(); }); });
    QObject::connect(tree, &QTreeWidget::itemDoubleClicked, [link] {
      ToLogic<TListView>(link, [](TListView& v) {
        if (v.OnDblClick) v.OnDblClick(&v);
      });
    });
    QObject::connect(tree->header(), &QHeaderView::sectionClicked, [link](int section) {
      ToLogic<TListView>(link, [section](TListView& v) {
        // The tree keeps one section even when no columns are defined, so a section may have no
        // TListColumn behind it.
        if (v.OnColumnClick && section < v.Columns().Count()) {
          v.OnColumnClick(&v, v.Columns()[section]);
        }
      });
    });
    return tree;
  });
}

TListView::~TListView() {
  // The items point back at the view, so they go while its other members still exist.
  clearing_ = true;
  items_.items_.clear();
}

TListItem* TListView::Selected() const {
  // With several rows selected, the topmost one is returned.
  for (const auto& item : items_.items_) {
    if (item->selected_) return item.get();
  }
  return nullptr;
}

// Leaves `item` as the sole selected row, in multi-select mode too; null clears the selection.
void TListView::SetSelected(TListItem* item) {
  for (auto& other : items_.items_) {
    if (other.get() != item && other->selected_) {
      other->selected_ = false;
      ItemSelectionChanged(*other);
    }
  }
  if (item && !item->selected_) {
    item->selected_ = true;
    ItemSelectionChanged(*item);
  }
  ShowSelection();
}

int TListView::ItemIndex() const {
  const TListItem* item = Selected();
  return item ? item->Index() : -1;
}

void TListView::SetItemIndex(int index) {
  // An index outside the rows, such as -1, clears the selection instead of throwing.
  SetSelected(index >= 0 && index < items_.Count() ? items_.Item(index) : nullptr);
}

int TListView::SelCount() const {
  return static_cast<int>(std::count_if(items_.items_.begin(), items_.items_.end(),
                                        [](const auto& item) { return item->selected_; }));
}

void TListView::SetMultiSelect(bool multi) {
  multi_select_ = multi;
  WithWidgetAs<QTreeWidget>([multi](QTreeWidget& t) {
    t.setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                             : QAbstractItemView::SingleSelection);
  });
}

void TListView::Invalidate() { ShowAll(); }

// The caller sets selected_ beforehand. The index is looked up after the handler, which may have
// moved the row, and the row is redrawn because OnCustomDrawItem may style it by its selection.
void TListView::ItemSelectionChanged(TListItem& item) {
  if (OnSelectItem) OnSelectItem(this, &item, item.selected_);
  const int index = item.Index();
  if (index >= 0) ShowRow(index);
}

void TListView::SelectionByUser(const std::vector<bool>& selected) {
  if (selected.size() != items_.items_.size()) return;  // a change of the rows is on its way
  // All flags are updated before the first handler runs, so each handler sees the final selection.
  // A move from row 1 to row 3 reports row 1 as dropped, then row 3 as taken.
  std::vector<TListItem*> dropped, taken;
  for (size_t i = 0; i < selected.size(); ++i) {
    TListItem& item = *items_.items_[i];
    if (item.selected_ == selected[i]) continue;
    item.selected_ = selected[i];
    (selected[i] ? taken : dropped).push_back(&item);
  }
  for (TListItem* item : dropped) ItemSelectionChanged(*item);
  for (TListItem* item : taken) ItemSelectionChanged(*item);
}

void TListView::ShowColumns() {
  QStringList captions;
  std::vector<int> widths;
  for (const auto& column : columns_.columns_) {
    captions << ToQString(column->Caption());
    widths.push_back(column->Width());
  }
  WithWidgetAs<QTreeWidget>([&](QTreeWidget& t) {
    // The tree keeps at least one column, so captions show even before a column is added.
    t.setColumnCount(std::max<int>(1, static_cast<int>(captions.size())));
    t.setHeaderLabels(captions);
    for (size_t i = 0; i < widths.size(); ++i) t.setColumnWidth(static_cast<int>(i), widths[i]);
  });
}

namespace {
// Holds all that a row shows, gathered beforehand so that the widget code reads nothing from the
// item.
struct RowLook {
  QStringList texts;
  TColor font_color;
  TFontStyles font_style;
  TColor brush;
  bool selected;
};
}  // namespace

void TListView::ShowRow(int index) {
  // Index -1 comes from an item that is not in the list. During an update the tree's rows may not
  // match the items, so nothing is drawn.
  if (index < 0 || !HasWidget() || items_.Updating()) return;
  TListItem& item = *items_.items_[static_cast<size_t>(index)];
  RowLook look{{ToQString(item.caption_)}, 0, 0, 0, item.selected_};
  for (int i = 0; i < item.sub_items_.Count(); ++i) look.texts << ToQString(item.sub_items_[i]);
  // Starts each row from default colours and font, so what the handler set for one row does not
  // carry over to the next.
  canvas_ = TListViewCanvas{};
  if (OnCustomDrawItem) {
    bool default_draw = true;
    OnCustomDrawItem(this, &item, item.selected_ ? 1u : 0u, default_draw);
  }
  look.font_color = canvas_.Font.Color();
  look.font_style = canvas_.Font.Style();
  look.brush = canvas_.BrushColor;
  WithWidgetAs<QTreeWidget>([&](QTreeWidget& t) {
    const QSignalBlocker quiet(&t);
    QTreeWidgetItem* row = t.topLevelItem(index);
    if (!row) return;
    const QColor text = QtColorOf(look.font_color, t.palette().color(QPalette::Text));
    const QColor back = QtColorOf(look.brush, t.palette().color(QPalette::Base));
    // Covers columns without a text too, which are blanked and coloured: with 3 columns and one
    // sub item, column 2 gets an empty string.
    for (int c = 0; c < std::max<int>(t.columnCount(), static_cast<int>(look.texts.size())); ++c) {
      row->setText(c, c < look.texts.size() ? look.texts[c] : QString());
      row->setForeground(c, text);
      row->setBackground(c, back);
      QFont font = row->font(c);
      font.setBold(look.font_style & fsBold);
      font.setItalic(look.font_style & fsItalic);
      row->setFont(c, font);
    }
    row->setSelected(look.selected);
  });
}

void TListView::InsertRow(int index) {
  if (items_.Updating()) return;
  WithWidgetAs<QTreeWidget>([index](QTreeWidget& t) {
    const QSignalBlocker quiet(&t);
    // Adds a blank row; ShowRow then fills in texts, style and selection.
    t.insertTopLevelItem(index, new QTreeWidgetItem);
  });
  ShowRow(index);
}

void TListView::RemoveRow(int index) {
  if (items_.Updating()) return;
  WithWidgetAs<QTreeWidget>([index](QTreeWidget& t) {
    const QSignalBlocker quiet(&t);
    // takeTopLevelItem hands ownership to the caller, so the row must be deleted here.
    delete t.takeTopLevelItem(index);
  });
}

void TListView::ShowAll() {
  if (!HasWidget() || items_.Updating()) return;
  const int count = items_.Count();
  WithWidgetAs<QTreeWidget>([count](QTreeWidget& t) {
    const QSignalBlocker quiet(&t);
    t.clear();
    // The blank rows must all exist before ShowRow fills them by index.
    for (int i = 0; i < count; ++i) t.addTopLevelItem(new QTreeWidgetItem);
  });
  for (int i = 0; i < count; ++i) ShowRow(i);
}

void TListView::ShowSelection() {
  std::vector<bool> selected;
  for (const auto& item : items_.items_) selected.push_back(item->selected_);
  WithWidgetAs<QTreeWidget>([&](QTreeWidget& t) {
    const QSignalBlocker quiet(&t);
    // Stops at the shorter of the two, since the row counts can differ during an update.
    for (int i = 0; i < t.topLevelItemCount() && i < static_cast<int>(selected.size()); ++i) {
      t.topLevelItem(i)->setSelected(selected[static_cast<size_t>(i)]);
    }
  });
}

TListItem* TQVListView::Add(const std::string& text) {
  TListItem* item = Items().Add();
  item->SetCaption(text);
  item->SubItems().BeginUpdate();
  // The caption fills column 0, so sub items start at column 1: with 3 columns the row gets the
  // caption and two sub items, all with the same text.
  for (int i = 1; i < Columns().Count(); ++i) item->SubItems().Add(text);
  item->SubItems().EndUpdate();
  return item;
}

}  // namespace vcl
