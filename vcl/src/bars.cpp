/*
 * Implements the status bar, tool bar, range controls and splitter as logic objects that keep
 * their state in fields and show it through a Qt widget made by CreateWidget. Setters store a
 * value and then push the state to the widget through WithWidget or WithWidgetAs. In the other
 * direction, Qt signals and mouse drags go through ToLogic, which holds the link and not the
 * control. Range controls keep the two directions apart, so a position set by code does not come
 * back as a user's change. The splitter resizes a neighbour and has the parent lay out its
 * children again.
 */
#include "vcl/bars.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QSizeGrip>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <algorithm>

#include "component_link.h"
#include "qt_text.h"

namespace vcl {

using internal::ToLogic;
using internal::ToQString;

// Takes values from the slider and the spin box to PositionByUser rather than SetPosition, which
// would write the value back to the widget it came from.
struct RangeAccess {
  static void ByUser(TRangeControl& control, int position) { control.PositionByUser(position); }
};

namespace {

void CheckIndex(int index, int count) {
  if (index < 0 || index >= count) {
    throw EVclError("List index out of bounds (" + std::to_string(index) + ")");
  }
}

// The status bar's widget: its texts side by side, a size grip at the right end.
class StatusWidget final : public QWidget {
 public:
  StatusWidget() {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(2);
    grip_ = new QSizeGrip(this);
  }
  void Show(const std::vector<std::pair<QString, int>>& panels, bool grip, int border) {
    auto* layout = static_cast<QHBoxLayout*>(this->layout());
    layout->setContentsMargins(border + 2, border + 1, border + 2, border + 1);
    // Deleting a label also takes it out of the layout, so only the vector is left to clear.
    for (QLabel* label : labels_) delete label;
    labels_.clear();
    // The grip is kept across rebuilds. It leaves the layout here and is added again after the new
    // labels, which keeps it at the right end.
    layout->removeWidget(grip_);
    for (size_t i = 0; i < panels.size(); ++i) {
      auto* label = new QLabel(panels[i].first, this);
      label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      const bool last = i + 1 == panels.size();
      // The last panel takes the remaining space and its width is ignored: with widths 100, 50 and
      // 80, the first two are fixed at 100 and 50 and the third stretches.
      if (!last) label->setFixedWidth(panels[i].second);
      layout->addWidget(label, last ? 1 : 0);
      labels_.push_back(label);
    }
    layout->addWidget(grip_, 0, Qt::AlignBottom | Qt::AlignRight);
    grip_->setVisible(grip);
  }
  // Reads the labels themselves, so it gives what is displayed: in simple mode, just the simple
  // text.
  QStringList Texts() const {
    QStringList texts;
    for (const QLabel* label : labels_) texts << label->text();
    return texts;
  }

 private:
  std::vector<QLabel*> labels_;
  QSizeGrip* grip_;
};

// The splitter's widget: a drag reports how far it went.
class SplitterWidget final : public QWidget {
 public:
  explicit SplitterWidget(std::shared_ptr<internal::ComponentLink> link) : link_(std::move(link)) {}
  // Judges the direction by the widget's shape, since the control's Align belongs to the logic
  // thread. A splitter taller than wide moves sideways.
  void enterEvent(QEnterEvent*) override {
    setCursor(width() < height() ? Qt::SplitHCursor : Qt::SplitVCursor);
  }

 protected:
  // Global coordinates, because the splitter itself moves during a drag and positions relative to
  // it would shift with it.
  void mousePressEvent(QMouseEvent* event) override { last_ = event->globalPosition().toPoint(); }
  void mouseMoveEvent(QMouseEvent* event) override {
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPoint now = event->globalPosition().toPoint();
    const QPoint delta = now - last_;
    last_ = now;
    ToLogic<TSplitter>(link_, [delta](TSplitter& s) {
      // Align is read here, inside ToLogic, because the control may only be touched on its logic
      // thread. A left or right splitter uses the horizontal part of the drag, the others the
      // vertical part.
      const bool across = s.Align() == TAlign::alLeft || s.Align() == TAlign::alRight;
      s.MoveBy(across ? delta.x() : delta.y());
    });
  }

