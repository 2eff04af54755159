/*
 * Collects every layout fault of one window as lines of text, so a caller sees them all at once
 * and not just the first. LayoutProblems drives it: a Checker walks the shown widgets from the
 * window down, then the menu bars, then the named picture frames are compared pixel by pixel, and
 * last the window's own place on the screen is tested. All four steps append to the checker's one
 * list, so its order follows theirs. Sizes are read as they stand, so the window must be shown and
 * laid out before the call.
 */
#include "layout_check.h"

#include <QAbstractButton>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRawFont>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <optional>

namespace ui_test {
namespace {

// The message at the end of LayoutProblems spells these two sizes out, so a change here needs one
// there.
constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;

// Works on its own copy, so the widget keeps its text: "&File" is measured as "File", since the
// mnemonic mark takes no room.
QString Shown(QString text) { return text.remove(QLatin1Char('&')); }

std::string Name(const QWidget& widget) {
  const QString name = widget.objectName();
  return name.isEmpty() ? widget.metaObject()->className() : name.toStdString();
}

// Holds the rules by reference, so they must outlive it.
class Checker {
 public:
  explicit Checker(const LayoutRules& rules) : rules_(rules) {}

  // Parents come before their children. A hidden widget ends the descent, so nothing below it is
  // checked; child windows are passed over because they are laid out apart from this one.
  void Walk(QWidget& widget) {
    if (!widget.isVisible()) return;
    Texts(widget);
    Overlaps(widget);
    for (QObject* child : widget.children()) {
      if (auto* inner = qobject_cast<QWidget*>(child); inner && !inner->isWindow()) Walk(*inner);
    }
  }

  // Menu entries are actions, not child widgets of the bar, so Walk never meets them.
  void Menus(QWidget& window) {
    for (QMenuBar* bar : window.findChildren<QMenuBar*>()) {
      for (QAction* action : bar->actions()) MenuAction(*bar, *action);
    }
  }

  std::vector<std::string> problems;

 private:
  void Problem(const QWidget& widget, const std::string& what) {
    problems.push_back(Name(widget) + ": " + what);
  }

  // Every character of the text in the widget's font, or in a font the desktop falls back to.
  void Glyphs(const QWidget& widget, const QString& text, const QFont& font) {
    const QFontMetrics metrics(font);
    // Whole code points, so that a character stored as a surrogate pair is looked up once and not
    // as two halves.
    for (const uint code : text.toUcs4()) {
      // Codes below 0x20, such as line breaks and tabs, have no glyph of their own to draw.
      if (code < 0x20 || metrics.inFontUcs4(code)) continue;
      if (!InSomeFont(code)) {
        Problem(widget, "no glyph for U+" + QString::number(code, 16).toUpper().toStdString() +
                            " in \"" + text.toStdString() + "\"");
      }
    }
  }

  static bool InSomeFont(uint code) {
    for (const QString& family : QFontDatabase::families()) {
      if (QFontMetrics(QFont(family)).inFontUcs4(code)) return true;
    }
    return false;
  }

  // For text on a single line. The glyphs are checked even when the width fits, and a text exactly
  // as wide as its room passes: 120 px in 120 is fine, 121 is reported.
  void Fits(const QWidget& widget, const QString& text, int room, const char* what) {
    if (text.isEmpty()) return;
    Glyphs(widget, text, widget.font());
    const int needed = widget.fontMetrics().horizontalAdvance(text);
    if (needed > room) {
      Problem(widget, std::string(what) + " \"" + text.toStdString() + "\" needs " +
                          std::to_string(needed) + " px, has " + std::to_string(room));
    }
  }

