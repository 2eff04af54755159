/*
 * Builds one-line edits, a digit-checking edit, a labelled edit, a password-style edit and plain
 * and rich memos on Qt widgets. Text set by the program is kept in the control and shown in the
 * widget; text typed by the user comes from a Qt signal through ToLogic and EditAccess, and fires
 * OnChange only if it differs from what is held. The memos keep their content in lines_, observe
 * its changes and join it into one text on demand. TQVGuardEdit stays out of this exchange and
 * reads its widget when asked for its value.
 */
#include "vcl/edits.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "component_link.h"
#include "qt_text.h"
#include "qvplatform/ascii.h"
#include "qvplatform/user_interface.h"
#include "vcl/messages.h"

namespace vcl {

using internal::FromQString;
using internal::ToLogic;
using internal::ToQString;

// Gives the signal handlers below a way into the controls' own handling of user edits.
struct EditAccess {
  static void Edited(TCustomEdit& edit, std::string text) {
    edit.TextEditedByUser(std::move(text));
  }
  static void MemoEdited(TCustomMemo& memo, std::string text) {
    memo.LinesEditedByUser(std::move(text));
  }
};

namespace {

QLineEdit* MakeLineEdit(const std::shared_ptr<internal::ComponentLink>& link) {
  auto* edit = new QLineEdit;
  // Qt emits textEdited for the user's edits but not for setText, so text shown by ApplyText does
  // not come back as an edit.
  QObject::connect(edit, &QLineEdit::textEdited, [link](const QString& text) {
    ToLogic<TCustomEdit>(link,
                         [t = FromQString(text)](TCustomEdit& e) { EditAccess::Edited(e, t); });
  });
  return edit;
}

QColor QtColorOf(TColor color) {
  if (color & 0x80000000u) return QColor(Qt::black);  // a system colour: the text colour
  // Red is in the lowest byte: 0x0080FF gives red 255, green 128, blue 0. ColorOf packs the bytes
  // back in the same order.
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor ColorOf(const QColor& color) {
  return static_cast<TColor>(color.red() | (color.green() << 8) | (color.blue() << 16));
}

}  // namespace

// ---- one-line edits ----

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  CreateWidget([link = Link()] { return MakeLineEdit(link); });
}

void TCustomEdit::SetMaxLength(int length) {
  // A negative length counts as 0, which means no limit of the program's own.
  max_length_ = std::max(0, length);
  ApplyEditOptions();
}

void TCustomEdit::SetReadOnly(bool read_only) {
  read_only_ = read_only;
  ApplyEditOptions();
}

void TCustomEdit::SetPasswordChar(char character) {
  password_char_ = character;
  ApplyEditOptions();
}

void TCustomEdit::SelectAll() {
  WithWidgetAs<QLineEdit>([](QLineEdit& e) { e.selectAll(); });
}

void TCustomEdit::ApplyText() {
  WithWidgetAs<QLineEdit>([this](QLineEdit& e) {
    // Qt would cut a longer text at MaxLength; the original keeps the program's text whole.
    e.setMaxLength(32767);
    e.setText(ToQString(Text()));
  });
  // Puts back the limit that was lifted to let the whole text in.
  ApplyEditOptions();
}

void TCustomEdit::ApplyEditOptions() {
  WithWidgetAs<QLineEdit>([this](QLineEdit& e) {
    const int shown = static_cast<int>(e.text().size());
    // The limit never goes below the text already shown, as Qt would cut it: with a maximum of 5
    // and 8 characters shown it is set to 8, with 3 shown it is 5.
    e.setMaxLength(max_length_ > 0 ? std::max(max_length_, shown) : 32767);
    e.setReadOnly(read_only_);
    // The character only switches masking on or off; Qt chooses the mask that is drawn.
    e.setEchoMode(password_char_ ? QLineEdit::Password : QLineEdit::Normal);
  });
}

void TCustomEdit::TextChanged() {
  if (OnChange) OnChange(this);
}

void TCustomEdit::TextEditedByUser(std::string text) {
  if (text == Text()) return;
  // Stored before OnChange fires, so that the handler works with the new text.
  StoreTextFromWidget(std::move(text));
  TextChanged();
}

// ---- the data-entry edit ----

TQVEdit::TQVEdit(TComponent* owner) : TEdit(owner) {}

void TQVEdit::SetTextType(TTextType type) {
  text_type_ = type;
  ApplyEditOptions();
}

void TQVEdit::ApplyEditOptions() {
  TEdit::ApplyEditOptions();
  const bool digits = text_type_ == TTextType::ttAllDigit;
  WithWidgetAs<QLineEdit>([digits](QLineEdit& e) {
    // QLineEdit does not delete a validator that is replaced, and this runs at every change of an
    // option; the old ones would pile up until the edit is destroyed.
    delete e.validator();
    e.setValidator(digits ? new QRegularExpressionValidator(QRegularExpression("[0-9]*"), &e)
                          : nullptr);
  });
}

// Returns the message for the first rule the text breaks, or an empty string if it breaks none.
// The control's Name() stands in when ctrl_name_ is empty.
std::string TQVEdit::CheckText() const {
  const std::string& shown_name = ctrl_name_.empty() ? Name() : ctrl_name_;
  const std::string& text = Text();
  if (!can_be_empty_ && text.empty()) return MessageWithArgument(kMsgMustNotBeEmpty, shown_name);
  // Checked here as well as by the validator, because SetTextType can ask for digits when other
  // text is already present. An empty text that is allowed passes, as all_of is true for an empty
  // range.
  if (text_type_ == TTextType::ttAllDigit &&
      !std::all_of(text.begin(), text.end(), platform::IsAsciiDigit)) {
    return MessageWithArgument(kMsgDigitsOnly, shown_name);
  }
  return {};
}

bool TQVEdit::Validate() {
  const std::string problem = CheckText();
  if (problem.empty()) return true;
  // Validate brings the user back to the field, whereas DoExit shows the same message and leaves
  // the focus where it went.
  SetFocus();
  platform::ShowBalloonTip({"", LocalizeText(problem), platform::BalloonIcon::kWarning, 3000});
  return false;
}

void TQVEdit::DoExit() {
  TEdit::DoExit();
  if (!check_when_exit_) return;
  const std::string problem = CheckText();
  if (!problem.empty()) {
    platform::ShowBalloonTip({"", LocalizeText(problem), platform::BalloonIcon::kWarning, 3000});
  }
}

TLabeledEdit::TLabeledEdit(TComponent* owner) : TCustomEdit(owner, NoWidget{}) {
  SetBounds(0, 0, 121, 37);
  CreateWidget([link = Link()] {
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* label = new QLabel(box);
    // SetLabelCaption finds the label by this object name, so the two must stay the same.
    label->setObjectName("label");
    layout->addWidget(label);
    // The layout makes the box the parent of the edit, which is then destroyed with it.
    layout->addWidget(MakeLineEdit(link));
    return box;
  });
}

void TLabeledEdit::SetLabelCaption(std::string caption) {
  label_caption_ = std::move(caption);
  WithWidget([this](QWidget& w) {
    if (auto* label = w.findChild<QLabel*>("label")) label->setText(ToQString(label_caption_));
  });
}

// ---- the secure-input edit ----

TQVGuardEdit::TQVGuardEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  // No signal is connected, so typing does not update value_; Value fetches the text from the
  // widget.
  CreateWidget([] {
    auto* edit = new QLineEdit;
    edit->setEchoMode(QLineEdit::Password);
    edit->setContextMenuPolicy(Qt::NoContextMenu);  // no copy of the secret
    return edit;
  });
}

