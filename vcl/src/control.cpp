/*
 * Holds the parent, bounds, font, colours and visibility of controls in fields and mirrors them to
 * a Qt widget when there is one; without a GUI the fields still work. Changes go out through
 * WithWidget on the GUI thread. Sizes decided by Qt come in through WidgetResized. A size change
 * in a container lays out its children with Realign, which places them through PlaceAligned and
 * may so reach further containers. Keys go through DispatchKey to the top parent and the focused
 * control.
 */
#include "vcl/control.h"

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QPalette>
#include <QResizeEvent>
#include <QWidget>
#include <algorithm>

#include "component_link.h"
#include "mouse_hover.h"
#include "qt_text.h"
#include "widget_events.h"

namespace vcl {

using internal::ComponentLink;
using internal::ToQString;

namespace {

// A colour given as RGB; system colours (high bit set) name the theme's.
bool IsExplicitColor(TColor color) { return (color & 0x80000000u) == 0; }

// Red is in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255. Callers test
// IsExplicitColor first, since a system colour has no RGB to take apart.
QColor QtColorOf(TColor color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

}  // namespace

TControl::TControl(TComponent* owner) : TComponent(owner) {
  font_.OnChange = [this] {
    // A font changed directly ends the link to the parent's font. A change made by SetParentFont
    // carries the flag and leaves the link in place.
    if (!applying_parent_font_) parent_font_ = false;
    ApplyFont();
    if (auto* container = dynamic_cast<TWinControl*>(this)) {
      for (int i = 0; i < container->ControlCount(); ++i) {
        TControl* child = container->Controls(i);
        // Children that follow this font take it over, and containers among them pass it on
        // through their own OnChange.
        if (child->parent_font_) child->SetParentFont(true);
      }
    }
  };
}

TControl::~TControl() {
  Link()->component = nullptr;  // the widget's last signals must not reach a half-gone control
  // Leaves the parent's list and detaches the widget before it is deleted, so the parent keeps no
  // pointer to this control.
  SetParent(nullptr);
  if (has_widget_) {
    // Widgets may only be deleted on the GUI thread. The link's pointer is null if Qt has already
    // destroyed the widget, and deleting null does nothing.
    internal::CallOnGui([link = Link()] { delete link->object.data(); });
  }
}

QWidget* TControl::Widget() const { return qobject_cast<QWidget*>(Link()->object.data()); }

// Builds the widget on the GUI thread and ties it to the link before any state is applied. Without
// a GUI the control stays without a widget and WithWidget does nothing.
void TControl::CreateWidget(const std::function<QWidget*()>& make) {
  if (!internal::GuiAvailable()) return;
  has_widget_ = internal::CallOnGui([&] {
    QWidget* widget = make();
    Link()->object = widget;
    internal::SetLinkOf(widget, Link().get());
    internal::WatchWidget(*widget, Link(), click_from_mouse_);
    internal::WatchHover(*widget, Link());
  });
  // ApplyAll calls virtual methods such as ApplyText, so CreateWidget belongs in the constructor
  // of the class that overrides them.
  if (has_widget_) ApplyAll();
}

void TControl::WithWidget(const std::function<void(QWidget&)>& apply) const {
  if (!has_widget_) return;
  internal::CallOnGui([&] {
    if (QWidget* widget = Widget()) apply(*widget);
  });
}

void TControl::ApplyAll() {
  ApplyText();
  ApplyFont();
  ApplyColor();
  ApplyGeometry();
  WithWidget([this](QWidget& w) {
    w.setEnabled(enabled_);
    w.setToolTip(ToQString(hint_));
    if (cursor_ != crDefault) internal::ApplyCursor(w, cursor_);
  });
  // Comes last, so the widget does not appear before its text, font and place are set.
  ApplyVisibility();
}

void TControl::SetParent(TWinControl* parent) {
  if (parent == parent_) return;
  if (parent == this) throw EVclError("A control cannot be its own parent");
  if (parent_) {
    // Out of the list before the old parent realigns, so its other children can fill the space.
    std::erase(parent_->controls_, this);
    if (align_ != TAlign::alNone) parent_->Realign();
  }
  parent_ = parent;
  if (parent_) parent_->controls_.push_back(this);
  WithWidget([parent](QWidget& w) { w.setParent(parent ? parent->ClientWidget() : nullptr); });
  if (parent_ && parent_font_) SetParentFont(true);
  // Qt hides a widget when its parent changes and resets its position, so place and visibility
  // must be applied again after setParent.
  ApplyGeometry();
  ApplyVisibility();
  RequestRealign();
}

void TControl::SetBounds(int left, int top, int width, int height) {
  // Only a real change asks the parent for a new layout. Realign itself uses PlaceAligned, so
  // placing a child does not ask its parent again.
  if (PlaceAligned(left, top, width, height)) RequestRealign();
}

void TControl::SetVisible(bool visible) {
  if (visible == visible_) return;
  visible_ = visible;
  ApplyVisibility();
  // Hidden children get no space in Realign, so an aligned control that appears or goes shifts its
  // neighbours.
  RequestRealign();
}

void TControl::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  WithWidget([enabled](QWidget& w) { w.setEnabled(enabled); });
}

void TControl::SetText(std::string text) {
  if (text == Text()) return;
  text_ = std::move(text);
  ApplyText();
  TextChanged();
}

void TControl::SetHint(std::string hint) {
  hint_ = std::move(hint);
  WithWidget([this](QWidget& w) { w.setToolTip(ToQString(hint_)); });
}

void TControl::SetCursor(TCursor cursor) {
  cursor_ = cursor;
  WithWidget([cursor](QWidget& w) { internal::ApplyCursor(w, cursor); });
}

void TControl::SetParentFont(bool parent_font) {
  parent_font_ = parent_font;
  // Without a parent only the wish is stored; SetParent copies the font once there is one.
  if (parent_font && parent_) {
    applying_parent_font_ = true;
    font_.Assign(parent_->Font());
    applying_parent_font_ = false;
  }
}

void TControl::SetColor(TColor color) {
  color_ = color;
  ApplyColor();
}

void TControl::SetAlign(TAlign align) {
  if (align == align_) return;
  align_ = align;
  // Not RequestRealign, which skips alNone: a control that leaves an edge must still free its
  // space for the others.
  if (parent_) parent_->Realign();
}

void TControl::Click() {
  if (OnClick) OnClick(this);
}

void TControl::ApplyText() {}

void TControl::TextChanged() {}

void TControl::RequestRealign() {
  if (parent_ && align_ != TAlign::alNone) parent_->Realign();
}

// Takes over a size that the widget already has, so nothing is sent back to it. The echo of a size
// set by code matches the fields and stops at the first test.
void TControl::WidgetResized(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  if (auto* container = dynamic_cast<TWinControl*>(this)) container->Realign();
  if (OnResize) OnResize(this);
}

void TControl::ApplyFont() {
  WithWidget([this](QWidget& w) {
    QFont font(ToQString(font_.Name()));
    if (font_.Size() > 0) font.setPointSize(font_.Size());
    font.setBold(font_.Style() & fsBold);
    font.setItalic(font_.Style() & fsItalic);
    font.setUnderline(font_.Style() & fsUnderline);
    font.setStrikeOut(font_.Style() & fsStrikeOut);
    w.setFont(font);
    // A system colour leaves the widget's palette, and so the theme's text colour, as it is.
    if (IsExplicitColor(font_.Color())) {
      QPalette palette = w.palette();
      for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText,
                                             QPalette::Text}) {
        palette.setColor(role, QtColorOf(font_.Color()));
      }
      w.setPalette(palette);
    }
  });
}

