/*
 * Checks a flat set of "key=value" lines, kept sorted by key, in memory and on disk. Loading is
 * strict: one malformed line fails the whole load and leaves the set empty. Blanks belong to keys
 * and values, and the first of several equal keys wins. Saving is just as strict and refuses
 * entries that a later load would read differently, so the file tests compare the saved bytes as
 * well as the set read back.
 */
#include "framework/config/t_properties.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "temp_folder.h"

namespace {

// A length of -1 means that the text runs up to its NUL.
bool Load(TProperties& props, const std::string& text) {
  return props.LoadFromStream(text.c_str(), -1);
}

TEST(TPropertiesLoad, FirstKeyWinsAndBlanksStay) {
  TProperties props;
  // "b=3" comes second and is ignored. "k = v" is split at the "=" without trimming, which gives
  // the key "k " and the value " v".
  ASSERT_TRUE(Load(props, "#comment\r\nb=2\r\na=1\r\nb=3\r\nk = v\r\n"));
  EXPECT_EQ(props.GetSize(), 3);
  EXPECT_EQ(props["b"], "2");
  EXPECT_EQ(props["k "], " v");
  EXPECT_EQ(props.ToString(), "a=1\r\nb=2\r\nk = v\r\n");
}

TEST(TPropertiesLoad, MalformedLineEmptiesTheSet) {
  // A CR is accepted only at the end of a line, so "a=1\rb=2" is malformed although it holds an
  // "=". Lines before the bad one do not survive either.
  const char* const bad[] = {"a=1\n;x\n", "a=1\nnoequals\nb=2\n", "a=1\rb=2\n", "a=1\nb\r=2"};
  for (const char* text : bad) {
    TProperties props;
    // The entry from before the load shows that failure clears the set and does not merely skip
    // the new lines.
    props.AddProperty("old", "1");
    EXPECT_FALSE(Load(props, text)) << text;
    EXPECT_TRUE(props.IsEmpty()) << text;
  }
}

TEST(TPropertiesLoad, LineEndsAndEmptyKeys) {
  TProperties crlf, lf;
  // The last line ends in a lone CR without LF, which is still taken as part of the line end. The
  // blank line in between is skipped, not refused.
  ASSERT_TRUE(Load(crlf, "a=1\r\n\r\nb=2\r"));
  ASSERT_TRUE(Load(lf, "a=1\n\nb=2"));
  EXPECT_EQ(crlf.ToString(), lf.ToString());
  EXPECT_EQ(crlf.ToString(), "a=1\r\nb=2\r\n");

  TProperties props;
  ASSERT_TRUE(Load(props, "=\n"));
  EXPECT_TRUE(props.ContainsKey(""));
  EXPECT_EQ(props[""], "");
  // The first "=" is the separator even at position 0, so the key is empty and the rest, with its
  // second "=", is the value.
  ASSERT_TRUE(Load(props, "=a=b\n"));
  EXPECT_EQ(props[""], "a=b");
  EXPECT_TRUE(Load(props, ""));
  EXPECT_TRUE(props.IsEmpty());
}

TEST(TPropertiesLoad, LengthCutsTheTextAndBadArgumentsAreRefused) {
  TProperties props;
  EXPECT_FALSE(props.LoadFromStream("a=1\nb=2\n", 5));  // "a=1\nb": "b" holds no "="
  EXPECT_TRUE(props.IsEmpty());
  // Four bytes end exactly after the first line break, so the second entry is never seen and the
  // load succeeds.
  EXPECT_TRUE(props.LoadFromStream("a=1\nb=2\n", 4));
  EXPECT_EQ(props.ToString(), "a=1\r\n");
  EXPECT_TRUE(props.LoadFromStream("a=1", 100));  // stops at the NUL
  EXPECT_EQ(props.ToString(), "a=1\r\n");
  // A null text and a length below -1 are refused, and the entry loaded just before is gone
  // afterwards.
  EXPECT_FALSE(props.LoadFromStream(nullptr, -1));
  EXPECT_FALSE(props.LoadFromStream("a=1", -2));
  EXPECT_TRUE(props.IsEmpty());
}

TEST(TPropertiesAccess, PositionsAndEdits) {
  TProperties props;
  ASSERT_TRUE(Load(props, "b=2\na=1\nc=1\n"));
  EXPECT_EQ(props.IndexOf("a"), 0);
  EXPECT_EQ(props.IndexOf("c"), 2);
  // A missing key gives the count, 3, one past the last valid position, so callers compare with
  // GetSize and not with -1.
  EXPECT_EQ(props.IndexOf("zz"), 3);
  EXPECT_EQ(props.GetKey(-1), "a");
  EXPECT_EQ(props.GetProperty(1), "2");
  EXPECT_EQ(props.GetKey(props.GetSize()), "");
  // This overload searches by value. Both "a" and "c" hold "1", and the first in key order is
  // returned.
  EXPECT_EQ(props.GetKey("1"), "a");
  EXPECT_EQ(props.GetKey("9"), "");
  EXPECT_EQ(props.GetProperty("zz", "dflt"), "dflt");
  // Reading a missing key through the brackets gives an empty string and, unlike a std::map, adds
  // no entry.
  EXPECT_EQ(props["zz"], "");
  EXPECT_FALSE(props.ContainsKey("zz"));

  // Adding never overwrites and modifying never creates; each returns false and changes nothing in
  // the other's case.
  EXPECT_FALSE(props.AddProperty("a", "9"));
  EXPECT_EQ(props["a"], "1");
  EXPECT_FALSE(props.ModifyProperty("zz", "9"));
  EXPECT_FALSE(props.ContainsKey("zz"));
  EXPECT_TRUE(props.ModifyProperty("a", "9"));
  EXPECT_EQ(props["a"], "9");
  EXPECT_TRUE(props.RemoveProperty("a"));
  EXPECT_FALSE(props.RemoveProperty("a"));
  EXPECT_EQ(TProperties().GetKey(-1), "");
}

TEST(TPropertiesFile, LoadAndSave) {
  TempFolder folder;
  TProperties props;
  ASSERT_TRUE(Load(props, "a=1\n"));
  const std::string missing = folder.File("missing.properties");
  // The second argument decides what a missing file means: false fails and keeps the current
  // entries, true creates the file and succeeds with an empty set.
  EXPECT_FALSE(props.Load(missing, false));
  EXPECT_EQ(props["a"], "1");
  EXPECT_TRUE(props.Load(missing, true));
  EXPECT_TRUE(props.IsEmpty());
  EXPECT_TRUE(std::filesystem::exists(missing));

  const std::string withNul = folder.File("nul.properties");
  // The length 10 covers the bytes after the NUL. Reading stops at the NUL; otherwise the "c"
  // behind it would make the line b=2 wrong.
  TempFolder::Write(withNul, std::string("a=1\nb=2\0c\n", 10));
  EXPECT_TRUE(props.Load(withNul, false));
  EXPECT_EQ(props.ToString(), "a=1\r\nb=2\r\n");

  const std::string saved = folder.File("saved.properties");
  EXPECT_TRUE(props.Save(saved, "note"));
  EXPECT_EQ(TempFolder::Read(saved), "#note\r\na=1\r\nb=2\r\n");
  TProperties back;
  EXPECT_TRUE(back.Load(saved, false));
  EXPECT_EQ(back.ToString(), props.ToString());
  EXPECT_TRUE(props.Save(saved, ""));
  EXPECT_EQ(TempFolder::Read(saved), "a=1\r\nb=2\r\n");
  // Saving an empty set is a success that truncates the existing file to zero bytes.
  EXPECT_TRUE(TProperties().Save(saved, ""));
  EXPECT_EQ(TempFolder::Read(saved), "");
  EXPECT_FALSE(props.Save(folder.File("no/such/folder/x"), ""));
}

// Whatever Save writes, Load gives back: an entry or comment that would not read back the same
// refuses the save and leaves the file as it was.
TEST(TPropertiesFile, SaveRefusesWhatWouldNotReadBack) {
  TempFolder folder;
  const std::string saved = folder.File("saved.properties");
  TempFolder::Write(saved, "old=1\r\n");
  struct Case {
    std::string key, value, comment;
  };
  // Each case would change on the way back: "line\r\nnext" would leave a second line without "=",
  // a CR at the end would be trimmed, the key "a=b" would come back as "a" with the value "b=1",
  // and "#a" as a comment.
  const Case refused[] = {
      {"a", "line\r\nnext", ""}, {"a", "cr\r", ""}, {"a", std::string("n\0l", 3), ""},
      {"a=b", "1", ""},          {"#a", "1", ""},   {"a\nb", "1", ""},
      {"a", "1", "two\nlines"},
  };
  for (const Case& c : refused) {
    TProperties props;
    props.AddProperty(c.key, c.value);
    EXPECT_FALSE(props.Save(saved, c.comment)) << c.key;
    EXPECT_EQ(TempFolder::Read(saved), "old=1\r\n");
  }
  TProperties fine;
  fine.AddProperty("", "empty key");
  // The value may hold "=" and "#", since only the first "=" separates and "#" marks a comment
  // only at the start of a line.
  fine.AddProperty("k", "a=b #c");
  ASSERT_TRUE(fine.Save(saved, "# note"));
  TProperties back;
  ASSERT_TRUE(back.Load(saved, false));
  EXPECT_EQ(back.ToString(), fine.ToString());
}

}  // namespace