 private:
  std::shared_ptr<internal::ComponentLink> link_;
  QPoint last_;
};

}  // namespace

// ---- status bar ----

void TStatusPanel::SetText(std::string text) {
  text_ = std::move(text);
  bar_->Show();
}

void TStatusPanel::SetWidth(int width) {
  width_ = width;
  bar_->Show();
}

TStatusPanel* TStatusPanels::Items(int index) const {
  CheckIndex(index, Count());
  return panels_[static_cast<size_t>(index)].get();
}

TStatusPanel* TStatusPanels::Add() {
  // The list holds pointers to panels, so a returned panel stays where it is when the list grows.
  // It lives until Clear or the end of the list.
  panels_.emplace_back(new TStatusPanel(bar_));
  bar_->Show();
  return panels_.back().get();
}

void TStatusPanels::Clear() {
  panels_.clear();
  bar_->Show();
}

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 19);
  SetAlign(TAlign::alBottom);
  CreateWidget([] { return new StatusWidget; });
  // CreateWidget applies only what all controls share, so the panels, grip and border need this
  // first push.
  Show();
}

void TStatusBar::SetSimplePanel(bool simple) {
  simple_panel_ = simple;
  Show();
}

void TStatusBar::SetSimpleText(std::string text) {
  simple_text_ = std::move(text);
  Show();
}

void TStatusBar::SetSizeGrip(bool grip) {
  size_grip_ = grip;
  Show();
}

void TStatusBar::SetBorderWidth(int width) {
  border_width_ = std::max(0, width);
  Show();
}

void TStatusBar::Show() {
  std::vector<std::pair<QString, int>> shown;
  if (simple_panel_) {
    // The width does not matter: a single panel is also the last one, and that one stretches.
    shown.emplace_back(ToQString(simple_text_), 0);
  } else {
    for (const auto& panel : panels_.panels_)
      shown.emplace_back(ToQString(panel->Text()), panel->Width());
  }
  WithWidgetAs<StatusWidget>([&](StatusWidget& w) { w.Show(shown, size_grip_, border_width_); });
}

// ---- tool bar ----

TToolButton::TToolButton(TComponent* owner) : TControl(owner) {
  SetBounds(0, 0, 23, 22);
  CreateWidget([link = Link()] {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    QObject::connect(button, &QToolButton::clicked, [link] {
      ToLogic<TToolButton>(link, [](TToolButton& b) {
        // The state flips before Click, so an OnClick handler already sees the new value.
        if (b.style_ == TToolButtonStyle::tbsCheck) b.SetDown(!b.down_);
        b.Click();
      });
    });
    return button;
  });
}

void TToolButton::ApplyText() { Apply(); }

void TToolButton::SetStyle(TToolButtonStyle style) {
  style_ = style;
  // A separator starts 8 wide instead of the button's 23. A caller who wants another width must
  // set it after the style.
  if (style == TToolButtonStyle::tbsSeparator || style == TToolButtonStyle::tbsDivider) SetWidth(8);
  Apply();
}

void TToolButton::SetDown(bool down) {
  down_ = down;
  Apply();
}

void TToolButton::SetImageFile(std::string path) {
  image_file_ = std::move(path);
  Apply();
}

// Pushes the whole look at once, since style, image, text and hint depend on each other. A
// separator is a disabled button without icon or text.
void TToolButton::Apply() {
  const bool separator =
      style_ == TToolButtonStyle::tbsSeparator || style_ == TToolButtonStyle::tbsDivider;
  WithWidgetAs<QToolButton>([&](QToolButton& b) {
    const QIcon icon(QString::fromLocal8Bit(image_file_.c_str()));
    b.setIcon(separator || image_file_.empty() ? QIcon() : icon);
    if (!icon.isNull()) b.setIconSize(QSize(32, 32));
    // With an image file set the text is not displayed; it shows only on buttons without one.
    b.setToolButtonStyle(image_file_.empty() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    b.setToolTip(ToQString(Hint()));
    b.setText(separator ? QString() : ToQString(Text()));
    b.setEnabled(!separator && Enabled());
    b.setCheckable(style_ == TToolButtonStyle::tbsCheck);
    b.setChecked(down_);
  });
}

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 150, 29);
  SetAlign(TAlign::alTop);
  CreateWidget([] { return new QWidget; });
}

// Places visible controls side by side in list order, whatever their Align. With a height of 29
// each gets top 2 and height 25; widths 23, 8 and 23 give lefts 0, 23 and 31. Hidden controls take
// no space.
void TToolBar::Realign() {
  int left = 0;
  for (int i = 0; i < ControlCount(); ++i) {
    TControl* control = Controls(i);
    if (!control->Visible()) continue;
    control->SetBounds(left, 2, control->Width(), std::max(0, Height() - 4));
    left += control->Width();
  }
}

// ---- range controls ----

void TRangeControl::SetPosition(int position) {
  // Out of range values are clamped, not refused: in 0 to 10, a position of 15 becomes 10. If 10
  // was already the position, OnChange does not fire.
  position = std::clamp(position, min_, max_);
  if (position == position_) return;
  position_ = position;
  ApplyRange();
  if (OnChange) OnChange(this);
}

