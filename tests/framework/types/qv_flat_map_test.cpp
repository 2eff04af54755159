#include "framework/types/qv_flat_map.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/types/qv_string.h"
#include "framework/types/shared_chunks.h"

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

// A map built with deferred entries: ForEachView reads them as they wait; the first member that
// reaches an entry makes them all, whichever it is, and the map then is an ordinary one; the record
// outlives the carver (the address sanitizer build reports bytes read after their block went, and
// entries never made or made twice).
std::vector<std::pair<QVString, QVString>> Views(const FlatMap& map) {
  std::vector<std::pair<QVString, QVString>> views;
  map.ForEachView([&views](std::string_view key, std::string_view value) {
    views.emplace_back(QVString(key.data(), key.size()), QVString(value.data(), value.size()));
  });
  return views;
}

const std::vector<std::pair<QVString, QVString>> kDeferred = {
    {"A", "1"}, {"B", ""}, {"C", std::string(40, 'L')}, {std::string(20, 'D'), "\xC9"}};

FlatMap Deferred(SharedChunks& chunks) {
  FlatMap map;
  char* bytes = map.ReserveDeferred(kDeferred.size(), 200, chunks);
  for (const auto& [key, value] : kDeferred) {
    const std::string_view keyBytes(bytes, key.size());
    bytes = std::copy(key.begin(), key.end(), bytes);
    const std::string_view valueBytes(bytes, value.size());
    bytes = std::copy(value.begin(), value.end(), bytes);
    map.EmplaceDeferred(keyBytes, valueBytes);
  }
  return map;
}

TEST(QVFlatMap, DeferredEntriesAreMadeByWhicheverMemberReachesThemFirst) {
  const QVString longKey(20, 'D');
  using Reach = std::function<void(FlatMap&)>;
  const std::vector<std::pair<const char*, Reach>> reaches = {
      {"const begin", [](FlatMap& map) { EXPECT_EQ(std::as_const(map).begin()->second, "1"); }},
      {"end", [](FlatMap& map) { EXPECT_EQ((map.end() - 1)->second, "\xC9"); }},
      {"find", [](FlatMap& map) { EXPECT_EQ(map.find("C")->second, std::string(40, 'L')); }},
      {"const find",
       [&](FlatMap& map) { EXPECT_EQ(std::as_const(map).find(longKey)->second, "\xC9"); }},
      {"at", [](FlatMap& map) { EXPECT_EQ(std::as_const(map).at("A"), "1"); }},
      {"operator[]", [](FlatMap& map) { map["E"] = "5"; }},
      {"erase", [](FlatMap& map) { EXPECT_EQ(map.erase("B"), 1u); }},
      {"upper_bound", [](FlatMap& map) { EXPECT_EQ(map.upper_bound("C")->second, "\xC9"); }},
      {"copy", [](FlatMap& map) { EXPECT_EQ(Items(FlatMap(map)).size(), 4u); }},
      {"reserve", [](FlatMap& map) { map.reserve(20); }},
      {"emplace", [](FlatMap& map) { EXPECT_FALSE(map.emplace("A", "x").second); }},
      {"nothing: freed deferred", [](FlatMap&) {}},
  };
  for (const auto& [name, reach] : reaches) {
    SCOPED_TRACE(name);
    FlatMap map;
    {
      SharedChunks chunks;
      map = Deferred(chunks);
    }
    EXPECT_EQ(map.size(), 4u);
    EXPECT_EQ(Views(map), kDeferred);
    FlatMap moved(std::move(map));
    reach(moved);
    if (std::string(name) == "nothing: freed deferred") continue;
    // What the reach changed, on top of the entries made.
    std::vector<std::pair<QVString, QVString>> now(kDeferred);
    if (std::string(name) == "operator[]") now.emplace_back("E", "5");
    if (std::string(name) == "erase") now.erase(now.begin() + 1);
    EXPECT_EQ(Items(moved), now);
    EXPECT_EQ(Views(moved), now);
  }
}

}  // namespace
