/*
 * Keeps the items, selection, ticks and text of list and combo boxes in plain members and mirrors
 * them into Qt widgets. A user's action travels from a Qt signal through ToLogic and ListAccess
 * into those members, and then to the event handlers. A change made by code goes the other way:
 * the members are set first, then a Show method or ApplyText pushes them to the widget with its
 * signals blocked, so the push is not mistaken for a user's action. Changes to the items arrive
 * through StringsChanged, which shifts the stored indexes before the widget is redrawn.
 */
#include "vcl/lists.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <algorithm>

#include "component_link.h"
#include "qt_text.h"

namespace vcl {

using internal::FromQString;
using internal::ToLogic;
using internal::ToQString;

// Entry points for the lambdas queued by the widget signals. They update the stored state without
// writing it back, because the widget already shows what the user did.
struct ListAccess {
  static void Selection(TCustomListBox& list, int current, std::vector<bool> selected) {
    list.SelectionByUser(current, std::move(selected));
  }
  // Qt sends itemChanged for any change of an item, not just its tick, so a row whose stored tick
  // already equals the new one is ignored and raises no OnClickCheck.
  static void Ticked(TCheckListBox& list, int row, bool checked) {
    if (row < 0 || row >= static_cast<int>(list.checked_.size()) || list.checked_[row] == checked) {
      return;
    }
    list.checked_[static_cast<size_t>(row)] = checked;
    if (list.OnClickCheck) list.OnClickCheck(&list);
  }
  // Index and text are both stored before the first handler runs, so OnChange, OnSelect and Click
  // all see the new choice. Choosing the current entry again still raises all three.
  static void Chosen(TCustomComboBox& combo, int index) {
    if (index < 0 || index >= combo.items_.Count()) return;
    combo.item_index_ = index;
    combo.StoreTextFromWidget(combo.items_[index]);
    if (combo.OnChange) combo.OnChange(&combo);
    if (combo.OnSelect) combo.OnSelect(&combo);
    combo.Click();
  }
  // Text equal to the stored text is dropped. Otherwise the index follows the text: with items
  // "red" and "green", typing "green" in full selects index 1, while a text that matches no item
  // leaves the index negative.
  static void Typed(TCustomComboBox& combo, std::string text) {
    if (text == combo.Text()) return;
    combo.StoreTextFromWidget(std::move(text));
    combo.item_index_ = combo.items_.IndexOf(combo.Text());
    if (combo.OnChange) combo.OnChange(&combo);
  }
};

// ---- list boxes ----

TCustomListBox::TCustomListBox(TComponent* owner) : TWinControl(owner) {
  items_.SetObserver(this);
  SetBounds(0, 0, 121, 97);
  CreateWidget([link = Link()] {
    auto* list = new QListWidget;
    QObject::connect(list, &QListWidget::itemSelectionChanged, [link, list] {
      // The selection is copied out of the widget here, on Qt's side, and travels by value, so the
      // queued lambda never has to touch the widget or its items.
      std::vector<bool> selected(static_cast<size_t>(list->count()));
      for (int i = 0; i < list->count(); ++i)
        selected[static_cast<size_t>(i)] = list->item(i)->isSelected();
      ToLogic<TCustomListBox>(link, [current = list->currentRow(), selected](TCustomListBox& l) {
        ListAccess::Selection(l, current, selected);
      });
    });
    QObject::connect(list, &QListWidget::itemChanged, [link, list](QListWidgetItem* item) {
      const int row = list->row(item);
      const bool checked = item->checkState() == Qt::Checked;
      ToLogic<TCustomListBox>(link, [row, checked](TCustomListBox& l) {
        // The widget is made in this base constructor, so the tick signal is connected here for
        // plain lists too; the cast, made when the lambda runs, lets only check lists react.
        if (auto* check = dynamic_cast<TCheckListBox*>(&l))
          ListAccess::Ticked(*check, row, checked);
      });
    });
    return list;
  });
}

// items_ is destroyed after this body, so the observer is detached first and nothing can call
// StringsChanged on a half-destroyed box.
TCustomListBox::~TCustomListBox() { items_.SetObserver(nullptr); }

// An index out of range counts as -1: with 3 items, 5 deselects. In single selection the old flags
// are cleared first; in multiple selection they stay and the new row joins them.
void TCustomListBox::SetItemIndex(int index) {
  if (index < -1 || index >= items_.Count()) index = -1;
  item_index_ = index;
  if (!multi_select_) std::fill(selected_.begin(), selected_.end(), false);
  if (index >= 0) selected_[static_cast<size_t>(index)] = true;
  ShowSelection();
}

void TCustomListBox::SetMultiSelect(bool multi) {
  multi_select_ = multi;
  WithWidgetAs<QListWidget>([multi](QListWidget& l) {
    l.setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                             : QAbstractItemView::SingleSelection);
  });
}

