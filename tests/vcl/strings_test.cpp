/*
 * Checks how a string list splits and joins lines, bounds its indexes and reports changes, and how
 * a font converts between height and size and reports changes. Each test builds its own objects,
 * so none depends on another's state or order. Notices are gathered by a recording observer or a
 * counter, then compared as a whole at the end.
 */
#include "vcl/strings.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "vcl/font.h"
#include "vcl/object.h"

namespace vcl {
namespace {

using ::testing::ElementsAre;
using Kind = TStrings::ChangeKind;

class RecordingObserver : public TStrings::Observer {
 public:
  void StringsChanged(Kind kind, int index) override { changes.emplace_back(kind, index); }
  std::vector<std::pair<Kind, int>> changes;
};

TEST(StringsTest, SetTextSplitsAtEveryLineEnd) {
  struct Case {
    std::string text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb\rc", {"a", "b", "c"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\r\n", {""}},
      {"\xc4\xe3\xba\xc3\n\xca\xc0", {"\xc4\xe3\xba\xc3", "\xca\xc0"}},  // GBK text stays bytes
  };
  // CR LF counts as one line end, and a final line end closes the last line without opening
  // another: "a\r\nb\r\n" gives two lines, "\r\n" one empty line, empty text none.
  for (const Case& c : cases) {
    TStrings strings;
    strings.SetText(c.text);
    EXPECT_EQ(strings.ToVector(), c.lines) << c.text;
  }
}

TEST(StringsTest, TextEndsEveryLineWithCrLf) {
  TStrings strings;
  strings.Add("a");
  strings.Add("");
  EXPECT_EQ(strings.Text(), "a\r\n\r\n");
}

TEST(StringsTest, IndexesOutOfBoundsRaise) {
  TStrings strings;
  strings.Add("a");
  EXPECT_THROW(strings.Strings(1), EVclError);
  EXPECT_THROW(strings.Put(-1, "x"), EVclError);
  EXPECT_THROW(strings.Delete(1), EVclError);
  EXPECT_THROW(strings.Insert(2, "x"), EVclError);
  strings.Insert(1, "b");  // at the end is allowed
  EXPECT_THAT(strings.ToVector(), ElementsAre("a", "b"));
}

TEST(StringsTest, ObserverSeesEachChangeAndOneResetForAnUpdate) {
  TStrings strings;
  RecordingObserver observer;
  strings.SetObserver(&observer);
  int change_events = 0;
  strings.OnChange = [&] { ++change_events; };
  strings.Add("a");
  strings.Insert(0, "b");
  // "b" went in at 0 and moved "a" to 1, so this replaces "a", and the delete below takes "b".
  strings.Put(1, "c");
  strings.Delete(0);
  // Both adds inside the update count as one reset, and Clear gives the second: with the four
  // single changes before, six events.
  strings.BeginUpdate();
  strings.Add("d");
  strings.Add("e");
  strings.EndUpdate();
  strings.Clear();
  EXPECT_THAT(observer.changes,
              ElementsAre(std::pair(Kind::kInserted, 0), std::pair(Kind::kInserted, 0),
                          std::pair(Kind::kReplaced, 1), std::pair(Kind::kDeleted, 0),
                          std::pair(Kind::kReset, 0), std::pair(Kind::kReset, 0)));
  EXPECT_EQ(change_events, 6);
  EXPECT_EQ(strings.Count(), 0);
}

TEST(FontTest, SizeAndHeightStayInStepAtNinetySixDotsAnInch) {
  struct Case {
    int height;
    int size;
  };
  // Size is the height's magnitude times 72/96, rounded: 11 gives 8.25, so 8. Size 9 goes back to
  // -12, the negative form.
  for (const Case c : {Case{-12, 9}, Case{-11, 8}, Case{-16, 12}, Case{12, 9}}) {
    TFont font;
    font.SetHeight(c.height);
    EXPECT_EQ(font.Size(), c.size) << c.height;
  }
  TFont font;
  font.SetSize(9);
  EXPECT_EQ(font.Height(), -12);
}

TEST(FontTest, OnChangeFiresOnlyForRealChanges) {
  TFont font;
  int changes = 0;
  font.OnChange = [&] { ++changes; };
  // The one change counted; repeating it, writing back the same size and assigning an equal font
  // add none.
  font.SetCharset(kGb2312Charset);
  font.SetCharset(kGb2312Charset);
  font.SetSize(font.Size());
  TFont other;
  other.Assign(font);
  font.Assign(other);
  EXPECT_EQ(changes, 1);
}

}  // namespace
}  // namespace vcl
