/*
 * Puts the standard controls on top of Qt widgets. Constructors set default bounds and hand
 * CreateWidget a factory for the widget. Setters store the value in a field and then push it to
 * the widget through WithWidgetAs, so the fields hold the state and the widget mirrors it. User
 * input travels the other way: a Qt signal handler holds the control's shared link, and ToLogic
 * passes the new value to the control, which compares it with its field where it keeps one and
 * then raises Click or OnChange.
 */
#include "vcl/std_controls.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <array>

#include "component_link.h"
#include "qt_text.h"
#include "qvplatform/file_system.h"
#include "vcl/form.h"

namespace vcl {

using internal::ToLogic;
using internal::ToQString;

namespace {

Qt::Alignment QtAlignmentOf(TAlignment alignment) {
  switch (alignment) {
    case TAlignment::taRightJustify:
      return Qt::AlignRight | Qt::AlignVCenter;
    case TAlignment::taCenter:
      return Qt::AlignCenter;
    case TAlignment::taLeftJustify:
      break;
  }
  return Qt::AlignLeft | Qt::AlignVCenter;
}

// Starts at the control itself and climbs the Parent chain, not the owners. The result is null
// when no form is above it, so callers must check.
TForm* ParentFormOf(TControl* control) {
  for (TControl* c = control; c; c = c->Parent()) {
    if (auto* form = dynamic_cast<TForm*>(c)) return form;
  }
  return nullptr;
}

// Connects a button's click to the control's Click on its logic thread.
template <class C>
void ClickOnPress(QAbstractButton* button, const std::shared_ptr<internal::ComponentLink>& link) {
  // The lambda captures the shared link by value and no pointer to the control, so the connection
  // itself never dereferences a control that may have gone.
  QObject::connect(button, &QAbstractButton::clicked,
                   [link] { ToLogic<C>(link, [](C& control) { control.Click(); }); });
}

}  // namespace

// ---- labels ----

TCustomLabel::TCustomLabel(TComponent* owner) : TControl(owner) {
  // QLabel has no clicked signal, so ClickOnPress cannot serve here; this flag is set instead.
  click_from_mouse_ = true;
  SetBounds(0, 0, 65, 13);
  CreateWidget([] { return new QLabel; });
  ApplyLayout();
}

void TCustomLabel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  ApplyLayout();
}

void TCustomLabel::SetWordWrap(bool wrap) {
  word_wrap_ = wrap;
  ApplyLayout();
}

void TCustomLabel::ApplyText() {
  WithWidgetAs<QLabel>([this](QLabel& label) { label.setText(ToQString(Text())); });
}

void TCustomLabel::ApplyLayout() {
  WithWidgetAs<QLabel>([this](QLabel& label) {
    label.setAlignment(QtAlignmentOf(alignment_));
    label.setWordWrap(word_wrap_);
  });
}

TQVTitle::TQVTitle(TComponent* owner) : TCustomLabel(owner) { Font().SetStyle(fsBold); }

// ---- buttons ----

TButton::TButton(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 75, 25);
  CreateWidget([link = Link()] {
    auto* button = new QPushButton;
    // In a QDialog push buttons are auto-default, and Enter would press one that the program never
    // made the default.
    button->setAutoDefault(false);
    ClickOnPress<TButton>(button, link);
    return button;
  });
}

void TButton::ApplyText() {
  WithWidgetAs<QPushButton>([this](QPushButton& b) { b.setText(ToQString(Text())); });
}

// The form's modal result is set before the inherited Click, so code run from there finds it in
// place and can still change it. With mrNone the form is left alone.
void TButton::Click() {
  if (modal_result_ != mrNone) {
    if (TForm* form = ParentFormOf(this)) form->SetModalResult(modal_result_);
  }
  TWinControl::Click();
}

// The table is indexed by the enum's numeric value, so its order must follow TBitBtnKind, and a
// new kind needs its own entry. bkCustom skips the table and keeps whatever modal result was set
// before.
void TBitBtn::SetKind(TBitBtnKind kind) {
  kind_ = kind;
  constexpr std::array<TModalResult, 11> kResults{mrNone, mrOk,    mrCancel, mrNone,   mrYes, mrNo,
                                                  mrNone, mrAbort, mrRetry,  mrIgnore, 8};
  if (kind != TBitBtnKind::bkCustom) SetModalResult(kResults[static_cast<size_t>(kind)]);
}