bool TCustomListBox::Selected(int index) const {
  if (index < 0 || index >= items_.Count()) {
    throw EVclError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return selected_[static_cast<size_t>(index)];
}

void TCustomListBox::SetSelected(int index, bool selected) {
  Selected(index);  // checks the index
  // Going through SetItemIndex clears the previously selected row, which keeps single selection to
  // one flag. Deselecting, or any change in multiple selection, touches just the one flag and
  // leaves item_index_ alone.
  if (!multi_select_ && selected) {
    SetItemIndex(index);
    return;
  }
  selected_[static_cast<size_t>(index)] = selected;
  ShowSelection();
}

int TCustomListBox::SelCount() const {
  if (!multi_select_) return -1;  // as the original: no count in single selection
  return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

// Runs after items_ has changed and keeps one flag in selected_ per item. With item_index_ 2, an
// insertion at 2 moves it to 3 and a deletion at 0 moves it to 1, so it stays on the same item.
// The flags must be adjusted before ShowItems and ShowSelection, which read them.
void TCustomListBox::StringsChanged(TStrings::ChangeKind kind, int index) {
  switch (kind) {
    case TStrings::ChangeKind::kInserted:
      selected_.insert(selected_.begin() + index, false);
      if (item_index_ >= index) ++item_index_;
      break;
    case TStrings::ChangeKind::kDeleted:
      selected_.erase(selected_.begin() + index);
      // Once the index is -1 the next test cannot hold, so a deleted current item is not
      // decremented a second time.
      if (item_index_ == index) item_index_ = -1;
      if (item_index_ > index) --item_index_;
      break;
    case TStrings::ChangeKind::kReplaced:
      break;
    case TStrings::ChangeKind::kReset:
      selected_.assign(static_cast<size_t>(items_.Count()), false);
      item_index_ = -1;
      break;
  }
  ShowItems(kind, index);
  ShowSelection();
}

void TCustomListBox::ShowItems(TStrings::ChangeKind kind, int index) {
  const std::vector<std::string> texts =
      kind == TStrings::ChangeKind::kReset ? items_.ToVector() : std::vector<std::string>{};
  // The item is read just for the kinds where it exists: after deleting row 2 of 3, index 2 is
  // already past the end of items_.
  const QString text =
      kind == TStrings::ChangeKind::kInserted || kind == TStrings::ChangeKind::kReplaced
          ? ToQString(items_[index])
          : QString();
  WithWidgetAs<QListWidget>([&](QListWidget& l) {
    const QSignalBlocker quiet(&l);
    switch (kind) {
      case TStrings::ChangeKind::kInserted:
        l.insertItem(index, text);
        break;
      case TStrings::ChangeKind::kDeleted:
        // takeItem gives up the list's ownership of the item, so it has to be deleted here.
        delete l.takeItem(index);
        break;
      case TStrings::ChangeKind::kReplaced:
        l.item(index)->setText(text);
        break;
      case TStrings::ChangeKind::kReset:
        l.clear();
        for (const auto& t : texts) l.addItem(ToQString(t));
        break;
    }
  });
}

void TCustomListBox::ShowSelection() {
  WithWidgetAs<QListWidget>([this](QListWidget& l) {
    const QSignalBlocker quiet(&l);
    // Both bounds are needed because the widget and selected_ may differ in length for a moment.
    for (int i = 0; i < l.count() && i < static_cast<int>(selected_.size()); ++i) {
      l.item(i)->setSelected(selected_[static_cast<size_t>(i)]);
    }
    // NoUpdate moves the current row without changing the selection just applied; a plain
    // setCurrentRow would select the row as well.
    l.setCurrentRow(item_index_, QItemSelectionModel::NoUpdate);
  });
}

void TCustomListBox::SelectionByUser(int current, std::vector<bool> selected) {
  if (selected.size() != selected_.size()) return;  // a change of the items is on its way
  // Compared before the members are overwritten, so that Click runs just when the flags or the
  // current row really differ.
  const bool changed = selected != selected_ || current != item_index_;
  selected_ = std::move(selected);
  item_index_ = current;
  if (changed) Click();
}

TCheckListBox::TCheckListBox(TComponent* owner) : TCustomListBox(owner) {}

// A row beyond the end of checked_ reads as not ticked.
bool TCheckListBox::Checked(int index) const {
  Selected(index);  // checks the index
  return index < static_cast<int>(checked_.size()) && checked_[static_cast<size_t>(index)];
}

void TCheckListBox::SetChecked(int index, bool checked) {
  Selected(index);
  // Grows checked_ to one flag per item first, so the write below stays in range. The widget is
  // updated with its signals blocked, so ticking from code raises no OnClickCheck.
  checked_.resize(static_cast<size_t>(Items().Count()), false);
  checked_[static_cast<size_t>(index)] = checked;
  WithWidgetAs<QListWidget>([&](QListWidget& l) {
    const QSignalBlocker quiet(&l);
    l.item(index)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  });
}

// Called from the base class's StringsChanged. The ticks are brought in step before the rows are
// redrawn, because the loop below reads them through Checked: ticks {true, false} with an
// insertion at 0 become {false, true, false}, and each tick stays with its item.
void TCheckListBox::ShowItems(TStrings::ChangeKind kind, int index) {
  if (kind == TStrings::ChangeKind::kInserted)
    checked_.insert(checked_.begin() + std::min<size_t>(index, checked_.size()), false);
  if (kind == TStrings::ChangeKind::kDeleted && index < static_cast<int>(checked_.size()))
    checked_.erase(checked_.begin() + index);
  if (kind == TStrings::ChangeKind::kReset)
    checked_.assign(static_cast<size_t>(Items().Count()), false);
  TCustomListBox::ShowItems(kind, index);
  WithWidgetAs<QListWidget>([this](QListWidget& l) {
    const QSignalBlocker quiet(&l);
    for (int i = 0; i < l.count(); ++i) {
      l.item(i)->setFlags(l.item(i)->flags() | Qt::ItemIsUserCheckable);
      // Qt draws a check box just for items that have a check state, so an unticked row must be
      // given Unchecked explicitly.
      l.item(i)->setCheckState(Checked(i) ? Qt::Checked : Qt::Unchecked);
    }
  });
}

// ---- combo boxes ----

TCustomComboBox::TCustomComboBox(TComponent* owner) : TWinControl(owner) {
  items_.SetObserver(this);
  SetBounds(0, 0, 145, 21);
  CreateWidget([link = Link()] {
    auto* combo = new QComboBox;
    combo->setEditable(true);
    // Without NoInsert, pressing Enter would add the typed text to the widget's own list, which
    // would then no longer match items_.
    combo->setInsertPolicy(QComboBox::NoInsert);
    QObject::connect(combo, &QComboBox::activated, [link](int index) {
      ToLogic<TCustomComboBox>(link, [index](TCustomComboBox& c) { ListAccess::Chosen(c, index); });
    });
    QObject::connect(combo, &QComboBox::editTextChanged, [link, combo](const QString& text) {
      if (!combo->lineEdit() || !combo->lineEdit()->hasFocus()) return;  // typed by the user only
      ToLogic<TCustomComboBox>(
          link, [t = FromQString(text)](TCustomComboBox& c) { ListAccess::Typed(c, t); });
    });
    return combo;
  });
}

TCustomComboBox::~TCustomComboBox() { items_.SetObserver(nullptr); }

// An index out of range is ignored and the present choice stays, unlike in the list box. Index -1
// empties the text of a csDropDownList but leaves the text of an editable box as it is.
void TCustomComboBox::SetItemIndex(int index) {
  if (index < -1 || index >= items_.Count()) return;
  item_index_ = index;
  if (index >= 0) {
    StoreTextFromWidget(items_[index]);
  } else if (style_ == TComboBoxStyle::csDropDownList) {
    StoreTextFromWidget("");
  }
  ApplyText();
}

void TCustomComboBox::SetStyle(TComboBoxStyle style) {
  style_ = style;
  WithWidgetAs<QComboBox>([style](QComboBox& c) {
    c.setEditable(style != TComboBoxStyle::csDropDownList);
    c.setInsertPolicy(QComboBox::NoInsert);
  });
  // Turning editing on gives the combo box a new line edit, so the stored text has to be put back.
  ApplyText();
}

void TCustomComboBox::SetSorted(bool sorted) {
  sorted_ = sorted;
  if (sorted) Sort();
}

// Clearing the items resets the index but keeps the text, so the text is emptied separately.
void TCustomComboBox::Clear() {
  items_.Clear();
  SetText("");
}

// Sorts by byte value, so "Zoo" comes before "apple", and finds the choice again by its text: with
// "b", "a" and index 0, the order becomes "a", "b" and the index 1. Items already in order are
// left alone without a redraw.
void TCustomComboBox::Sort() {
  std::vector<std::string> texts = items_.ToVector();
  if (std::is_sorted(texts.begin(), texts.end())) return;
  const std::string chosen = item_index_ >= 0 ? items_[item_index_] : std::string();
  std::sort(texts.begin(), texts.end());
  // While this is set StringsChanged returns at once; otherwise a reset reported by Assign would
  // drop the index and redraw the box before the choice is restored.
  sorting_ = true;
  items_.Assign(texts);
  sorting_ = false;
  item_index_ = chosen.empty() ? -1 : items_.IndexOf(chosen);
  ShowAll();
}

// Moves the index with its item as the list box does, then refills the whole widget rather than
// one row.
void TCustomComboBox::StringsChanged(TStrings::ChangeKind kind, int index) {
  if (sorting_) return;
  if (kind == TStrings::ChangeKind::kReset) item_index_ = -1;
  if (kind == TStrings::ChangeKind::kDeleted) {
    if (item_index_ == index) item_index_ = -1;
    if (item_index_ > index) --item_index_;
  }
  if (kind == TStrings::ChangeKind::kInserted && item_index_ >= index) ++item_index_;
  ShowAll();
}

void TCustomComboBox::ShowAll() {
  const std::vector<std::string> texts = items_.ToVector();
  WithWidgetAs<QComboBox>([&](QComboBox& c) {
    const QSignalBlocker quiet(&c);
    c.clear();
    for (const auto& t : texts) c.addItem(ToQString(t));
  });
  // Clearing and refilling the widget changes its current entry and edit text, so both are
  // restored from the members afterwards.
  ApplyText();
}

void TCustomComboBox::ApplyText() {
  const int index = item_index_;
  WithWidgetAs<QComboBox>([&](QComboBox& c) {
    const QSignalBlocker quiet(&c);
    // The index goes first because setCurrentIndex overwrites the edit text; the stored text,
    // which may match no item, then has the last word.
    c.setCurrentIndex(index);
    if (c.isEditable()) c.setEditText(ToQString(Text()));
  });
}

void TQVComboBoxEx::Init(const std::vector<std::string>& texts) {
  Items().Assign(texts);
  if (AutoSort()) Sort();
}

void TQVComboBoxEx::Add(std::string text) {
  Items().Add(std::move(text));
  if (AutoSort()) Sort();
}

// Selects entry i and returns it. Out of range, it deselects and returns the nearest bound: with 3
// items, 7 gives 3 and -2 gives -1.
int TQVComboBoxEx::Index(int i) {
  if (i < 0 || i >= Items().Count()) {
    SetItemIndex(-1);
    return i < 0 ? -1 : Items().Count();
  }
  SetItemIndex(i);
  return i;
}

std::string TQVComboBoxEx::GetAnsiString() const {
  if (Style() != TComboBoxStyle::csDropDownList) return Text();
  return ItemIndex() >= 0 ? Items()[ItemIndex()] : std::string();
}

// A text among the items selects its entry. Any other text is kept as free text if the box is
// editable, and changes nothing in a csDropDownList.
void TQVComboBoxEx::SetAnsiString(const std::string& text) {
  const int index = Items().IndexOf(text);
  if (index >= 0) {
    SetItemIndex(index);
  } else if (Style() != TComboBoxStyle::csDropDownList) {
    SetItemIndex(-1);
    SetText(text);
  }
}

}  // namespace vcl
