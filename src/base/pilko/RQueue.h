// A first-in first-out queue whose elements are numbered in the order of their arrival. Positions are serial
// numbers: they wrap at 2^32 and nothing is disturbed. A walk yields copies and survives enq and deq.
#pragma once

#include <utility>
#include <vector>

#include "base/zel/Assert.h"

namespace Pilko {

template <class T>
class RQueue {
 public:
  RQueue() = default;
  explicit RQueue(U32 firstPosition) : front_(firstPosition) {}

  bool empty() const { return size_ == 0; }
  U32 size() const { return size_; }
  U32 frontPosition() const { return front_; }
  U32 endPosition() const { return front_ + size_; }
  bool has(U32 position) const { return position - front_ < size_; }

  const T& at(U32 position) const {
    ZEL_ASSERT(has(position));
    return ring_[slot(position)];
  }
  const T& front() const { return at(front_); }
  const T& back() const { return at(endPosition() - 1); }

  // Returns the new element's position.
  U32 enq(T value) {
    if (size_ == ring_.size()) grow();
    ring_[slot(endPosition())] = std::move(value);
    return front_ + size_++;
  }

  T deq() {
    ZEL_ASSERT(!empty());
    --size_;
    return std::exchange(ring_[slot(front_++)], T{});
  }

  // Undo the last enq, or put back before the front what the last deq returned.
  void dropBack() {
    ZEL_ASSERT(!empty());
    ring_[slot(front_ + --size_)] = T{};
  }
  void requeue(T value) { putBack(front_ - 1, std::move(value)); }

  // Undoes take(position): those before it move back one place. Before the front, it undoes a deq.
  void putBack(U32 position, T value) {
    ZEL_ASSERT(position + 1 - front_ <= size_);
    if (size_ == ring_.size()) grow();
    --front_;
    ++size_;
    for (U32 at = front_; at != position; ++at) ring_[slot(at)] = std::move(ring_[slot(at + 1)]);
    ring_[slot(position)] = std::move(value);
  }

  void clear() {
    front_ += std::exchange(size_, 0);
    std::vector<T>().swap(ring_);
  }

  // Removes one element and keeps the order of the rest. Those before it move up one place each, so that
  // those behind it keep their positions.
  T take(U32 position) {
    ZEL_ASSERT(has(position));
    T element = std::move(ring_[slot(position)]);
    for (; position != front_; --position) ring_[slot(position)] = std::move(ring_[slot(position - 1)]);
    ring_[slot(front_++)] = T{};
    --size_;
    return element;
  }

  class Iterator {
   public:
    explicit Iterator(const RQueue& queue) : queue_(&queue), position_(queue.front_) {}

    T operator*() const { return queue_->at(position_); }
    void operator++() {
      if (S32(++position_ - queue_->front_) < 0) position_ = queue_->front_;
    }
    bool operator==(std::default_sentinel_t) const { return !queue_->has(position_); }

   private:
    const RQueue* queue_;
    U32 position_;
  };

  Iterator begin() const { return Iterator(*this); }
  std::default_sentinel_t end() const { return {}; }

 private:
  size_t slot(U32 position) const { return position & (ring_.size() - 1); }

  void grow() {
    std::vector<T> larger(size_ ? 2 * ring_.size() : 2);
    for (U32 position = front_; position != endPosition(); ++position) {
      larger[position & (larger.size() - 1)] = std::move(ring_[slot(position)]);
    }
    ring_.swap(larger);
  }

  std::vector<T> ring_;  // its size is a power of two
  U32 front_ = 0;
  U32 size_ = 0;
};

}  // namespace Pilko
