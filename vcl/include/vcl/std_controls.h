// The standard controls: labels, buttons, check and radio boxes, group boxes and panels,
// scroll bars, bevels, shapes, images, paint boxes and scroll boxes, each a VCL class over a Qt
// widget and the control library's wrapper of it (TQVLabel over TLabel ...). A wrapper is not
// an instance of another wrapper: a TQVBitBtn is a TButton but not a TQVButton, as in the
// control library, so that a walk by class finds each wrapper's own entry.
#pragma once

#include <memory>
#include <string>

#include "vcl/canvas.h"
#include "vcl/control.h"
#include "vcl/strings.h"

namespace vcl {

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
// Where a label's text stands in its height; the layer's labels centre it unless told otherwise.
enum class TTextLayout { tlTop, tlCenter, tlBottom };

class TCustomLabel : public TControl {
  VCL_CLASS(TCustomLabel, TControl)

 public:
  explicit TCustomLabel(TComponent* owner);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool wrap);
  TTextLayout Layout() const { return layout_; }
  void SetLayout(TTextLayout layout);

 protected:
  void ApplyText() override;

 private:
  void ApplyLayout();
  TAlignment alignment_ = TAlignment::taLeftJustify;
  bool word_wrap_ = false;
  TTextLayout layout_ = TTextLayout::tlCenter;
};
VCL_WRAPPER(TLabel, TCustomLabel);
VCL_WRAPPER(TQVLabel, TLabel);
VCL_WRAPPER(TStaticText, TCustomLabel);
VCL_WRAPPER(TQVStaticText, TStaticText);
// The control library's title line: a label shown in bold.
class TQVTitle : public TCustomLabel {
  VCL_CLASS(TQVTitle, TCustomLabel)

 public:
  explicit TQVTitle(TComponent* owner);
};

// A push button. A click sets the parent form's ModalResult to the button's (when not mrNone)
// and then fires OnClick. Enter clicks the button that has the focus; elsewhere in its form the
// Default button answers Enter, and the Cancel button answers Escape.
class TButton : public TWinControl {
  VCL_CLASS(TButton, TWinControl)

 public:
  explicit TButton(TComponent* owner);
  TModalResult ModalResult() const { return modal_result_; }
  void SetModalResult(TModalResult result) { modal_result_ = result; }
  bool Default() const { return default_; }
  void SetDefault(bool value) { default_ = value; }
  bool Cancel() const { return cancel_; }
  void SetCancel(bool value) { cancel_ = value; }
  void Click() override;

 protected:
  void ApplyText() override;

 private:
  TModalResult modal_result_ = mrNone;
  bool default_ = false;
  bool cancel_ = false;
};
VCL_WRAPPER(TQVButton, TButton);

enum class TBitBtnKind {
  bkCustom,
  bkOK,
  bkCancel,
  bkHelp,
  bkYes,
  bkNo,
  bkClose,
  bkAbort,
  bkRetry,
  bkIgnore,
  bkAll
};
class TBitBtn : public TButton {
  VCL_CLASS(TBitBtn, TButton)

 public:
  explicit TBitBtn(TComponent* owner) : TButton(owner) {}
  TBitBtnKind Kind() const { return kind_; }
  // A kind other than bkCustom sets the matching ModalResult, as the original does.
  void SetKind(TBitBtnKind kind);
  // The picture file shown on the button; empty for none.
  const std::string& GlyphFile() const { return glyph_file_; }
  void SetGlyphFile(std::string path);

 private:
  TBitBtnKind kind_ = TBitBtnKind::bkCustom;
  std::string glyph_file_;
};
VCL_WRAPPER(TQVBitBtn, TBitBtn);

// A flat button that may stay down; buttons of one GroupIndex (> 0) are down one at a time.
class TSpeedButton : public TControl {
  VCL_CLASS(TSpeedButton, TControl)

 public:
  explicit TSpeedButton(TComponent* owner);
  bool Down() const { return down_; }
  void SetDown(bool down);
  int GroupIndex() const { return group_index_; }
  void SetGroupIndex(int index) { group_index_ = index; }
  bool Flat() const { return flat_; }
  void SetFlat(bool flat);
  void Click() override;

 protected:
  void ApplyText() override;

 private:
  bool down_ = false;
  int group_index_ = 0;
  bool flat_ = true;
};
VCL_WRAPPER(TQVSpeedButton, TSpeedButton);

// Check and radio boxes: Checked changed by the user or by the program fires OnClick, as in the
// original (a radio button only when it becomes checked). A radio button checked clears the
// other radio buttons of its parent.
class TButtonControl : public TWinControl {
  VCL_CLASS(TButtonControl, TWinControl)

 public:
  explicit TButtonControl(TComponent* owner) : TWinControl(owner) {}
  bool Checked() const { return checked_; }
  void SetChecked(bool checked);

 protected:
  void ApplyText() override;
  virtual void CheckedChanged() {}
  virtual bool ClicksWhen(bool checked) const { return true; }
  // The user toggled the widget.
  void CheckedByUser(bool checked);

 private:
  friend struct ButtonControlAccess;
  bool checked_ = false;
};

class TCheckBox : public TButtonControl {
  VCL_CLASS(TCheckBox, TButtonControl)

 public:
  explicit TCheckBox(TComponent* owner);
};
VCL_WRAPPER(TQVCheckBox, TCheckBox);

class TRadioButton : public TButtonControl {
  VCL_CLASS(TRadioButton, TButtonControl)

 public:
  explicit TRadioButton(TComponent* owner);

