// Menus: TMenuItem trees under a TMainMenu (the form's menu bar) or a TPopupMenu.
//
// A menu item belongs to its owner (usually the form) like any component, and to its parent
// item in the menu tree; destroying an item destroys the items below it. Caption "-" makes a
// separator; "&" marks the accelerator letter. Clicks fire OnClick on the item's logic thread.
#pragma once

#include <string>
#include <vector>

#include "vcl/component.h"
#include "vcl/events.h"

namespace vcl {

class TMenu;

class TMenuItem : public TComponent {
  VCL_CLASS(TMenuItem, TComponent)

 public:
  explicit TMenuItem(TComponent* owner);
  ~TMenuItem() override;

  const std::string& Caption() const { return caption_; }
  void SetCaption(std::string caption);
  const std::string& Hint() const { return hint_; }
  void SetHint(std::string hint);
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool Visible() const { return visible_; }
  void SetVisible(bool visible);
  bool IsLine() const { return caption_ == "-"; }
  // The key that chooses the item from anywhere in its window, as text ("Ctrl+S"); empty: none.
  const std::string& ShortCut() const { return shortcut_; }
  void SetShortCut(std::string shortcut);

  int Count() const { return static_cast<int>(items_.size()); }
  TMenuItem* Items(int index) const;
  TMenuItem* Parent() const { return parent_; }
  void Add(TMenuItem* item) { Insert(Count(), item); }
  void Insert(int index, TMenuItem* item);
  // Takes the item out of this one without destroying it.
  void Remove(TMenuItem* item);
  // Destroys every item below this one.
  void Clear();

  // Fires OnClick, as choosing the item does.
  virtual void Click();
  TNotifyEvent OnClick;

 private:
  friend class TMenu;
  void MakeAction();
  void ApplyState();
  void RebuildSubmenu();

  std::string caption_;
  std::string hint_;
  std::string shortcut_;
  bool checked_ = false;
  bool enabled_ = true;
  bool visible_ = true;
  TMenuItem* parent_ = nullptr;
  TMenu* menu_ = nullptr;  // set on a menu's root item
  std::vector<TMenuItem*> items_;
};

class TMenu : public TComponent {
  VCL_CLASS(TMenu, TComponent)

 public:
  explicit TMenu(TComponent* owner);
  ~TMenu() override;
  // The root item: its items are the menu's entries.
  TMenuItem* Items() const { return items_; }

 protected:
  friend class TMenuItem;
  // The root's entries changed: the menu shows them anew (GUI thread).
  virtual void EntriesChanged() {}

 private:
  TMenuItem* items_;
};

class TMainMenu : public TMenu {
  VCL_CLASS(TMainMenu, TMenu)

 public:
  explicit TMainMenu(TComponent* owner);

 protected:
  friend class TMenuItem;
  void EntriesChanged() override;
};

class TPopupMenu : public TMenu {
  VCL_CLASS(TPopupMenu, TMenu)

 protected:
  void EntriesChanged() override;

 public:
  explicit TPopupMenu(TComponent* owner);
  ~TPopupMenu() override;
  // Fires OnPopup, then shows the menu at that screen point and returns at once.
  void Popup(int x, int y);
  TNotifyEvent OnPopup;
};

class TQVMainMenu : public TMainMenu {
  VCL_CLASS(TQVMainMenu, TMainMenu)

 public:
  using TMainMenu::TMainMenu;
};

class TQVPopupMenu : public TPopupMenu {
  VCL_CLASS(TQVPopupMenu, TPopupMenu)

 public:
  using TPopupMenu::TPopupMenu;
};

}  // namespace vcl
