// The packet walk that finds the first value the host would refuse.
#include "framework/bindings/record_text_checks.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/config/qv_ini_plus.h"

namespace {

const std::string kGbZhongWen = "\xD6\xD0\xCE\xC4";   // 中文 (code page 936)
const std::string kBig5YinHang = "\xBB\xC8\xA6\xE6";  // 銀行 (code page 950)

TEST(RecordTextChecksTest, FindIllegalValueWalksSectionsRecordsAndFieldsInOrder) {
  QVIniPlus packet;
  packet.PutField("B", "AAA", "b-first\x01", 0);
  packet.PutField("A", "ZZZ", "a-rec0", 0);
  packet.PutField("A", "YYY", "a1-y\x02", 1);
  packet.PutField("A", "XXX", "a1-x\x03", 1);
  EXPECT_EQ(FindIllegalValue(packet), "a1-x\x03");

  QVIniPlus legal;
  legal.PutField("INFO", "FUNNAM", kGbZhongWen, 0);
  legal.PutField("INFO", "LGNNAM", kBig5YinHang, 0);
  EXPECT_EQ(FindIllegalValue(legal), "");
  EXPECT_EQ(FindIllegalValue(QVIniPlus()), "");
}

}  // namespace
