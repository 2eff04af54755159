/*
 * Keeps the pages, tabs and active index of tabbed controls in members and rebuilds the Qt tabs
 * from them after each change. TTabSheet and TPageControl point at each other: SetPageControl
 * moves a sheet between controls through Remove and Insert, and each destructor cuts the tie from
 * its side. A tab the user clicks comes back through ToLogic and PageAccess, which store the index
 * and raise OnChange. The file also holds a scroller whose children live in an inner widget.
 */
#include "vcl/pages.h"

#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "component_link.h"
#include "qt_text.h"

namespace vcl {

using internal::ToLogic;
using internal::ToQString;

struct PageAccess {
  static void PageChosen(TPageControl& control, int index) {
    // The queued index may be out of date by the time it arrives, so it is checked against the
    // pages present now.
    if (index == control.active_ || index < 0 || index >= control.PageCount()) return;
    control.active_ = index;
    if (control.OnChange) control.OnChange(&control);
  }
  static void TabChosen(TTabControl& control, int index) {
    if (index == control.tab_index_) return;
    control.tab_index_ = index;
    if (control.OnChange) control.OnChange(&control);
  }
};

TTabSheet::TTabSheet(TComponent* owner) : TWinControl(owner) {
  CreateWidget([] { return new QWidget; });
}

TTabSheet::~TTabSheet() {
  if (page_control_) page_control_->Remove(this);
}

void TTabSheet::SetPageControl(TPageControl* page_control) {
  if (page_control == page_control_) return;
  // The old control lets go of the sheet before the pointer changes, so a sheet is listed by one
  // control at a time. A null argument just takes it out.
  if (page_control_) page_control_->Remove(this);
  page_control_ = page_control;
  if (page_control_) page_control_->Insert(this);
}

int TTabSheet::PageIndex() const {
  if (!page_control_) return -1;
  const auto& pages = page_control_->pages_;
  return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

void TTabSheet::SetTabVisible(bool visible) {
  tab_visible_ = visible;
  if (page_control_) page_control_->ShowTabs();
}

// A sheet's caption appears on its tab, so a new text means rebuilding the control's tabs.
void TTabSheet::ApplyText() {
  if (page_control_) page_control_->ShowTabs();
}

TPageControl::TPageControl(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 289, 193);
  CreateWidget([link = Link()] {
    auto* tabs = new QTabWidget;
    QObject::connect(tabs, &QTabWidget::currentChanged, [link](int index) {
      ToLogic<TPageControl>(link, [index](TPageControl& c) { PageAccess::PageChosen(c, index); });
    });
    return tabs;
  });
}

// Sheets may outlive the control; without this their destructors would call Remove on a destroyed
// object.
TPageControl::~TPageControl() {
  for (TTabSheet* page : pages_) page->page_control_ = nullptr;
}

TTabSheet* TPageControl::Pages(int index) const {
  if (index < 0 || index >= PageCount()) {
    throw EVclError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return pages_[static_cast<size_t>(index)];
}

TTabSheet* TPageControl::ActivePage() const {
  return active_ >= 0 && active_ < PageCount() ? pages_[static_cast<size_t>(active_)] : nullptr;
}

void TPageControl::SetActivePage(TTabSheet* page) {
  const auto it = std::find(pages_.begin(), pages_.end(), page);
  SetActivePageIndex(it == pages_.end() ? -1 : static_cast<int>(it - pages_.begin()));
}

// An index out of range is stored as -1, which makes ActivePage return null. OnChange is not
// raised for a change made by code, because ShowTabs blocks the widget's signals.
void TPageControl::SetActivePageIndex(int index) {
  active_ = index >= 0 && index < PageCount() ? index : -1;
  ShowTabs();
}

// A page's widget lives in the tab widget; its controls go into it as into any container.
void TPageControl::Insert(TTabSheet* page) {
  pages_.push_back(page);
  // The first page added becomes the active one; later pages leave the choice alone.
  if (active_ < 0) active_ = 0;
  page->SetParent(this);
  ShowTabs();
}

void TPageControl::Remove(TTabSheet* page) {
  const int index =
      static_cast<int>(std::find(pages_.begin(), pages_.end(), page) - pages_.begin());
  if (index >= PageCount()) return;
  pages_.erase(pages_.begin() + index);
  // Keeps the index in range: with 3 pages and the last one active, removing it moves the index
  // from 2 to 1, and removing the sole page gives -1.
  if (active_ >= PageCount()) active_ = PageCount() - 1;
  ShowTabs();
}

void TPageControl::ShowTabs() {
  struct Tab {
    QWidget* page;
    QString caption;
    bool visible;
  };
  std::vector<Tab> tabs;
  // The widget pointers are looked up on the GUI thread; the captions are read afterwards on the
  // calling thread.
  internal::CallOnGui([&] {
    for (TTabSheet* page : pages_) tabs.push_back({page->Widget(), QString(), page->TabVisible()});
  });
  for (size_t i = 0; i < pages_.size(); ++i) tabs[i].caption = ToQString(pages_[i]->Caption());
  const int active = active_;
  WithWidgetAs<QTabWidget>([&](QTabWidget& w) {
    // Taking tabs out and adding them again changes the current tab several times, which would
    // otherwise be reported as the user's choices. removeTab does not delete the page widgets, so
    // the same ones can be added again.
    const QSignalBlocker quiet(&w);
    while (w.count() > 0) w.removeTab(0);
    for (const Tab& tab : tabs) {
      if (!tab.page) continue;
      const int index = w.addTab(tab.page, tab.caption);
      w.setTabVisible(index, tab.visible);
    }
    if (active >= 0) w.setCurrentIndex(active);
  });
}

TTabControl::TTabControl(TComponent* owner) : TWinControl(owner) {
  tabs_.SetObserver(this);
  SetBounds(0, 0, 289, 193);
  CreateWidget([link = Link()] {
    auto* bar = new QTabBar;
    QObject::connect(bar, &QTabBar::currentChanged, [link](int index) {
      ToLogic<TTabControl>(link, [index](TTabControl& c) { PageAccess::TabChosen(c, index); });
    });
    return bar;
  });
}

TTabControl::~TTabControl() { tabs_.SetObserver(nullptr); }

void TTabControl::SetTabIndex(int index) {
  tab_index_ = index >= 0 && index < tabs_.Count() ? index : -1;
  ShowTabs();
}

// Deleting a tab can leave the index past the end: with 3 tabs and index 2, it becomes 1, and with
// no tabs left it becomes -1. When tabs exist but none is chosen, the first one is taken.
void TTabControl::StringsChanged(TStrings::ChangeKind, int) {
  if (tab_index_ >= tabs_.Count()) tab_index_ = tabs_.Count() - 1;
  if (tab_index_ < 0 && tabs_.Count() > 0) tab_index_ = 0;
  ShowTabs();
}

void TTabControl::ShowTabs() {
  QStringList texts;
  for (int i = 0; i < tabs_.Count(); ++i) texts << ToQString(tabs_[i]);
  const int index = tab_index_;
  WithWidgetAs<QTabBar>([&](QTabBar& bar) {
    // Blocked for the same reason as in the page control: the rebuild must not reach TabChosen.
    const QSignalBlocker quiet(&bar);
    while (bar.count() > 0) bar.removeTab(0);
    for (const QString& text : texts) bar.addTab(text);
    bar.setCurrentIndex(index);
  });
}

TPageScroller::TPageScroller(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 150, 45);
  CreateWidget([] {
    auto* area = new QScrollArea;
    // The scroll area takes ownership of this inner widget, which ClientWidget hands out as the
    // place for child controls. With the vertical bar off, just a horizontal one can appear.
    area->setWidget(new QWidget);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return area;
  });
}

// Returns null while there is no scroll area, since the cast of a null widget is null too.
QWidget* TPageScroller::ClientWidget() const {
  auto* area = dynamic_cast<QScrollArea*>(Widget());
  return area ? area->widget() : nullptr;
}

}  // namespace vcl
