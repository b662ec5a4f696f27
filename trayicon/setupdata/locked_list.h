// An ordered list of owned items with a mutex of its own, held for each single step (append,
// remove the last item, fetch the next item of a walk, each removal while clearing) and released
// when the step is done. Items keep their address while they are in the list.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>

template <typename Item>
class CLockedList {
 public:
  CLockedList() = default;
  CLockedList(const CLockedList&) = delete;
  CLockedList& operator=(const CLockedList&) = delete;
  ~CLockedList() { Clear(); }

  // May throw std::bad_alloc; the list is then unchanged.
  void Append(Item&& item) {
    std::lock_guard<std::mutex> lock(mutex_);
    items_.push_back(std::move(item));
  }

  // False when the list is empty.
  bool RemoveLast() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (items_.empty()) {
      return false;
    }
    items_.pop_back();
    return true;
  }

  // The last item, or null; for comparing a new item with it before appending.
  const Item* Last() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.empty() ? nullptr : &items_.back();
  }

  // Removes and deletes every item, first to last.
  void Clear() {
    for (;;) {
      std::lock_guard<std::mutex> lock(mutex_);
      if (items_.empty()) {
        return;
      }
      items_.pop_front();
    }
  }

  // Calls visit(item) from the first item to the last while it returns true.
  template <typename Visit>
  void ForEach(Visit&& visit) const {
    for (std::size_t index = 0;; ++index) {
      const Item* item = nullptr;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (index >= items_.size()) {
          return;
        }
        item = &items_[index];
      }
      if (!visit(*item)) {
        return;
      }
    }
  }

  bool Empty() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return items_.empty();
  }

 private:
  mutable std::mutex mutex_;
  std::deque<Item> items_;
};
