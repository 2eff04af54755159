// QVVector: the thin template over the standard vector from which the list and table types of
// the framework are made. It adds no data and no virtual operation, so a QVVector stands wherever
// the standard vector does and other code uses the vector's operations on it directly.
#pragma once

#include <memory>
#include <vector>

template <class T, class Allocator = std::allocator<T>>
class QVVector : public std::vector<T, Allocator> {
 public:
  using std::vector<T, Allocator>::vector;
};
