// List boxes and combo boxes over their Items: what the program changes in Items shows at once;
// what the user chooses comes back into ItemIndex (and Text) before OnClick / OnChange fire.
#pragma once

#include <string>
#include <vector>

#include "vcl/control.h"
#include "vcl/strings.h"

namespace vcl {

class TCustomListBox : public TWinControl, protected TStrings::Observer {
  VCL_CLASS(TCustomListBox, TWinControl)

 public:
  explicit TCustomListBox(TComponent* owner);
  ~TCustomListBox() override;
  TStrings& Items() { return items_; }
  const TStrings& Items() const { return items_; }
  // The focused item, -1 for none.
  int ItemIndex() const { return item_index_; }
  void SetItemIndex(int index);
  bool MultiSelect() const { return multi_select_; }
  void SetMultiSelect(bool multi);
  bool Selected(int index) const;
  void SetSelected(int index, bool selected);
  int SelCount() const;
  void Clear() { items_.Clear(); }

 protected:
  void StringsChanged(TStrings::ChangeKind kind, int index) override;
  // The user changed the selection; `current` is the focused row.
  void SelectionByUser(int current, std::vector<bool> selected);
  virtual void ShowItems(TStrings::ChangeKind kind, int index);
  void ShowSelection();

 private:
  friend struct ListAccess;
  TStrings items_;
  int item_index_ = -1;
  bool multi_select_ = false;
  std::vector<bool> selected_;
};
VCL_WRAPPER(TListBox, TCustomListBox);

class TQVListBox : public TListBox {
  VCL_CLASS(TQVListBox, TListBox)

 public:
  using TListBox::TListBox;
  // Appends one line without attached data.
  void Add(std::string text) { Items().Add(std::move(text)); }
};

// A list box whose items carry a tick box each; ticking fires OnClickCheck.
class TCheckListBox : public TCustomListBox {
  VCL_CLASS(TCheckListBox, TCustomListBox)

 public:
  explicit TCheckListBox(TComponent* owner);
  bool Checked(int index) const;
  void SetChecked(int index, bool checked);
  TNotifyEvent OnClickCheck;

 protected:
  void ShowItems(TStrings::ChangeKind kind, int index) override;

 private:
  friend struct ListAccess;
  std::vector<bool> checked_;
};
VCL_WRAPPER(TQVCheckListBox, TCheckListBox);

enum class TComboBoxStyle { csDropDown, csSimple, csDropDownList };

// A combo box: csDropDown takes typed text too, csDropDownList only its items. Choosing an item
// sets ItemIndex and Text, then fires OnChange and OnClick; typing fires OnChange.
class TCustomComboBox : public TWinControl, protected TStrings::Observer {
  VCL_CLASS(TCustomComboBox, TWinControl)

 public:
  explicit TCustomComboBox(TComponent* owner);
  ~TCustomComboBox() override;
  TStrings& Items() { return items_; }
  const TStrings& Items() const { return items_; }
  int ItemIndex() const { return item_index_; }
  // -1 clears the choice (and the text of a drop-down list); an index out of range is ignored.
  void SetItemIndex(int index);
  TComboBoxStyle Style() const { return style_; }
  void SetStyle(TComboBoxStyle style);
  bool Sorted() const { return sorted_; }
  void SetSorted(bool sorted);
  void Clear();
  TNotifyEvent OnChange;
  TNotifyEvent OnSelect;

 protected:
  void ApplyText() override;
  void StringsChanged(TStrings::ChangeKind kind, int index) override;
  void Sort();

 private:
  friend struct ListAccess;
  void ShowAll();
  TStrings items_;
  int item_index_ = -1;
  TComboBoxStyle style_ = TComboBoxStyle::csDropDown;
  bool sorted_ = false;
  bool sorting_ = false;
};
VCL_WRAPPER(TComboBox, TCustomComboBox);
VCL_WRAPPER(TQVComboBox, TComboBox);
VCL_WRAPPER(TComboBoxEx, TCustomComboBox);

// The control library's extended combo box.
class TQVComboBoxEx : public TComboBoxEx {
  VCL_CLASS(TQVComboBoxEx, TComboBoxEx)

 public:
  using TComboBoxEx::TComboBoxEx;
  bool AutoSort() const { return Sorted(); }
  void SetAutoSort(bool sort) { SetSorted(sort); }
  // Clears the items and adds each text in order (sorted afterwards when AutoSort is set).
  void Init(const std::vector<std::string>& texts);
  // Adds one item at the end (sorted afterwards when AutoSort is set).
  void Add(std::string text);
  // i < 0 clears the choice (-1); i above the count chooses nothing and gives the count;
  // otherwise chooses item i. The answer is the item index then.
  int Index(int i);
  // The chosen item's caption, or the typed text in the drop-down style.
  std::string GetAnsiString() const;
  // Chooses the item of that caption; in the drop-down style a text not among the items goes
  // into the edit.
  void SetAnsiString(const std::string& text);
};

}  // namespace vcl
