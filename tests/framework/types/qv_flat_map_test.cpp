#include "framework/types/qv_flat_map.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "framework/types/qv_string.h"

namespace {

using FlatMap = QVFlatMap<QVString, QVString>;
using TreeMap = std::map<QVString, QVString>;

std::vector<std::pair<QVString, QVString>> Items(const FlatMap& map) {
  return {map.begin(), map.end()};
}

std::vector<std::pair<QVString, QVString>> Items(const TreeMap& map) {
  return {map.begin(), map.end()};
}

// Random operations on both maps with keys from a small set (high bytes and prefixes among them),
// hints anywhere: contents, results and look-ups must agree with the standard map at every step.
TEST(QVFlatMap, BehavesAsTheStandardMapUnderRandomOperations) {
  const std::vector<QVString> keys = {"", "A", "AB", "ABC", "B", "a", "\x80", "\xC9\xEE", "Z9"};
  std::mt19937 random(17);
  FlatMap flat;
  TreeMap tree;
  for (int step = 0; step < 4000; ++step) {
    const QVString& key = keys[random() % keys.size()];
    const QVString value = std::to_string(step);
    switch (random() % 7) {
      case 0:
        flat[key] = value;
        tree[key] = value;
        break;
      case 1: {
        const auto hint = flat.begin() + static_cast<long>(random() % (flat.size() + 1));
        const auto placed = flat.emplace_hint(hint, key, value);
        const auto expected = tree.emplace_hint(tree.end(), key, value);
        EXPECT_EQ(placed->second, expected->second);
        break;
      }
      case 2:
        EXPECT_EQ(flat.emplace(key, value).second, tree.emplace(key, value).second);
        break;
      case 3:
        EXPECT_EQ(flat.try_emplace(key, value).second, tree.try_emplace(key, value).second);
        break;
      case 4:
        EXPECT_EQ(flat.erase(key), tree.erase(key));
        break;
      case 5: {
        const auto it = flat.lower_bound(key);
        const auto expected = tree.lower_bound(key);
        ASSERT_EQ(it == flat.end(), expected == tree.end());
        if (it != flat.end()) EXPECT_EQ(it->first, expected->first);
        break;
      }
      default:
        EXPECT_EQ(flat.count(key), tree.count(key));
        EXPECT_EQ(flat.insert_or_assign(key, value).second,
                  tree.insert_or_assign(key, value).second);
        break;
    }
    ASSERT_EQ(Items(flat), Items(tree)) << "step " << step;
  }
}

TEST(QVFlatMap, EraseDuringIterationAndAt) {
  FlatMap map{{"c", "3"}, {"a", "1"}, {"b", "2"}, {"a", "again"}};
  EXPECT_EQ(map.at("a"), "1");  // the first of equal keys stays, as in the standard map
  EXPECT_THROW(map.at("x"), std::out_of_range);
  for (auto it = map.begin(); it != map.end();) it = it->first == "b" ? map.erase(it) : it + 1;
  EXPECT_EQ(Items(map), (std::vector<std::pair<QVString, QVString>>{{"a", "1"}, {"c", "3"}}));
}

}  // namespace