TQVGuardEdit::~TQVGuardEdit() { std::fill(value_.begin(), value_.end(), u'\0'); }

void TQVGuardEdit::SetMaxLength(int length) {
  max_length_ = std::max(0, length);
  // Unlike in TCustomEdit, the limit is not raised for text already present: with 8 characters
  // entered, a maximum of 5 makes Qt keep the first 5.
  WithWidgetAs<QLineEdit>(
      [this](QLineEdit& e) { e.setMaxLength(max_length_ > 0 ? max_length_ : 32767); });
}

std::u16string TQVGuardEdit::Value() const {
  // value_ counts only while there is no widget; SetValue makes the same choice.
  if (!HasWidget()) return value_;
  std::u16string value;
  WithWidgetAs<QLineEdit>([&](QLineEdit& e) {
    const QString text = e.text();
    // utf16() points into text, so the units are copied while text still exists. The size counts
    // UTF-16 units, two for a character outside the basic plane.
    value.assign(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<size_t>(text.size()));
  });
  return value;
}

void TQVGuardEdit::SetValue(const std::u16string& value) {
  std::fill(value_.begin(), value_.end(), u'\0');
  if (!HasWidget()) {
    value_ = value;
    return;
  }
  WithWidgetAs<QLineEdit>([&](QLineEdit& e) {
    e.setText(QString::fromUtf16(value.data(), static_cast<qsizetype>(value.size())));
  });
}

