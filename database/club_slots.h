// Club ids to positions in a list, in one open-addressing table small enough to stay in the
// processor's cache while a load walks its players.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qorn {

class ClubSlots {
 public:
  explicit ClubSlots(size_t count) {
    while (slots_.size() < 2 * count) slots_.resize(slots_.size() * 2);
    mask_ = slots_.size() - 1;
  }
  // An id already present keeps its first position.
  void Add(int32_t id, int32_t position) {
    for (size_t s = Start(id);; s = (s + 1) & mask_) {
      if (slots_[s].position < 0) {
        slots_[s] = Slot{id, position};
        return;
      }
      if (slots_[s].id == id) return;
    }
  }
  // The position of id, -1 when absent.
  int32_t Find(int32_t id) const {
    for (size_t s = Start(id);; s = (s + 1) & mask_) {
      const Slot& slot = slots_[s];
      if (slot.position < 0 || slot.id == id) return slot.position;
    }
  }

 private:
  struct Slot {
    int32_t id = 0;
    int32_t position = -1;
  };
  size_t Start(int32_t id) const {
    return static_cast<size_t>(
               (static_cast<uint64_t>(static_cast<uint32_t>(id)) * 0x9E3779B97F4A7C15ull) >> 32) &
           mask_;
  }
  std::vector<Slot> slots_ = std::vector<Slot>(16);
  size_t mask_ = 15;
};

}  // namespace qorn