 protected:
  void CheckedChanged() override;
  bool ClicksWhen(bool checked) const override { return checked; }
};
VCL_WRAPPER(TQVRadioButton, TRadioButton);

class TGroupBox : public TWinControl {
  VCL_CLASS(TGroupBox, TWinControl)

 public:
  explicit TGroupBox(TComponent* owner);
  // Aligned children stay inside the frame, below the title.
  void AdjustClientRect(int& left, int& top, int& right, int& bottom) const override;

 protected:
  void ApplyText() override;
};
VCL_WRAPPER(TQVGroupBox, TGroupBox);

// A group of radio buttons made from Items; ItemIndex is the checked one (-1 none). A change by
// the user fires OnClick.
class TRadioGroup : public TWinControl, private TStrings::Observer {
  VCL_CLASS(TRadioGroup, TWinControl)

 public:
  explicit TRadioGroup(TComponent* owner);
  ~TRadioGroup() override;
  TStrings& Items() { return items_; }
  int ItemIndex() const { return item_index_; }
  void SetItemIndex(int index);
  int Columns() const { return columns_; }
  void SetColumns(int columns);

 protected:
  void ApplyText() override;

 private:
  void StringsChanged(TStrings::ChangeKind kind, int index) override;
  void Rebuild();
  TStrings items_;
  int item_index_ = -1;
  int columns_ = 1;
};
VCL_WRAPPER(TQVRadioGroup, TRadioGroup);

enum class TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };

// A panel shows its caption in the middle, behind its child controls.
class TPanel : public TWinControl {
  VCL_CLASS(TPanel, TWinControl)

 public:
  explicit TPanel(TComponent* owner);
  TBevelCut BevelOuter() const { return bevel_outer_; }
  void SetBevelOuter(TBevelCut cut);
  TAlignment Alignment() const { return alignment_; }
  void SetAlignment(TAlignment alignment);

 protected:
  void ApplyText() override;

 private:
  TBevelCut bevel_outer_ = TBevelCut::bvRaised;
  TAlignment alignment_ = TAlignment::taCenter;
};
VCL_WRAPPER(TQVPanel, TPanel);

enum class TScrollBarKind { sbHorizontal, sbVertical };
class TScrollBar : public TWinControl {
  VCL_CLASS(TScrollBar, TWinControl)

 public:
  explicit TScrollBar(TComponent* owner);
  int Position() const { return position_; }
  void SetPosition(int position);
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetRange(int min, int max);
  TScrollBarKind Kind() const { return kind_; }
  void SetKind(TScrollBarKind kind);
  TNotifyEvent OnChange;

 private:
  void Apply();
  int position_ = 0, min_ = 0, max_ = 100;
  TScrollBarKind kind_ = TScrollBarKind::sbHorizontal;
};
VCL_WRAPPER(TQVScrollBar, TScrollBar);

enum class TBevelShape {
  bsBox,
  bsFrame,
  bsTopLine,
  bsBottomLine,
  bsLeftLine,
  bsRightLine,
  bsSpacer
};
enum class TBevelStyle { bsLowered, bsRaised };
class TBevel : public TControl {
  VCL_CLASS(TBevel, TControl)

 public:
  explicit TBevel(TComponent* owner);
  TBevelShape Shape() const { return shape_; }
  void SetShape(TBevelShape shape);
  TBevelStyle Style() const { return style_; }
  void SetStyle(TBevelStyle style);

 private:
  void Apply();
  TBevelShape shape_ = TBevelShape::bsBox;
  TBevelStyle style_ = TBevelStyle::bsLowered;
};
VCL_WRAPPER(TQVBevel, TBevel);

enum class TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
class TShape : public TControl {
  VCL_CLASS(TShape, TControl)

 public:
  explicit TShape(TComponent* owner);
  TShapeType Shape() const { return shape_; }
  void SetShape(TShapeType shape);
  TColor BrushColor() const { return brush_color_; }
  void SetBrushColor(TColor color);

 private:
  void Apply();
  TShapeType shape_ = TShapeType::stRectangle;
  TColor brush_color_ = 0xFFFFFF;
};
VCL_WRAPPER(TQVShape, TShape);

// A picture from a file (read through the platform's file system), or drawn on its Canvas
// (made the control's size at first use). Stretch scales it to the control.
class TImage : public TControl {
  VCL_CLASS(TImage, TControl)

 public:
  explicit TImage(TComponent* owner);
  ~TImage() override;
  // False (and the picture unchanged) when the file cannot be read or is no picture.
  bool LoadFromFile(const std::string& path);
  bool Stretch() const { return stretch_; }
  void SetStretch(bool stretch);
  bool Empty() const { return !canvas_; }
  TCanvas& Canvas();

 private:
  void Apply();
  std::unique_ptr<TCanvas> canvas_;
  bool stretch_ = false;
};
VCL_WRAPPER(TQVImage, TImage);

class TPaintBox : public TControl {
  VCL_CLASS(TPaintBox, TControl)

 public:
  explicit TPaintBox(TComponent* owner);
};
VCL_WRAPPER(TQVPaintBox, TPaintBox);

class TControlBar : public TWinControl {
  VCL_CLASS(TControlBar, TWinControl)

 public:
  explicit TControlBar(TComponent* owner);
};
VCL_WRAPPER(TQVControlBar, TControlBar);

// A container whose children may reach beyond its size: it scrolls.
class TScrollBox : public TWinControl {
  VCL_CLASS(TScrollBox, TWinControl)

 public:
  explicit TScrollBox(TComponent* owner);
  QWidget* ClientWidget() const override;
  void Realign() override;
};
VCL_WRAPPER(TQVScrollBox, TScrollBox);

}  // namespace vcl
