// TListView in its report style: columns with captions, rows (TListItem) of a caption and
// sub-items, selection, and the events the forms use. TQVListView is the control library's
// data list view with its Language and Add.
//
// OnCustomDrawItem runs whenever a row is shown anew (added, changed, selected) and on
// Invalidate: the handler may set Canvas().Font's colour and style and Canvas().BrushColor for
// that row; the defaults are restored before each call.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "vcl/control.h"
#include "vcl/edits.h"
#include "vcl/strings.h"

namespace vcl {

class TListView;

class TListItem : private TStrings::Observer {
 public:
  TListItem(const TListItem&) = delete;
  TListItem& operator=(const TListItem&) = delete;
  ~TListItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  TStrings& SubItems() { return sub_items_; }
  const TStrings& SubItems() const { return sub_items_; }
  bool Selected() const { return selected_; }
  void SetSelected(bool selected);
  void* Data() const { return data_; }
  void SetData(void* data) { data_ = data; }
  int Index() const;
  TListView* ListView() const { return view_; }
  // Removes the row from its list view and frees it.
  void Delete();

 private:
  friend class TListView;
  friend class TListItems;
  explicit TListItem(TListView* view);
  void StringsChanged(TStrings::ChangeKind kind, int index) override;

  TListView* view_;
  std::string caption_;
  TStrings sub_items_;
  bool selected_ = false;
  void* data_ = nullptr;
};

class TListItems {
 public:
  int Count() const { return static_cast<int>(items_.size()); }
  TListItem* Item(int index) const;
  TListItem* operator[](int index) const { return Item(index); }
  TListItem* Add() { return Insert(Count()); }
  TListItem* Insert(int index);
  void Delete(int index);
  void Clear();
  int IndexOf(const TListItem* item) const;
  // Changes between the two show once, at EndUpdate.
  void BeginUpdate() { ++update_count_; }
  void EndUpdate();
  bool Updating() const { return update_count_ > 0; }

 private:
  friend class TListView;
  friend class TListItem;
  explicit TListItems(TListView* view) : view_(view) {}
  TListView* view_;
  std::vector<std::unique_ptr<TListItem>> items_;
  int update_count_ = 0;
};

class TListColumn {
 public:
  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  int Width() const { return width_; }
  void SetWidth(int width);
  int Index() const;

 private:
  friend class TListColumns;
  explicit TListColumn(TListView* view) : view_(view) {}
  TListView* view_;
  std::string caption_;
  int width_ = 50;
};

class TListColumns {
 public:
  int Count() const { return static_cast<int>(columns_.size()); }
  TListColumn* Items(int index) const;
  TListColumn* operator[](int index) const { return Items(index); }
  TListColumn* Add();
  void Clear();

 private:
  friend class TListView;
  friend class TListColumn;
  explicit TListColumns(TListView* view) : view_(view) {}
  TListView* view_;
  std::vector<std::unique_ptr<TListColumn>> columns_;
};

enum class TViewStyle { vsIcon, vsSmallIcon, vsList, vsReport };

// What a custom-draw handler may change for one row.
struct TListViewCanvas {
  TFont Font;
  TColor BrushColor = 0x80000005;  // clWindow: the theme's
};

using TLVSelectItemEvent = std::function<void(TObject* sender, TListItem* item, bool selected)>;
using TLVCustomDrawItemEvent =
    std::function<void(TObject* sender, TListItem* item, uint32_t state, bool& default_draw)>;
using TLVColumnClickEvent = std::function<void(TObject* sender, TListColumn* column)>;

class TListView : public TWinControl {
  VCL_CLASS(TListView, TWinControl)

 public:
  explicit TListView(TComponent* owner);
  ~TListView() override;

  TListColumns& Columns() { return columns_; }
  TListItems& Items() { return items_; }
  const TListItems& Items() const { return items_; }
  // The first selected row, or null; setting it selects that row alone (null: none).
  TListItem* Selected() const;
  void SetSelected(TListItem* item);
  int ItemIndex() const;
  void SetItemIndex(int index);
  int SelCount() const;
  bool MultiSelect() const { return multi_select_; }
  void SetMultiSelect(bool multi);
  bool RowSelect() const { return row_select_; }
  void SetRowSelect(bool row_select) { row_select_ = row_select; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  TViewStyle ViewStyle() const { return view_style_; }
  void SetViewStyle(TViewStyle style) { view_style_ = style; }
  bool GridLines() const { return grid_lines_; }
  void SetGridLines(bool lines) { grid_lines_ = lines; }
  TListViewCanvas& Canvas() { return canvas_; }
  // Shows every row anew (custom drawing included).
  void Invalidate();

  TLVSelectItemEvent OnSelectItem;
  TLVCustomDrawItemEvent OnCustomDrawItem;
  TLVColumnClickEvent OnColumnClick;

 private:
  friend class TListItem;
  friend class TListItems;
  friend class TListColumn;
  friend class TListColumns;
  friend struct ListViewAccess;
  void ShowColumns();
  void ShowRow(int index);
  void InsertRow(int index);
  void RemoveRow(int index);
  void ShowAll();
  void ShowSelection();
  void ItemSelectionChanged(TListItem& item);
  void SelectionByUser(const std::vector<bool>& selected);

  TListColumns columns_{this};
  TListItems items_{this};
  bool multi_select_ = false;
  bool row_select_ = false;
  bool read_only_ = false;
  bool grid_lines_ = false;
  TViewStyle view_style_ = TViewStyle::vsIcon;
  TListViewCanvas canvas_;
  bool clearing_ = false;
};

class TQVListView : public TListView {
  VCL_CLASS(TQVListView, TListView)

 public:
  explicit TQVListView(TComponent* owner) : TListView(owner) { SetViewStyle(TViewStyle::vsReport); }
  // Stored only.
  TLanguageType Language() const { return language_; }
  void SetLanguage(TLanguageType language) { language_ = language; }
  // Appends a row whose caption and every sub-item (one a column after the first) are the text.
  TListItem* Add(const std::string& text);

 private:
  TLanguageType language_ = TLanguageType::ltGB;
};

}  // namespace vcl