void TBitBtn::SetGlyphFile(std::string path) {
  glyph_file_ = std::move(path);
  std::string bytes;
  if (!glyph_file_.empty() && !platform::DefaultFileSystem().ReadFile(glyph_file_, &bytes).ok()) {
    // An unreadable file counts as an empty one: the pixmap stays null and the button loses its
    // former icon, while glyph_file_ keeps the new path.
    bytes.clear();
  }
  WithWidgetAs<QPushButton>([&](QPushButton& b) {
    QPixmap pixmap;
    pixmap.loadFromData(reinterpret_cast<const uchar*>(bytes.data()),
                        static_cast<uint>(bytes.size()));
    b.setIcon(QIcon(pixmap));
  });
}

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner) {
  SetBounds(0, 0, 23, 22);
  CreateWidget([link = Link()] {
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    ClickOnPress<TSpeedButton>(button, link);
    return button;
  });
}

void TSpeedButton::ApplyText() {
  WithWidgetAs<QToolButton>([this](QToolButton& b) { b.setText(ToQString(Text())); });
}

// Putting a grouped button down releases the siblings with the same group index under the same
// parent. The recursion stops after one level, because the nested calls pass false and skip the
// loop. Group index 0 means no group.
void TSpeedButton::SetDown(bool down) {
  down_ = down;
  if (down && group_index_ > 0 && Parent()) {
    for (int i = 0; i < Parent()->ControlCount(); ++i) {
      auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
      if (other && other != this && other->group_index_ == group_index_) other->SetDown(false);
    }
  }
  WithWidgetAs<QToolButton>([down](QToolButton& b) {
    // A button that is up is not checkable, so Qt does not latch it on a click; only SetDown(true)
    // does.
    b.setCheckable(down);
    b.setChecked(down);
  });
}

void TSpeedButton::SetFlat(bool flat) {
  flat_ = flat;
  WithWidgetAs<QToolButton>([flat](QToolButton& b) { b.setAutoRaise(flat); });
}

void TSpeedButton::Click() {
  // Qt toggles a checkable button off on a second press. Setting it down again keeps a grouped
  // button pressed until a sibling takes over or the program releases it.
  if (group_index_ > 0) SetDown(true);
  TControl::Click();
}

// ---- check and radio boxes ----

struct ButtonControlAccess {
  static void ByUser(TButtonControl& control, bool checked) { control.CheckedByUser(checked); }
};

namespace {
// A radio button clicked by the user is checked, even when it already was.
template <class Box, class C>
QWidget* MakeCheckable(const std::shared_ptr<internal::ComponentLink>& link, bool radio) {
  auto* box = new Box;
  // clicked comes from the user's presses and not from setChecked, so a change made by the program
  // does not return through this handler.
  QObject::connect(box, &QAbstractButton::clicked, [link, box, radio](bool checked) {
    // With auto-exclusion off, Qt lets a second click uncheck a radio button; this puts the mark
    // back.
    if (radio) {
      box->setChecked(true);
      checked = true;
    }
    ToLogic<C>(link, [checked](C& control) { ButtonControlAccess::ByUser(control, checked); });
  });
  return box;
}
}  // namespace

// The field is updated before CheckedChanged runs, and the equality test ends the recursion
// between radio buttons: checking A unchecks B, whose own CheckedChanged returns at once because B
// is now unchecked. Click comes last, so its handlers see the siblings already cleared.
void TButtonControl::SetChecked(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  WithWidgetAs<QAbstractButton>([checked](QAbstractButton& b) { b.setChecked(checked); });
  CheckedChanged();
  if (ClicksWhen(checked)) Click();
}

// The widget already shows the new state, so this is SetChecked without the push to Qt. Clicking a
// radio button that was already checked arrives here as true again and raises no Click.
void TButtonControl::CheckedByUser(bool checked) {
  if (checked == checked_) return;
  checked_ = checked;
  CheckedChanged();
  if (ClicksWhen(checked)) Click();
}

void TButtonControl::ApplyText() {
  WithWidgetAs<QAbstractButton>([this](QAbstractButton& b) {
    b.setText(ToQString(Text()));
    b.setChecked(checked_);
  });
}

TCheckBox::TCheckBox(TComponent* owner) : TButtonControl(owner) {
  SetBounds(0, 0, 97, 17);
  CreateWidget([link = Link()] { return MakeCheckable<QCheckBox, TCheckBox>(link, false); });
}