void TControl::ApplyColor() {
  if (!IsExplicitColor(color_)) return;
  WithWidget([this](QWidget& w) {
    QPalette palette = w.palette();
    palette.setColor(QPalette::Window, QtColorOf(color_));
    w.setPalette(palette);
    // Qt child widgets do not paint their own background by default, so the Window colour would
    // not show without this.
    w.setAutoFillBackground(true);
  });
}

void TControl::ApplyGeometry() {
  if (PlacedByQt()) return;
  WithWidget([this](QWidget& w) {
    if (w.isWindow()) {
      w.move(left_, top_);
      if (w.property("vclFixedSize").toBool()) {
        // Sets the minimum and maximum size too, so the user cannot resize the window while code
        // still can.
        w.setFixedSize(width_, height_);
      } else {
        w.resize(width_, height_);
      }
    } else {
      w.setGeometry(left_, top_, width_, height_);
    }
  });
}

void TControl::ApplyVisibility() {
  if (PlacedByQt()) return;
  // A widget without a parent would open as a window of its own, so it stays hidden unless the
  // class asks for that.
  WithWidget([this](QWidget& w) { w.setVisible(visible_ && (parent_ || ShowsWithoutParent())); });
}

TWinControl::TWinControl(TComponent* owner) : TControl(owner) {}