  void Texts(QWidget& widget) {
    if (auto* label = qobject_cast<QLabel*>(&widget)) {
      const QString text = Shown(label->text());
      // A wrapped text adapts to the width, so only the height it then needs can show that it is
      // cut.
      if (label->wordWrap()) {
        Glyphs(widget, text, label->font());
        if (label->heightForWidth(label->contentsRect().width()) > label->contentsRect().height()) {
          Problem(widget, "wrapped text \"" + text.toStdString() + "\" is taller than its room");
        }
      } else {
        Fits(widget, text, label->contentsRect().width(), "text");
      }
    } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
      const auto* tool = qobject_cast<QToolButton*>(&widget);
      // An icon-only tool button doesn't draw its text, so neither glyphs nor width matter.
      if (tool == nullptr || tool->toolButtonStyle() != Qt::ToolButtonIconOnly) {
        Glyphs(widget, Shown(button->text()), button->font());
        // The size hint counts the style's padding and any icon as well as the text, so it is held
        // against the button's full width.
        if (!button->text().isEmpty() && button->sizeHint().width() > button->width()) {
          Problem(widget, "button \"" + Shown(button->text()).toStdString() + "\" needs " +
                              std::to_string(button->sizeHint().width()) + " px, has " +
                              std::to_string(button->width()));
        }
      }
    } else if (auto* group = qobject_cast<QGroupBox*>(&widget)) {
      QStyleOptionGroupBox option;
      option.initFrom(group);
      option.text = group->title();
      option.subControls = QStyle::SC_GroupBoxLabel;
      const QRect title = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                         QStyle::SC_GroupBoxLabel, group);
      // The larger of the two widths counts: with a title rectangle of 90 px in a box of 200, the
      // room is 184.
      Fits(widget, Shown(group->title()), std::max(title.width(), group->width() - 16), "title");
    } else if (auto* tree = qobject_cast<QTreeWidget*>(&widget)) {
      Tree(*tree);
    }
  }

  void Tree(QTreeWidget& tree) {
    QHeaderView* header = tree.header();
    const QTreeWidgetItem* titles = tree.headerItem();
    // Space lost on both sides of a title: a style margin of 4 gives 2 * 4 + 4 = 12, leaving 88 px
    // in a section of 100.
    const int margin = 2 * tree.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    for (int column = 0; column < tree.columnCount(); ++column) {
      const QString title = titles->text(column);
      const int room = header->sectionSize(column) - margin;
      Glyphs(tree, title, header->font());
      if (QFontMetrics(header->font()).horizontalAdvance(title) > room) {
        Problem(tree, "column title \"" + title.toStdString() + "\" needs " +
                          std::to_string(QFontMetrics(header->font()).horizontalAdvance(title)) +
                          " px, has " + std::to_string(room));
      }
      // Only top-level items are read; nested ones are not visited.
      for (int row = 0; row < tree.topLevelItemCount(); ++row) {
        const QString text = tree.topLevelItem(row)->text(column);
        Glyphs(tree, text, tree.font());
        // A row's last column may run on: the list scrolls sideways to it.
        if (column + 1 < tree.columnCount() &&
            tree.fontMetrics().horizontalAdvance(text) > header->sectionSize(column) - 6) {
          Problem(tree, "row " + std::to_string(row) + " column " + std::to_string(column) + " \"" +
                            text.toStdString() + "\" is cut");
        }
      }
    }
  }

  // Descends into submenus, with the submenu as the new owner, so its font is used and its name
  // reported. Widths are not tested here, only glyphs.
  void MenuAction(QWidget& owner, QAction& action) {
    Glyphs(owner, Shown(action.text()), owner.font());
    if (QMenu* menu = action.menu()) {
      for (QAction* inner : menu->actions()) MenuAction(*menu, *inner);
    }
  }