TRadioButton::TRadioButton(TComponent* owner) : TButtonControl(owner) {
  SetBounds(0, 0, 113, 17);
  CreateWidget([link = Link()] {
    auto* radio = MakeCheckable<QRadioButton, TRadioButton>(link, true);
    static_cast<QRadioButton*>(radio)->setAutoExclusive(false);  // the parent's radios decide
    return radio;
  });
}

// Makes radio buttons exclusive among the direct children of one parent. Those inside another
// container form a set of their own.
void TRadioButton::CheckedChanged() {
  if (!Checked() || !Parent()) return;
  for (int i = 0; i < Parent()->ControlCount(); ++i) {
    auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i));
    if (other && other != this) other->SetChecked(false);
  }
}

// ---- group boxes and panels ----

TGroupBox::TGroupBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 105);
  CreateWidget([] { return new QGroupBox; });
}

// Edges of 0, 0, 185, 105 become 3, 18, 182, 102, which leaves children an area of 179 by 84.
void TGroupBox::AdjustClientRect(int& left, int& top, int& right, int& bottom) const {
  constexpr int kTitle = 18;  // the title's line over the frame
  constexpr int kFrame = 3;
  left += kFrame;
  top += kTitle;
  right -= kFrame;
  bottom -= kFrame;
}

void TGroupBox::ApplyText() {
  WithWidgetAs<QGroupBox>([this](QGroupBox& g) { g.setTitle(ToQString(Text())); });
}

TRadioGroup::TRadioGroup(TComponent* owner) : TWinControl(owner) {
  items_.SetObserver(this);
  SetBounds(0, 0, 185, 105);
  CreateWidget([link = Link()] {
    auto* group = new QGroupBox;
    auto* buttons = new QButtonGroup(group);
    // Rebuild finds the button group again by this name, so both places must use the same text.
    buttons->setObjectName("buttons");
    new QGridLayout(group);
    // idClicked reports only the user's clicks, so the setChecked in Rebuild raises no Click. The
    // id is the item's index, given by addButton there.
    QObject::connect(buttons, &QButtonGroup::idClicked, [link](int id) {
      ToLogic<TRadioGroup>(link, [id](TRadioGroup& g) {
        if (g.item_index_ == id) return;
        g.item_index_ = id;
        g.Click();
      });
    });
    return group;
  });
}

// Detached while the group is still whole, so no later change of the list can call StringsChanged
// on a half-destroyed object.
TRadioGroup::~TRadioGroup() { items_.SetObserver(nullptr); }

void TRadioGroup::ApplyText() {
  WithWidgetAs<QGroupBox>([this](QGroupBox& g) { g.setTitle(ToQString(Text())); });
}

// An index out of range selects nothing (-1) instead of throwing. Unlike a user's choice, this
// raises no Click.
void TRadioGroup::SetItemIndex(int index) {
  if (index < -1 || index >= items_.Count()) index = -1;
  item_index_ = index;
  Rebuild();
}

void TRadioGroup::SetColumns(int columns) {
  columns_ = std::max(1, columns);
  Rebuild();
}

void TRadioGroup::StringsChanged(TStrings::ChangeKind, int) {
  // With three items and index 2, deleting one leaves a count of 2, so the selection is dropped.
  if (item_index_ >= items_.Count()) item_index_ = -1;
  Rebuild();
}

void TRadioGroup::Rebuild() {
  const std::vector<std::string> texts = items_.ToVector();
  const int selected = item_index_, columns = columns_;
  WithWidgetAs<QGroupBox>([&](QGroupBox& g) {
    auto* buttons = g.findChild<QButtonGroup*>("buttons");
    // buttons() returns a list of its own, so the loop is not disturbed when each deleted button
    // drops out of the group and the layout.
    for (QAbstractButton* b : buttons->buttons()) delete b;
    auto* layout = static_cast<QGridLayout*>(g.layout());
    // Rounds up, and the items then fill column by column: five items in two columns give (5 + 2 -
    // 1) / 2 = 3 rows, with items 0 to 2 in the first column and 3 and 4 in the second. The
    // division needs columns of at least 1, which SetColumns enforces.
    const int rows = (static_cast<int>(texts.size()) + columns - 1) / columns;
    for (int i = 0; i < static_cast<int>(texts.size()); ++i) {
      auto* radio = new QRadioButton(ToQString(texts[static_cast<size_t>(i)]), &g);
      radio->setChecked(i == selected);
      buttons->addButton(radio, i);
      layout->addWidget(radio, i % std::max(rows, 1), i / std::max(rows, 1));
    }
  });
}

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {
  click_from_mouse_ = true;
  SetBounds(0, 0, 185, 41);
  CreateWidget([] {
    // A QLabel is also a QFrame, so one widget draws both the caption and the bevel.
    auto* panel = new QLabel;
    panel->setAlignment(Qt::AlignCenter);
    panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    return panel;
  });
}