TWinControl::~TWinControl() {
  Link()->component = nullptr;
  // Frees the components this control owns, then the loop frees children owned by others. Both
  // must happen here, while controls_ still exists for the children to remove themselves from.
  DestroyComponents();
  while (!controls_.empty()) Free(controls_.back());  // its destructor removes it
}

TControl* TWinControl::Controls(int index) const {
  if (index < 0 || index >= ControlCount()) {
    throw EVclError("List index out of bounds (" + std::to_string(index) + ")");
  }
  return controls_[static_cast<size_t>(index)];
}

bool TWinControl::Focused() const {
  bool focused = false;
  WithWidget([&](QWidget& w) { focused = w.hasFocus(); });
  return focused;
}

QWidget* TWinControl::ClientWidget() const { return Widget(); }

// Gives aligned children their strips in a fixed order: top, bottom, left, right, then client with
// what remains. In a 200 by 100 area, a top child 20 high and a left child 50 wide leave the
// client child left 50, top 20, width 150, height 80. Children on the same side stack in list
// order, and several client children share one rectangle.
void TWinControl::Realign() {
  int left = 0, top = 0, right = ClientWidth(), bottom = ClientHeight();
  AdjustClientRect(left, top, right, bottom);
  auto place = [&](TAlign align) {
    for (TControl* child : controls_) {
      if (child->align_ != align || !child->visible_) continue;
      switch (align) {
        case TAlign::alTop:
          child->PlaceAligned(left, top, right - left, child->height_);
          top += child->height_;
          break;
        case TAlign::alBottom:
          // The bottom and right edges move in before placing, since the child's top or left is
          // the new edge.
          bottom -= child->height_;
          child->PlaceAligned(left, bottom, right - left, child->height_);
          break;
        case TAlign::alLeft:
          child->PlaceAligned(left, top, child->width_, bottom - top);
          left += child->width_;
          break;
        case TAlign::alRight:
          right -= child->width_;
          child->PlaceAligned(right, top, child->width_, bottom - top);
          break;
        case TAlign::alClient:
          child->PlaceAligned(left, top, right - left, bottom - top);
          break;
        case TAlign::alNone:
          break;
      }
    }
  };
  for (TAlign align :
       {TAlign::alTop, TAlign::alBottom, TAlign::alLeft, TAlign::alRight, TAlign::alClient}) {
    place(align);
  }
}

bool TControl::PlaceAligned(int left, int top, int width, int height) {
  // Strips that use up the area can leave a negative rest, which becomes 0 here.
  width = std::max(0, width);
  height = std::max(0, height);
  if (left == left_ && top == top_ && width == width_ && height == height_) return false;
  const bool resized = width != width_ || height != height_;
  // The fields are set before the widget is touched, so a resize event that comes back finds them
  // equal in WidgetResized.
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  ApplyGeometry();
  if (resized) {
    if (auto* container = dynamic_cast<TWinControl*>(this)) container->Realign();
    if (OnResize) OnResize(this);
  }
  return true;
}

}  // namespace vcl

namespace vcl {

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

// Offers a key to the previewing top parent first, then to this control, and returns true when it
// is used up. A handler uses up a key by setting it to 0, and later steps test for that.
bool TWinControl::DispatchKey(TKeyCode key, TShiftState shift, char character) {
  TWinControl* root = this;
  while (root->Parent()) root = root->Parent();
  TWinControl* preview = root != this && root->PreviewsKeys() ? root : nullptr;
  if (preview && preview->OnKeyDown) preview->OnKeyDown(preview, key, shift);
  if (key != 0 && OnKeyDown) OnKeyDown(this, key, shift);
  if (key == 0) return true;
  // Escape, and Return unless the control wants it for itself, go to the top parent, but only
  // without shift keys. If DialogKey declines, the key goes on as a character.
  const bool dialog_key = key == kVkEscape || (key == kVkReturn && !WantsReturns());
  if (dialog_key && shift == 0 && root->DialogKey(key, *this)) return true;
  // Keys without a character, such as arrows, have no key press step and are left to the caller.
  if (character == 0) return false;
  if (preview && preview->OnKeyPress) preview->OnKeyPress(preview, character);
  if (character != 0 && OnKeyPress) OnKeyPress(this, character);
  return character == 0;
}

void TControl::NameChanged() {
  // A copy taken on the logic thread, so the GUI thread does not read the component's own field.
  const std::string name = Name();
  WithWidget([&name](QWidget& w) { w.setObjectName(QString::fromUtf8(name.c_str())); });
}

}  // namespace vcl
