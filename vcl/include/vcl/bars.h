// Bars: the status bar with its panels, the tool bar with its buttons, the progress and track
// bars, the up-down arrows and the splitter.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vcl/control.h"
#include "vcl/strings.h"

namespace vcl {

class TStatusBar;

class TStatusPanel {
 public:
  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  int Width() const { return width_; }
  void SetWidth(int width);

 private:
  friend class TStatusPanels;
  explicit TStatusPanel(TStatusBar* bar) : bar_(bar) {}
  TStatusBar* bar_;
  std::string text_;
  int width_ = 50;
};

class TStatusPanels {
 public:
  int Count() const { return static_cast<int>(panels_.size()); }
  TStatusPanel* Items(int index) const;
  TStatusPanel* operator[](int index) const { return Items(index); }
  TStatusPanel* Add();
  void Clear();

 private:
  friend class TStatusBar;
  explicit TStatusPanels(TStatusBar* bar) : bar_(bar) {}
  TStatusBar* bar_;
  std::vector<std::unique_ptr<TStatusPanel>> panels_;
};

// Aligned to the bottom, 19 high, as made. With SimplePanel on it shows SimpleText alone; off,
// its panels side by side (the last one takes what is left).
class TStatusBar : public TWinControl {
  VCL_CLASS(TStatusBar, TWinControl)

 public:
  explicit TStatusBar(TComponent* owner);
  TStatusPanels& Panels() { return panels_; }
  bool SimplePanel() const { return simple_panel_; }
  void SetSimplePanel(bool simple);
  const std::string& SimpleText() const { return simple_text_; }
  void SetSimpleText(std::string text);
  bool SizeGrip() const { return size_grip_; }
  void SetSizeGrip(bool grip);
  int BorderWidth() const { return border_width_; }
  void SetBorderWidth(int width);

 private:
  friend class TStatusPanel;
  friend class TStatusPanels;
  void Show();
  TStatusPanels panels_{this};
  bool simple_panel_ = false;
  std::string simple_text_;
  bool size_grip_ = true;
  int border_width_ = 0;
};
VCL_WRAPPER(TQVStatusBar, TStatusBar);

enum class TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

// A button of a tool bar: placed in it with SetParent, side by side in the order placed.
class TToolButton : public TControl {
  VCL_CLASS(TToolButton, TControl)

 public:
  explicit TToolButton(TComponent* owner);
  TToolButtonStyle Style() const { return style_; }
  void SetStyle(TToolButtonStyle style);
  bool Down() const { return down_; }
  void SetDown(bool down);
  int ImageIndex() const { return image_index_; }
  void SetImageIndex(int index) { image_index_ = index; }
  // The picture file shown on the button (drawn grey while disabled); empty: the caption.
  const std::string& ImageFile() const { return image_file_; }
  void SetImageFile(std::string path);

 protected:
  void ApplyText() override;

 private:
  void Apply();
  TToolButtonStyle style_ = TToolButtonStyle::tbsButton;
  bool down_ = false;
  int image_index_ = -1;
  std::string image_file_;
};

// Aligned to the top, 29 high, as made; lays its controls out from the left.
class TToolBar : public TWinControl {
  VCL_CLASS(TToolBar, TWinControl)

 public:
  explicit TToolBar(TComponent* owner);
  bool ShowCaptions() const { return show_captions_; }
  void SetShowCaptions(bool show) { show_captions_ = show; }
  bool Flat() const { return flat_; }
  void SetFlat(bool flat) { flat_ = flat; }
  void Realign() override;

 private:
  bool show_captions_ = false;
  bool flat_ = true;
};
VCL_WRAPPER(TQVToolBar, TToolBar);

// Position, Min and Max shared by the progress bar, the track bar and the up-down arrows. A
// position written is held within Min..Max.
class TRangeControl : public TWinControl {
  VCL_CLASS(TRangeControl, TWinControl)

 public:
  explicit TRangeControl(TComponent* owner) : TWinControl(owner) {}
  int Position() const { return position_; }
  void SetPosition(int position);
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetMin(int min) { SetRange(min, std::max(min, max_)); }
  void SetMax(int max) { SetRange(std::min(min_, max), max); }
  void SetRange(int min, int max);
  // Fires when the position changed, by the user or the program.
  TNotifyEvent OnChange;

 protected:
  void ApplyRange();
  void PositionByUser(int position);

 private:
  friend struct RangeAccess;
  int position_ = 0, min_ = 0, max_ = 100;
};

class TProgressBar : public TRangeControl {
  VCL_CLASS(TProgressBar, TRangeControl)

 public:
  explicit TProgressBar(TComponent* owner);
  void StepIt() { SetPosition(Position() + step_); }
  int Step() const { return step_; }
  void SetStep(int step) { step_ = step; }

 private:
  int step_ = 10;
};
VCL_WRAPPER(TQVProgressBar, TProgressBar);

class TTrackBar : public TRangeControl {
  VCL_CLASS(TTrackBar, TRangeControl)

 public:
  explicit TTrackBar(TComponent* owner);
};
VCL_WRAPPER(TQVTrackBar, TTrackBar);

class TUpDown : public TRangeControl {
  VCL_CLASS(TUpDown, TRangeControl)

 public:
  explicit TUpDown(TComponent* owner);
};
VCL_WRAPPER(TQVUpDown, TUpDown);

// A bar between two aligned controls of one parent: dragging it resizes the control aligned
// before it on the same side (not below MinSize).
class TSplitter : public TControl {
  VCL_CLASS(TSplitter, TControl)

 public:
  explicit TSplitter(TComponent* owner);
  int MinSize() const { return min_size_; }
  void SetMinSize(int size) { min_size_ = size; }
  // Moves the splitter by that many pixels, as a drag does; true when a control was resized.
  bool MoveBy(int delta);
  TNotifyEvent OnMoved;

 private:
  int min_size_ = 30;
};
VCL_WRAPPER(TQVSplitter, TSplitter);

}  // namespace vcl
