// Packets and tables are handed on by moving: every configuration type moves without copying its
// content, and a moved-from instance is an empty one that still writes the same format.
#include <gtest/gtest.h>

#include <type_traits>

#include "framework/config/qv_ini.h"
#include "framework/config/qv_ini_plus.h"
#include "framework/config/t_ini.h"
#include "framework/config/t_ini_plus.h"
#include "framework/config/t_properties.h"

namespace {

template <class T>
constexpr bool kMovesWithoutThrowing =
    std::is_nothrow_move_constructible_v<T>&& std::is_nothrow_move_assignable_v<T>;

static_assert(kMovesWithoutThrowing<QVIniPlus>);
static_assert(kMovesWithoutThrowing<QVIni>);
static_assert(kMovesWithoutThrowing<TIni>);
static_assert(kMovesWithoutThrowing<TIniPlus>);
static_assert(kMovesWithoutThrowing<TProperties>);

TEST(ConfigMoves, QVIniPlusMovesItsRecordsInPlace) {
  QVIniPlus packet;
  packet.PutField("S", "k", "a value long enough to live on the heap", 0);
  const char* const storage = packet["S"][0]["k"].data();

  QVIniPlus moved(std::move(packet));
  EXPECT_EQ(moved["S"][0]["k"].data(), storage);
  QVIniPlus assigned;
  assigned = std::move(moved);
  EXPECT_EQ(assigned["S"][0]["k"].data(), storage);

  // The moved-from packet is reused as a fresh one.
  moved.clear();
  moved.PutField("T", "a", "1\n2", 0);
  EXPECT_EQ(moved.ToString(), "[T]\r\na=1<+Nx7Ytsc/>2\r\n");
}

TEST(ConfigMoves, MovedFromInstancesKeepTheFormat) {
  QVIni ini;
  ini.Parse("[S]\r\nk=v\r\n");
  QVIni iniTarget(std::move(ini));
  ini.Parse("[T]\r\nk=1 ;j=2\r\n");
  EXPECT_EQ(ini.GetProperty("T", "j"), "2");
  EXPECT_EQ(iniTarget.GetProperty("S", "k"), "v");

  TIniPlus table;
  table.PutField("S", "k", "v", 0);
  TIniPlus tableTarget(std::move(table));
  table.PutField("T", "a", "1\n2", 0);
  EXPECT_EQ(table.ToStream(), "[T]\r\na=1<+Nx7Ytsc/>2 ;\r\n");
  EXPECT_EQ(tableTarget.GetField("S", "k", 0), "v");
}

}  // namespace