void TRangeControl::SetRange(int min, int max) {
  min_ = min;
  // Keeps min_ <= max_, which std::clamp requires: SetRange(5, 2) gives the range 5 to 5 and the
  // position 5. A position moved by the new range does not fire OnChange.
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
  ApplyRange();
}

void TRangeControl::ApplyRange() {
  WithWidget([this](QWidget& w) {
    // Without the blocker, setRange and setValue would emit valueChanged, and a change made by
    // code would come back through PositionByUser.
    const QSignalBlocker quiet(&w);
    if (auto* bar = dynamic_cast<QProgressBar*>(&w)) {
      // The range goes first in each branch, because Qt checks a value against the range in force
      // at that moment.
      bar->setRange(min_, max_);
      bar->setValue(position_);
    } else if (auto* slider = dynamic_cast<QAbstractSlider*>(&w)) {
      slider->setRange(min_, max_);
      slider->setValue(position_);
    } else if (auto* spin = dynamic_cast<QSpinBox*>(&w)) {
      spin->setRange(min_, max_);
      spin->setValue(position_);
    }
  });
}

// The widget already shows this value, so it is only stored and reported. The equality test drops
// a value the control already has.
void TRangeControl::PositionByUser(int position) {
  if (position == position_) return;
  position_ = position;
  if (OnChange) OnChange(this);
}

TProgressBar::TProgressBar(TComponent* owner) : TRangeControl(owner) {
  SetBounds(0, 0, 150, 17);
  CreateWidget([] { return new QProgressBar; });
  // The common setup in CreateWidget does not cover range and position, so they are sent once the
  // widget exists.
  ApplyRange();
}

TTrackBar::TTrackBar(TComponent* owner) : TRangeControl(owner) {
  SetBounds(0, 0, 150, 45);
  // Runs before there is a widget, so it only sets the fields; the ApplyRange at the end carries
  // them over.
  SetRange(0, 10);
  CreateWidget([link = Link()] {
    auto* slider = new QSlider(Qt::Horizontal);
    QObject::connect(slider, &QSlider::valueChanged, [link](int value) {
      ToLogic<TRangeControl>(link, [value](TRangeControl& c) { RangeAccess::ByUser(c, value); });
    });
    return slider;
  });
  ApplyRange();
}

TUpDown::TUpDown(TComponent* owner) : TRangeControl(owner) {
  SetBounds(0, 0, 17, 21);
  CreateWidget([link = Link()] {
    auto* spin = new QSpinBox;
    QObject::connect(spin, &QSpinBox::valueChanged, [link](int value) {
      ToLogic<TRangeControl>(link, [value](TRangeControl& c) { RangeAccess::ByUser(c, value); });
    });
    return spin;
  });
  ApplyRange();
}

// ---- splitter ----

TSplitter::TSplitter(TComponent* owner) : TControl(owner) {
  SetBounds(0, 0, 3, 100);
  SetAlign(TAlign::alLeft);
  CreateWidget([link = Link()] { return new SplitterWidget(link); });
}

// Resizes the neighbour on the splitter's side and returns whether its size changed. Without a
// parent, an edge to align to or a visible neighbour there is nothing to move.
bool TSplitter::MoveBy(int delta) {
  TWinControl* parent = Parent();
  if (!parent || Align() == TAlign::alNone || Align() == TAlign::alClient) return false;
  // The control aligned on the same side just before the splitter in the parent's list.
  TControl* target = nullptr;
  for (int i = 0; i < parent->ControlCount(); ++i) {
    TControl* control = parent->Controls(i);
    if (control == this) break;
    if (control->Align() == Align() && control->Visible()) target = control;
  }
  if (!target) return false;
  const bool horizontal = Align() == TAlign::alLeft || Align() == TAlign::alRight;
  const bool grows = Align() == TAlign::alLeft || Align() == TAlign::alTop;
  const int size = horizontal ? target->Width() : target->Height();
  // A left or top neighbour grows with a positive delta, a right or bottom one shrinks: at
  // alRight, a width of 100 and a delta of 10 give 90. The result never goes below min_size_.
  const int wanted = std::max(min_size_, size + (grows ? delta : -delta));
  // A neighbour already at its minimum ends up here, so OnMoved fires only for a real change.
  if (wanted == size) return false;
  horizontal ? target->SetWidth(wanted) : target->SetHeight(wanted);
  parent->Realign();
  if (OnMoved) OnMoved(this);
  return true;
}

}  // namespace vcl