void TPanel::ApplyText() {
  WithWidgetAs<QLabel>([this](QLabel& l) {
    l.setText(ToQString(Text()));
    l.setAlignment(QtAlignmentOf(alignment_));
  });
}

void TPanel::SetBevelOuter(TBevelCut cut) {
  bevel_outer_ = cut;
  WithWidgetAs<QLabel>([cut](QLabel& l) {
    l.setFrameStyle(cut == TBevelCut::bvNone || cut == TBevelCut::bvSpace
                        ? QFrame::NoFrame
                        : QFrame::Panel |
                              (cut == TBevelCut::bvLowered ? QFrame::Sunken : QFrame::Raised));
  });
}

void TPanel::SetAlignment(TAlignment alignment) {
  alignment_ = alignment;
  ApplyText();
}

// ---- scroll bars, bevels, shapes, images ----

TScrollBar::TScrollBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 17);
  CreateWidget([link = Link()] {
    auto* bar = new QScrollBar(Qt::Horizontal);
    QObject::connect(bar, &QScrollBar::valueChanged, [link](int value) {
      ToLogic<TScrollBar>(link, [value](TScrollBar& b) {
        if (b.position_ == value) return;
        b.position_ = value;
        if (b.OnChange) b.OnChange(&b);
      });
    });
    return bar;
  });
  // A new QScrollBar has Qt's own range of 0 to 99, so the control's fields are pushed over it at
  // once.
  Apply();
}

void TScrollBar::SetPosition(int position) {
  // Clamping comes before the comparison, so asking for 150 when the bar already stands at its
  // maximum of 100 changes nothing and fires no OnChange.
  position = std::clamp(position, min_, max_);
  if (position == position_) return;
  position_ = position;
  Apply();
  if (OnChange) OnChange(this);
}

// A maximum below the minimum is raised to it, since std::clamp needs ordered bounds. Narrowing 0
// to 100 down to 0 to 10 moves position 50 to 10 without firing OnChange.
void TScrollBar::SetRange(int min, int max) {
  min_ = min;
  max_ = std::max(min, max);
  position_ = std::clamp(position_, min_, max_);
  Apply();
}

void TScrollBar::SetKind(TScrollBarKind kind) {
  kind_ = kind;
  Apply();
}

void TScrollBar::Apply() {
  WithWidgetAs<QScrollBar>([this](QScrollBar& b) {
    b.setOrientation(kind_ == TScrollBarKind::sbHorizontal ? Qt::Horizontal : Qt::Vertical);
    const QSignalBlocker quiet(&b);  // the program's own change fires OnChange once, above
    // The range must go first because setValue clamps to the range in force: widening 0 to 10 into
    // 0 to 100 with position 50 would otherwise stop at 10.
    b.setRange(min_, max_);
    b.setValue(position_);
  });
}

TBevel::TBevel(TComponent* owner) : TControl(owner) {
  SetBounds(0, 0, 50, 50);
  CreateWidget([] { return new QFrame; });
  Apply();
}

void TBevel::SetShape(TBevelShape shape) {
  shape_ = shape;
  Apply();
}

void TBevel::SetStyle(TBevelStyle style) {
  style_ = style;
  Apply();
}

void TBevel::Apply() {
  WithWidgetAs<QFrame>([this](QFrame& f) {
    QFrame::Shape shape = QFrame::Box;
    if (shape_ == TBevelShape::bsTopLine || shape_ == TBevelShape::bsBottomLine)
      shape = QFrame::HLine;
    if (shape_ == TBevelShape::bsLeftLine || shape_ == TBevelShape::bsRightLine)
      shape = QFrame::VLine;
    if (shape_ == TBevelShape::bsSpacer) shape = QFrame::NoFrame;
    f.setFrameShape(shape);
    f.setFrameShadow(style_ == TBevelStyle::bsLowered ? QFrame::Sunken : QFrame::Raised);
  });
}

