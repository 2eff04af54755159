// The typed value families through the ordinals: absent keys, independent maps, exact bytes and
// bits, and the bound on error texts.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "store/gdm_installation.h"
#include "framework/types/t_exception.h"

namespace {

using gdm_test::ErrorText;
using gdm_test::ReturnedText;
using gdm_test::StoreEntry;

using StoreTypedValuesTest = gdm_test::GdmFixture;

// The value variables start at marker contents, 41 and 'x', so a failing get that wrote anything
// to its output would show. Int and Long share one function type, which lets the loop run both
// ordinals through the same checks.
TEST_F(StoreTypedValuesTest, GetOfAnAbsentKeyFailsAndLeavesTheValueAlone) {
  for (uint32_t ordinal : {gdm::kGetInt, gdm::kGetLong}) {
    ErrorText error;
    int32_t value = 41;
    EXPECT_EQ(StoreEntry<gdm::GetInt32Fn>(ordinal)("absent", &value, error.text), -1);
    EXPECT_EQ(error.str(), "GDMGDMD01 key is not exist.key=absent");
    EXPECT_EQ(value, 41);
  }
  ErrorText error;
  char flag = 'x';
  EXPECT_EQ(StoreEntry<gdm::GetBoolFn>(gdm::kGetBool)("absent", &flag, error.text), -1);
  EXPECT_EQ(flag, 'x');
  ReturnedText text;
  EXPECT_EQ(
      StoreEntry<gdm::GetStringFn>(gdm::kGetString)("absent", &text.data, &text.length, error.text),
      -1);
  // The pointer is still null after the failure, so a failing get hands out no buffer.
  EXPECT_EQ(text.data, nullptr);
  // Has and a failing Get create nothing.
  EXPECT_FALSE(GDM::HasInt("absent"));
  EXPECT_FALSE(GDM::HasString("absent"));
}

// One error buffer serves all three calls, so a write by any of them shows in the single check at
// the end.
TEST_F(StoreTypedValuesTest, SetOperationsNeverWriteTheErrorBuffer) {
  ErrorText error;
  EXPECT_EQ(StoreEntry<gdm::SetInt32Fn>(gdm::kSetInt)("k", 1, error.text), 0);
  EXPECT_EQ(StoreEntry<gdm::SetDoubleFn>(gdm::kSetDouble)("k", 1.5, error.text), 0);
  EXPECT_EQ(StoreEntry<gdm::SetStringFn>(gdm::kSetString)("k", "v", 1, error.text), 0);
  EXPECT_TRUE(error.untouched());
}

TEST_F(StoreTypedValuesTest, OneKeyInEveryFamilyHoldsIndependentValues) {
  GDM::SetBool("X", 'b');
  GDM::SetInt("X", -1);
  GDM::SetLong("X", 2);
  // This has the same 32 bits as the Int's -1, so a mix-up of signed and unsigned storage would
  // show when both are read back.
  GDM::SetULong("X", 0xFFFFFFFFu);
  GDM::SetDouble("X", 0.25);
  GDM::SetString("X", "text");
  // The value fills all eight bytes; cut to 32 bits it would read back as 0x55667788.
  GDM::SetHandle("X", 0x1122334455667788ull);
  GDM::SetProperty("X", {{"A", "1"}});
  EXPECT_EQ(GDM::GetBool("X"), 'b');
  EXPECT_EQ(GDM::GetInt("X"), -1);
  EXPECT_EQ(GDM::GetLong("X"), 2);
  EXPECT_EQ(GDM::GetULong("X"), 0xFFFFFFFFu);
  EXPECT_EQ(GDM::GetDouble("X"), 0.25);
  EXPECT_EQ(GDM::GetString("X"), "text");
  EXPECT_EQ(GDM::GetHandle("X"), 0x1122334455667788ull);
  // Deleting from one family must leave the same key in the others, so Long, String and Property
  // are read again afterwards.
  GDM::DeleteInt("X");
  EXPECT_FALSE(GDM::HasInt("X"));
  EXPECT_EQ(GDM::GetLong("X"), 2);
  EXPECT_EQ(GDM::GetString("X"), "text");
  EXPECT_EQ(GDM::GetPropertyItem("X", "A"), "1");
}

// GetInt has to throw here. If it returned, FAIL would leave the test at once, so the last check,
// that the Long still holds 12, runs only after the expected exception.
TEST_F(StoreTypedValuesTest, IntAndLongAreSeparateMaps) {
  GDM::SetLong("L", 12);
  try {
    GDM::GetInt("L");
    FAIL() << "GetInt found a Long";
  } catch (const TException& e) {
    EXPECT_EQ(e.GetMessage(), "GDMGDMD01 key is not exist.key=L");
  }
  EXPECT_EQ(GDM::GetLong("L"), 12);
}

// Case and a trailing space make different keys, and the empty key is a valid one. Setting "Key"
// again replaces its 1 with 5.
TEST_F(StoreTypedValuesTest, KeysAreBytesCompared) {
  GDM::SetInt("Key", 1);
  GDM::SetInt("KEY", 2);
  GDM::SetInt("Key ", 3);
  GDM::SetInt("", 4);
  EXPECT_EQ(GDM::GetInt("Key"), 1);
  EXPECT_EQ(GDM::GetInt("KEY"), 2);
  EXPECT_EQ(GDM::GetInt("Key "), 3);
  EXPECT_EQ(GDM::GetInt(""), 4);
  GDM::SetInt("Key", 5);
  EXPECT_EQ(GDM::GetInt("Key"), 5);
}

TEST_F(StoreTypedValuesTest, StringsKeepEveryByte) {
  GDM::SetString("empty", "");
  EXPECT_TRUE(GDM::HasString("empty"));
  ErrorText error;
  ReturnedText text;
  ASSERT_EQ(
      StoreEntry<gdm::GetStringFn>(gdm::kGetString)("empty", &text.data, &text.length, error.text),
      0);
  EXPECT_EQ(text.length, 0u);
  // A stored empty string is not an absent one: the get succeeds with length 0 and a pointer to a
  // terminating zero, where an absent key leaves the pointer null.
  ASSERT_NE(text.data, nullptr);
  EXPECT_EQ(text.data[0], '\0');

  // The explicit length is needed, since without it the constructor would stop at the zero byte
  // and hold only "ab".
  const std::string withNul("ab\0cd", 5);
  GDM::SetString("nul", withNul);
  EXPECT_EQ(GDM::GetString("nul"), withNul);
}

TEST_F(StoreTypedValuesTest, BoolKeepsTheLowByteAndDoublesTheirBits) {
  ErrorText error;
  // 0x101 is 257; its low byte is 1, and that is what GetBool returns.
  ASSERT_EQ(StoreEntry<gdm::SetBoolFn>(gdm::kSetBool)("b", 0x101, error.text), 0);
  EXPECT_EQ(GDM::GetBool("b"), 1);
  for (double value : {-0.0, std::numeric_limits<double>::infinity(),
                       -std::numeric_limits<double>::infinity(), 1e-310}) {
    GDM::SetDouble("d", value);
    const double back = GDM::GetDouble("d");
    // The bytes are compared because -0.0 == 0.0 holds, so an ordinary comparison would miss a
    // lost sign. 1e-310 is subnormal and would come back as 0 if it were flushed.
    EXPECT_EQ(std::memcmp(&back, &value, sizeof(double)), 0) << value;
  }
}

TEST_F(StoreTypedValuesTest, DeleteOfAnAbsentHandleDoesNothing) {
  GDM::DeleteHandle("none");
  GDM::SetHandle("h", 5);
  GDM::DeleteHandle("h");
  EXPECT_FALSE(GDM::HasHandle("h"));
  EXPECT_THROW(GDM::GetHandle("h"), TException);
}

TEST_F(StoreTypedValuesTest, ErrorTextsAreCutTo255Bytes) {
  const std::string key(1000, 'k');
  char buffer[300];
  // The fill makes a write past the allowed length visible. The prefix takes 31 bytes, so 224 of
  // the 1000 key bytes fit into the 255; the terminator lands at index 255 and index 256 must
  // still be '#'.
  std::memset(buffer, '#', sizeof(buffer));
  int32_t value = 0;
  EXPECT_EQ(StoreEntry<gdm::GetInt32Fn>(gdm::kGetInt)(key.c_str(), &value, buffer), -1);
  EXPECT_EQ(std::strlen(buffer), 255u);
  EXPECT_EQ(std::string(buffer, 31), "GDMGDMD01 key is not exist.key=");
  EXPECT_EQ(buffer[256], '#');
}

}  // namespace
