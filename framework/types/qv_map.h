// QVMap: the standard ordered map with a virtual destructor, from which the section maps of the
// configuration files are made (records are QVFlatMaps, see qv_flat_map.h). It adds no data;
// other code uses the map operations directly.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <utility>

template <class Key, class Value, class Compare = std::less<Key>,
          class Allocator = std::allocator<std::pair<const Key, Value>>>
class QVMap : public std::map<Key, Value, Compare, Allocator> {
 public:
  using std::map<Key, Value, Compare, Allocator>::map;
  QVMap() = default;
  QVMap(const QVMap&) = default;
  QVMap(QVMap&&) = default;
  QVMap& operator=(const QVMap&) = default;
  QVMap& operator=(QVMap&&) = default;
  virtual ~QVMap() = default;
};