TShape::TShape(TComponent* owner) : TControl(owner) {
  SetBounds(0, 0, 65, 65);
  CreateWidget([] { return new QFrame; });
  Apply();
}

void TShape::SetShape(TShapeType shape) {
  shape_ = shape;
  Apply();
}

void TShape::SetBrushColor(TColor color) {
  brush_color_ = color;
  Apply();
}

// TColor keeps red in its low byte, while the style sheet wants red first, so the bytes are taken
// from the low end up: 0xFF8000 becomes #0080ff. Each is padded to two hex digits, or small values
// would shorten the colour.
void TShape::Apply() {
  const bool round = shape_ != TShapeType::stRectangle && shape_ != TShapeType::stSquare;
  WithWidgetAs<QFrame>([&](QFrame& f) {
    f.setStyleSheet(QString("background-color: #%1%2%3; border: 1px solid black;%4")
                        .arg(brush_color_ & 0xFF, 2, 16, QChar('0'))
                        .arg((brush_color_ >> 8) & 0xFF, 2, 16, QChar('0'))
                        .arg((brush_color_ >> 16) & 0xFF, 2, 16, QChar('0'))
                        .arg(round ? " border-radius: 8px;" : ""));
  });
}

TImage::TImage(TComponent* owner) : TControl(owner) {
  click_from_mouse_ = true;
  SetBounds(0, 0, 105, 105);
  CreateWidget([] { return new QLabel; });
}

TImage::~TImage() = default;

// The canvas is made on first use, with the size the control has at that moment. Capturing this is
// sound because the image owns the canvas.
TCanvas& TImage::Canvas() {
  if (!canvas_) {
    canvas_ = std::make_unique<TCanvas>(Width(), Height());
    canvas_->OnChange = [this] { Apply(); };
    Apply();
  }
  return *canvas_;
}

bool TImage::LoadFromFile(const std::string& path) {
  std::string bytes;
  if (!platform::DefaultFileSystem().ReadFile(path, &bytes).ok()) return false;
  // A trial decode into a throwaway canvas comes first, so a file that is no picture leaves the
  // present one untouched and creates no canvas.
  TCanvas loaded(1, 1);
  if (!loaded.LoadFromBytes(bytes)) return false;
  return Canvas().LoadFromBytes(bytes);
}

void TImage::SetStretch(bool stretch) {
  stretch_ = stretch;
  Apply();
}

void TImage::Apply() {
  if (!canvas_ || !HasWidget()) return;
  const QImage picture = *static_cast<const QImage*>(canvas_->Image());  // shared, not copied
  WithWidgetAs<QLabel>([&](QLabel& l) {
    l.setScaledContents(stretch_);
    l.setPixmap(QPixmap::fromImage(picture));
  });
}

TPaintBox::TPaintBox(TComponent* owner) : TControl(owner) {
  click_from_mouse_ = true;
  SetBounds(0, 0, 105, 105);
  CreateWidget([] { return new QWidget; });
}

TControlBar::TControlBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 100, 50);
  CreateWidget([] {
    auto* bar = new QFrame;
    bar->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
    return bar;
  });
}

TScrollBox::TScrollBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 41);
  CreateWidget([] {
    auto* area = new QScrollArea;
    auto* inside = new QWidget;
    area->setWidget(inside);
    // Realign sizes the inside widget itself; a resizable one would be fitted by Qt to the
    // viewport.
    area->setWidgetResizable(false);
    return area;
  });
}

QWidget* TScrollBox::ClientWidget() const {
  auto* area = dynamic_cast<QScrollArea*>(Widget());
  return area ? area->widget() : nullptr;
}

// The inside grows to hold every child; the aligned ones share the visible area.
void TScrollBox::Realign() {
  // The base class goes first so that the loop measures the children where its alignment left
  // them.
  TWinControl::Realign();
  // Starting from the client size keeps the inside at least that large. In a client 185 wide, a
  // child at 150 with width 100 stretches it to 250.
  int right = ClientWidth(), bottom = ClientHeight();
  for (int i = 0; i < ControlCount(); ++i) {
    const TControl* c = Controls(i);
    right = std::max(right, c->Left() + c->Width());
    bottom = std::max(bottom, c->Top() + c->Height());
  }
  WithWidgetAs<QScrollArea>([&](QScrollArea& a) { a.widget()->resize(right, bottom); });
}

}  // namespace vcl
