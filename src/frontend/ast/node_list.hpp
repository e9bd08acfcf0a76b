// A node's list of child nodes (a block's statements, a call's arguments, a class's methods): the
// address of the first item and the number of items, read like a std::vector.
//
// The items are stored by the tree's Arena (Arena::list), copied there at their final size when
// the list is made, so a list costs its node sixteen bytes and no heap block of its own; a large
// program has hundreds of thousands of lists, most of them short. A list is never resized: code
// that changes a list after parsing builds the new items (in a std::vector, say) and stores them as
// a new list. Copying a NodeList copies the address, so both copies read the same items.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <stdexcept>
#include <vector>

namespace tavro::ast {

class Arena;
struct Node;

template <class T>
class NodeList {
 public:
  using value_type = T*;
  using iterator = T**;
  using const_iterator = T* const*;

  NodeList() noexcept = default;

  T** begin() noexcept { return items_; }
  T** end() noexcept { return items_ + size_; }
  T* const* begin() const noexcept { return items_; }
  T* const* end() const noexcept { return items_ + size_; }
  std::reverse_iterator<T* const*> rbegin() const noexcept { return std::reverse_iterator(end()); }
  std::reverse_iterator<T* const*> rend() const noexcept { return std::reverse_iterator(begin()); }
  std::size_t size() const noexcept { return size_; }
  bool empty() const noexcept { return size_ == 0; }
  T*& operator[](std::size_t index) noexcept { return items_[index]; }
  T* operator[](std::size_t index) const noexcept { return items_[index]; }
  T* at(std::size_t index) const {
    if (index >= size_) throw std::out_of_range("NodeList::at");
    return items_[index];
  }
  T*& front() noexcept { return items_[0]; }
  T* front() const noexcept { return items_[0]; }
  T*& back() noexcept { return items_[size_ - 1]; }
  T* back() const noexcept { return items_[size_ - 1]; }

  operator std::span<T* const>() const noexcept { return {items_, size_}; }
  std::vector<T*> to_vector() const { return std::vector<T*>(begin(), end()); }

 private:
  friend class Arena;
  NodeList(T** items, std::size_t size) noexcept : items_(items), size_(static_cast<std::uint32_t>(size)) {}

  T** items_ = nullptr;
  std::uint32_t size_ = 0;
};

static_assert(sizeof(NodeList<Node>) == 2 * sizeof(void*));

}  // namespace tavro::ast
