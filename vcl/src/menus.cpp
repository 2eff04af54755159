/*
 * Builds menus as a tree of TMenuItem objects, each backed by a QAction when a GUI is available.
 * Property setters store the value and copy the whole state to the action through ApplyState,
 * while changes to the tree go through RebuildSubmenu. An ordinary item refills its own QMenu
 * there; a menu's root item instead calls EntriesChanged, which refills the menu bar or popup. A
 * triggered action comes back through ToLogic to Click.
 */
#include "vcl/menus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <algorithm>

#include "component_link.h"
#include "qt_text.h"
#include "window_registry.h"

namespace vcl {

using internal::ToQString;
using internal::WithObject;

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner) { MakeAction(); }

// The link is cleared first, so it no longer leads to an item being torn down. The loop ends
// because each child's destructor takes it out of items_ through Remove. The submenu is deleted by
// hand because a QAction does not own its menu.
TMenuItem::~TMenuItem() {
  Link()->component = nullptr;
  while (!items_.empty()) Free(items_.back());
  if (parent_) parent_->Remove(this);
  WithObject<QAction>(Link(), [](QAction& action) {
    delete action.menu();
    delete &action;
  });
}

void TMenuItem::MakeAction() {
  if (!internal::GuiAvailable()) return;
  internal::CallOnGui([link = Link()] {
    auto* action = new QAction;
    link->object = action;
    QObject::connect(action, &QAction::triggered, [link] {
      internal::ToLogic<TMenuItem>(link, [](TMenuItem& item) {
        item.ApplyState();  // Qt ticks a checkable action itself; Checked decides
        item.Click();
      });
    });
  });
}

// An item is checkable just while it is checked, so Qt cannot tick an unchecked one on a click. A
// click on a checked one makes Qt clear the tick, and the call from the triggered handler sets it
// again.
void TMenuItem::ApplyState() {
  WithObject<QAction>(Link(), [this](QAction& action) {
    // A separator shows no text: styles draw a separator's text as a heading.
    action.setText(IsLine() ? QString() : ToQString(caption_));
    action.setSeparator(IsLine());
    action.setToolTip(ToQString(hint_));
    action.setStatusTip(ToQString(hint_));
    action.setShortcut(QKeySequence(QString::fromLatin1(shortcut_.c_str())));
    action.setCheckable(checked_);
    action.setChecked(checked_);
    action.setEnabled(enabled_);
    action.setVisible(visible_);
  });
}

void TMenuItem::SetCaption(std::string caption) {
  caption_ = std::move(caption);
  ApplyState();
}

void TMenuItem::SetHint(std::string hint) {
  hint_ = std::move(hint);
  ApplyState();
}

void TMenuItem::SetShortCut(std::string shortcut) {
  shortcut_ = std::move(shortcut);
  ApplyState();
}

void TMenuItem::SetChecked(bool checked) {
  checked_ = checked;
  ApplyState();
}

void TMenuItem::SetEnabled(bool enabled) {
  enabled_ = enabled;
  ApplyState();
}

void TMenuItem::SetVisible(bool visible) {
  visible_ = visible;
  ApplyState();
}

TMenuItem* TMenuItem::Items(int index) const {
  if (index < 0 || index >= Count()) {
    throw EVclError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return items_[static_cast<size_t>(index)];
}

// An item has one parent at a time: it must be removed from its old parent before it can be
// inserted elsewhere. An index equal to Count() appends.
void TMenuItem::Insert(int index, TMenuItem* item) {
  if (!item || item == this) throw EVclError("Invalid menu item");
  if (item->parent_) throw EVclError("Menu inserted twice");
  if (index < 0 || index > Count()) {
    throw EVclError("List index out of bounds (" + std::to_string(index) + ")");
  }
  items_.insert(items_.begin() + index, item);
  item->parent_ = this;
  RebuildSubmenu();
}

// Also called by the item's own destructor; an item that is not a child here is ignored.
void TMenuItem::Remove(TMenuItem* item) {
  auto it = std::find(items_.begin(), items_.end(), item);
  if (it == items_.end()) return;
  items_.erase(it);
  item->parent_ = nullptr;
  RebuildSubmenu();
}

void TMenuItem::Clear() {
  while (!items_.empty()) Free(items_.back());
}

void TMenuItem::Click() {
  if (OnClick) OnClick(this);
}

void TMenuItem::RebuildSubmenu() {
  if (menu_) {
    menu_->EntriesChanged();
    return;
  }
  WithObject<QAction>(Link(), [this](QAction& action) {
    QMenu* menu = action.menu();
    // Without children the submenu is dropped, so the item becomes a plain command again instead
    // of opening an empty menu.
    if (items_.empty()) {
      action.setMenu(nullptr);
      delete menu;
      return;
    }
    if (!menu) {
      menu = new QMenu;
      action.setMenu(menu);
    }
    // The actions were created without a parent, so clear() detaches them without deleting them,
    // and they can be added again below.
    menu->clear();
    for (TMenuItem* item : items_) {
      if (auto* child = qobject_cast<QAction*>(item->Link()->object.data())) menu->addAction(child);
    }
  });
}

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr)) {
  // This mark makes RebuildSubmenu on the root report to the menu instead of building a submenu.
  items_->menu_ = this;
}

TMenu::~TMenu() { delete items_; }

namespace {
void FillWith(QWidget& target, const TMenuItem& root) {
  // actions() returns a copy of the list, so removing while iterating is fine. The actions belong
  // to their items and are just detached.
  for (QAction* action : target.actions()) target.removeAction(action);
  for (int i = 0; i < root.Count(); ++i) {
    if (auto* action = qobject_cast<QAction*>(root.Items(i)->Link()->object.data())) {
      target.addAction(action);
    }
  }
}
}  // namespace

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner) {}

void TMainMenu::EntriesChanged() {
  WithObject<QMenuBar>(Link(), [this](QMenuBar& bar) { FillWith(bar, *Items()); });
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner) {
  if (!internal::GuiAvailable()) return;
  internal::CallOnGui([link = Link()] { link->object = new QMenu; });
}

TPopupMenu::~TPopupMenu() {
  WithObject<QMenu>(Link(), [](QMenu& menu) { delete &menu; });
}

void TPopupMenu::EntriesChanged() {
  WithObject<QMenu>(Link(), [this](QMenu& menu) { FillWith(menu, *Items()); });
}

// OnPopup runs first, so its handler can still change the entries. The coordinates are screen
// positions, and QMenu::popup returns without waiting for a choice.
void TPopupMenu::Popup(int x, int y) {
  if (OnPopup) OnPopup(this);
  WithObject<QMenu>(Link(), [x, y](QMenu& menu) { menu.popup(QPoint(x, y)); });
}

namespace internal {

// Entries added before the bar was linked are filled in here. The bar is touched directly, so the
// caller must be on the GUI thread and pass a bar that is not null.
void SetMenuBarOf(TMainMenu& menu, QMenuBar* bar) {
  menu.Link()->object = bar;
  FillWith(*bar, *menu.Items());
}

}  // namespace internal
}  // namespace vcl