  // The visible children of one parent, pairwise.
  void Overlaps(QWidget& parent) {
    std::vector<QWidget*> children;
    for (QObject* child : parent.children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      // Unnamed children are left out, as the allowed overlaps can only tell controls apart by
      // name.
      if (widget && !widget->isWindow() && widget->isVisible() && !widget->objectName().isEmpty()) {
        children.push_back(widget);
      }
    }
    for (size_t i = 0; i < children.size(); ++i) {
      for (size_t j = i + 1; j < children.size(); ++j) {
        // Both rectangles are in the parent's coordinates. Controls that merely touch share no
        // pixel: one covering x 0 to 99 and one starting at 100 pass.
        const QRect shared = children[i]->geometry().intersected(children[j]->geometry());
        if (shared.isEmpty()) continue;
        const std::pair<std::string, std::string> pair{Name(*children[i]), Name(*children[j])};
        // Looked up both ways round, so a rule may name the pair in either order.
        if (rules_.allowed_overlaps.count(pair) != 0 ||
            rules_.allowed_overlaps.count({pair.second, pair.first}) != 0) {
          continue;
        }
        Problem(parent, pair.first + " overlaps " + pair.second);
      }
    }
  }

  const LayoutRules& rules_;
};

// The first border pixel of the frame whose colour differs from the frame's top-left corner;
// nullopt when the border is whole.
std::optional<QPoint> BrokenBorder(const QImage& picture, const PictureFrame& frame) {
  const QRgb colour = picture.pixel(frame.left, frame.top);
  std::vector<QPoint> border;
  // Right and bottom are exclusive: left 10 and right 20 cover x 10 to 19. The order of the points
  // decides which break is reported first: top and bottom edges from the left, then the sides from
  // the top.
  for (int x = frame.left; x < frame.right; ++x) {
    border.emplace_back(x, frame.top);
    border.emplace_back(x, frame.bottom - 1);
  }
  for (int y = frame.top; y < frame.bottom; ++y) {
    border.emplace_back(frame.left, y);
    border.emplace_back(frame.right - 1, y);
  }
  for (const QPoint& point : border) {
    if (picture.pixel(point) != colour) return point;
  }
  return std::nullopt;
}

void PictureFrames(QWidget& window, const LayoutRules& rules, std::vector<std::string>& problems) {
  for (const PictureFrame& frame : rules.picture_frames) {
    const std::string where = frame.picture + ": the frame (" + std::to_string(frame.left) + ", " +
                              std::to_string(frame.top) + ")-(" + std::to_string(frame.right) +
                              ", " + std::to_string(frame.bottom) + ")";
    auto* label = window.findChild<QLabel*>(QString::fromStdString(frame.picture));
    const QImage picture = label != nullptr ? label->pixmap().toImage() : QImage();
    // Must come before BrokenBorder, which reads pixels without checking bounds. A missing label
    // or an empty picture gives a null image and is reported too, so a misspelt name can't pass
    // unnoticed. QRect's second point is inclusive, hence the - 1.
    if (picture.isNull() || !picture.rect().contains(QRect(QPoint(frame.left, frame.top),
                                                           QPoint(frame.right - 1, frame.bottom - 1)))) {
      problems.push_back(where + " is not in a shown picture");
      continue;
    }
    if (const std::optional<QPoint> broken = BrokenBorder(picture, frame)) {
      problems.push_back(where + " is broken at (" + std::to_string(broken->x()) + ", " +
                         std::to_string(broken->y()) + ")");
    }
  }
}

}  // namespace

std::vector<std::string> LayoutProblems(QWidget& window, const LayoutRules& rules) {
  Checker checker(rules);
  checker.Walk(window);
  checker.Menus(window);
  PictureFrames(window, rules, checker.problems);
  // The frame as the window manager placed it: a window of a fitting size can still reach past
  // an edge of the screen.
  const QRect frame = window.frameGeometry();
  // The whole frame must lie inside: one 300 px wide at x 1000 ends at pixel 1299, past the last
  // one, 1279, and is reported.
  if (!QRect(0, 0, kScreenWidth, kScreenHeight).contains(frame)) {
    checker.problems.push_back(
        Name(window) + ": the window (" + std::to_string(frame.width()) + " x " +
        std::to_string(frame.height()) + " at " + std::to_string(frame.x()) + ", " +
        std::to_string(frame.y()) + ") does not lie on a 1280 x 800 screen");
  }
  return checker.problems;
}

}  // namespace ui_test
