// Tabbed controls: the page control with its tab sheets, the tab control (tabs without pages)
// and the page scroller.
#pragma once

#include <string>
#include <vector>

#include "vcl/control.h"
#include "vcl/strings.h"

namespace vcl {

class TPageControl;

// A page of a page control: its Caption is the tab's text; controls placed in it show on it.
class TTabSheet : public TWinControl {
  VCL_CLASS(TTabSheet, TWinControl)

 public:
  explicit TTabSheet(TComponent* owner);
  ~TTabSheet() override;
  TPageControl* PageControl() const { return page_control_; }
  // Moves the sheet to that page control's last page (null: to none).
  void SetPageControl(TPageControl* page_control);
  int PageIndex() const;
  bool TabVisible() const { return tab_visible_; }
  void SetTabVisible(bool visible);

 protected:
  void ApplyText() override;
  bool PlacedByQt() const override { return true; }

 private:
  friend class TPageControl;
  TPageControl* page_control_ = nullptr;
  bool tab_visible_ = true;
};

class TPageControl : public TWinControl {
  VCL_CLASS(TPageControl, TWinControl)

 public:
  explicit TPageControl(TComponent* owner);
  ~TPageControl() override;
  int PageCount() const { return static_cast<int>(pages_.size()); }
  TTabSheet* Pages(int index) const;
  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* page);
  int ActivePageIndex() const { return active_; }
  void SetActivePageIndex(int index);
  // Fires after the user chose another tab.
  TNotifyEvent OnChange;

 private:
  friend class TTabSheet;
  friend struct PageAccess;
  void Insert(TTabSheet* page);
  void Remove(TTabSheet* page);
  void ShowTabs();
  std::vector<TTabSheet*> pages_;
  int active_ = -1;
};
VCL_WRAPPER(TQVPageControl, TPageControl);

// Tabs without pages: Tabs holds their texts, TabIndex the chosen one.
class TTabControl : public TWinControl, private TStrings::Observer {
  VCL_CLASS(TTabControl, TWinControl)

 public:
  explicit TTabControl(TComponent* owner);
  ~TTabControl() override;
  TStrings& Tabs() { return tabs_; }
  int TabIndex() const { return tab_index_; }
  void SetTabIndex(int index);
  TNotifyEvent OnChange;

 private:
  friend struct PageAccess;
  void StringsChanged(TStrings::ChangeKind kind, int index) override;
  void ShowTabs();
  TStrings tabs_;
  int tab_index_ = -1;
};
VCL_WRAPPER(TQVTabControl, TTabControl);

class TPageScroller : public TWinControl {
  VCL_CLASS(TPageScroller, TWinControl)

 public:
  explicit TPageScroller(TComponent* owner);
  QWidget* ClientWidget() const override;
};
VCL_WRAPPER(TQVPageScroller, TPageScroller);

}  // namespace vcl