// ---- memos ----

TCustomMemo::TCustomMemo(TComponent* owner) : TCustomEdit(owner, NoWidget{}) {
  SetBounds(0, 0, 185, 89);
  CreateWidget([link = Link()] {
    auto* edit = new QPlainTextEdit;
    // The widget is read inside the signal handler and its text passed on as a value, so the logic
    // side need not touch the widget.
    QObject::connect(edit, &QPlainTextEdit::textChanged, [link, edit] {
      ToLogic<TCustomMemo>(link, [t = FromQString(edit->toPlainText())](TCustomMemo& m) {
        EditAccess::MemoEdited(m, t);
      });
    });
    return edit;
  });
  Init();
}

TCustomMemo::TCustomMemo(TComponent* owner, RichWidget) : TCustomEdit(owner, NoWidget{}) {
  SetBounds(0, 0, 185, 89);
  CreateWidget([link = Link()] {
    auto* edit = new QTextEdit;
    // Pasted text loses its formatting.
    edit->setAcceptRichText(false);
    QObject::connect(edit, &QTextEdit::textChanged, [link, edit] {
      ToLogic<TCustomMemo>(link, [t = FromQString(edit->toPlainText())](TCustomMemo& m) {
        EditAccess::MemoEdited(m, t);
      });
    });
    return edit;
  });
  Init();
}

void TCustomMemo::Init() {
  // From here on a change of lines_ calls StringsChanged.
  lines_.SetObserver(this);
  ApplyEditOptions();
}

// Detached first, so that lines_ cannot call back into a memo that is being destroyed.
TCustomMemo::~TCustomMemo() { lines_.SetObserver(nullptr); }

const std::string& TCustomMemo::GetText() const {
  // The joined text is rebuilt only after a change of the lines. Lines "a" and "b" give "a\r\nb",
  // with no line end after the last. The reference returned is to joined_, so a later rebuild
  // changes what it shows.
  if (text_stale_) {
    joined_.clear();
    for (int i = 0; i < lines_.Count(); ++i) {
      if (i > 0) joined_ += "\r\n";
      joined_ += lines_[i];
    }
    text_stale_ = false;
  }
  return joined_;
}

// The lines take the new text; their change shows it and fires OnChange.
void TCustomMemo::TextChanged() { lines_.SetText(TControl::GetText()); }

void TCustomMemo::SetWordWrap(bool wrap) {
  word_wrap_ = wrap;
  ApplyEditOptions();
}

void TCustomMemo::SetScrollBars(TScrollStyle style) {
  scroll_bars_ = style;
  ApplyEditOptions();
}

void TCustomMemo::ApplyEditOptions() {
  // A bar that the style does not ask for still appears when the content needs it.
  const auto policy = [](bool on) { return on ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAsNeeded; };
  const bool horizontal =
      scroll_bars_ == TScrollStyle::ssHorizontal || scroll_bars_ == TScrollStyle::ssBoth;
  const bool vertical =
      scroll_bars_ == TScrollStyle::ssVertical || scroll_bars_ == TScrollStyle::ssBoth;
  WithWidgetAs<QAbstractScrollArea>([&](QAbstractScrollArea& area) {
    area.setHorizontalScrollBarPolicy(policy(horizontal));
    area.setVerticalScrollBarPolicy(policy(vertical));
    // Read-only and wrap mode are set per class, because QPlainTextEdit and QTextEdit share only
    // the scroll area as a base for them.
    if (auto* plain = dynamic_cast<QPlainTextEdit*>(&area)) {
      plain->setReadOnly(ReadOnly());
      plain->setLineWrapMode(word_wrap_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    } else if (auto* rich = dynamic_cast<QTextEdit*>(&area)) {
      rich->setReadOnly(ReadOnly());
      rich->setLineWrapMode(word_wrap_ ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    }
  });
}

void TCustomMemo::StringsChanged(TStrings::ChangeKind kind, int index) {
  // Marked before anything else, since ShowLines and an OnChange handler may ask for the text and
  // would get the earlier join.
  text_stale_ = true;
  // The widget already shows what the user typed, and setting it again would move the cursor.
  // LinesEditedByUser fires OnChange itself.
  if (from_widget_) return;
  ShowLines(kind, index);
  // The base version is named on purpose: the memo's own TextChanged sets the lines and would lead
  // back here.
  TCustomEdit::TextChanged();
}

void TCustomMemo::ShowLines(TStrings::ChangeKind, int) {
  const QString text = ToQString(Text());
  WithWidgetAs<QPlainTextEdit>([&](QPlainTextEdit& e) {
    // Unblocked, textChanged would send the program's text back as a user's edit.
    const QSignalBlocker quiet(&e);
    e.setPlainText(text);
  });
}

void TCustomMemo::LinesEditedByUser(std::string text) {
  // The widget's lines end in LF; the window text's in CR LF.
  TStrings edited;
  edited.SetText(text);
  // Lines are compared, not joined texts, so the different line ends do not count as a change.
  if (edited.ToVector() == lines_.ToVector()) return;
  // The flag covers just the Assign, whose notification marks the text stale but must not rewrite
  // the widget.
  from_widget_ = true;
  lines_.Assign(edited);
  from_widget_ = false;
  TCustomEdit::TextChanged();
}

// ---- rich edits ----

TRichEdit::TRichEdit(TComponent* owner) : TCustomMemo(owner, RichWidget{}) {}

void TRichEdit::ShowLines(TStrings::ChangeKind kind, int index) {
  // Only a line added at the end is appended: index 2 of 3 lines is, index 0 of 3 is not.
  // Appending leaves the colours of earlier lines alone, while setPlainText replaces the whole
  // document and loses them.
  const bool appended = kind == TStrings::ChangeKind::kInserted && index == Lines().Count() - 1;
  const QString line = appended ? ToQString(Lines()[index]) : QString();
  const QString all = appended ? QString() : ToQString(Text());
  WithWidgetAs<QTextEdit>([&](QTextEdit& e) {
    const QSignalBlocker quiet(&e);
    if (!appended) {
      e.setPlainText(all);
      return;
    }
    QTextCursor cursor(e.document());
    cursor.movePosition(QTextCursor::End);
    // The first line goes into the block an empty document already has. Default formats keep a new
    // line from taking on the colour of the one before it.
    if (index > 0) cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
    cursor.insertText(line, QTextCharFormat());
  });
}

void TRichEdit::SetSelColor(TColor color) {
  const int start = sel_start_, length = sel_length_;
  WithWidgetAs<QTextEdit>([&](QTextEdit& e) {
    // Qt emits textChanged for a change of format too, although the text stays the same.
    const QSignalBlocker quiet(&e);
    QTextCursor cursor(e.document());
    // The count includes the closing paragraph mark: "abc" counts 4, so the last cursor position
    // is 3. A start of 2 with length 10 is thus cut to positions 2 to 3, the "c".
    const int end = e.document()->characterCount() - 1;
    cursor.setPosition(std::clamp(start, 0, end));
    cursor.setPosition(std::clamp(start + length, 0, end), QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(QtColorOf(color));
    // Merging changes the foreground and keeps the other properties of the characters.
    cursor.mergeCharFormat(format);
  });
}

TColor TRichEdit::ColorAt(int position) const {
  TColor color = clWindowText;
  WithWidgetAs<QTextEdit>([&](QTextEdit& e) {
    QTextCursor cursor(e.document());
    // A cursor's charFormat describes the character before it, hence the step of one: position 0
    // is read with the cursor at 1. A position past the end reads the last character.
    cursor.setPosition(std::clamp(position + 1, 0, e.document()->characterCount() - 1));
    const QTextCharFormat format = cursor.charFormat();
    // Text without a colour of its own reports clWindowText, as does a control without a widget.
    if (format.hasProperty(QTextFormat::ForegroundBrush))
      color = ColorOf(format.foreground().color());
  });
  return color;
}

}  // namespace vcl
