/*
 * Seats two lists of slots in a knock-out tree of 2 to 1024 places: the primary ones on the first
 * seeds, the others behind them in a half chosen by key, and byes last. PlaceCrossed sends a
 * player to the half opposite the primary with the same key, while PlaceBalanced evens out each
 * key between the halves; both finish in FillSeeds and return the number of players in the wrong
 * half. Init must run before each placement, because it resets the seed records and relocation
 * data that the placement methods do not clear.
 */
#include "formats/te_tree.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>
#include <set>
#include <stdexcept>
#include <utility>

#include "engines/group_sizes.h"

namespace qorn {
namespace {

using SlotQueue = std::deque<CTeTree::CTreeSlot*>;

// The queue must not be empty.
CTeTree::CTreeSlot* PopFront(SlotQueue& queue) {
  CTeTree::CTreeSlot* slot = queue.front();
  queue.pop_front();
  return slot;
}

// Keys of 0 or below are not compared: 5, 0, 0, 7 has no repetition, 5, 5 has one.
bool HasRepeatedPositiveKey(const std::vector<CTeTree::SlotPtr>& slots) {
  std::set<int32_t> seen;
  for (const auto& slot : slots) {
    if (slot->key > 0 && !seen.insert(slot->key).second) return true;
  }
  return false;
}

}  // namespace

CTeTree::CTeTree() = default;
CTeTree::~CTeTree() = default;

std::mt19937& CTeTree::Random() { return m_random != nullptr ? *m_random : m_ownRandom; }

bool CTeTree::Init(int levels) {
  // A refused level count leaves the present tree untouched.
  if (levels < 1 || levels > 10) return false;
  m_levels = levels;
  const int places = 1 << levels;
  m_seeds.assign(static_cast<size_t>(places), CSeedRecord());
  for (int i = 0; i < places; ++i) {
    CSeedRecord& record = m_seeds[static_cast<size_t>(i)];
    record.seedSlot = GetSeedSlot(i, levels);
    record.upper = i < places / 2;
  }
  // The seed numbers of two neighbouring places must add up to places - 1, which is 7 in a tree of
  // 8; otherwise the pairing of strong and weak seeds would be broken.
  for (int j = 0; 2 * j + 1 < places; ++j) {
    if (GetSeedSlot(2 * j, levels) + GetSeedSlot(2 * j + 1, levels) + 1 != places) {
      throw std::runtime_error("internal error: sum mismatch");
    }
  }
  m_placed = 0;
  m_relocations = 0;
  m_cutoff = 0;
  m_relocated.clear();
  m_owned.clear();
  return true;
}

// Takes a seed number, not an index into m_seeds. The pointer is good until Init refills the
// records.
CTeTree::CSeedRecord* CTeTree::GetSeedRecord(int k) {
  if (k < 0 || k >= static_cast<int>(m_seeds.size())) return nullptr;
  const int leaf = GetSeedSlot(k, m_levels);
  if (leaf < 0 || leaf >= static_cast<int>(m_seeds.size())) return nullptr;
  return &m_seeds[static_cast<size_t>(leaf)];
}

const CTeTree::CSeedRecord* CTeTree::GetSeedRecord(int k) const {
  return const_cast<CTeTree*>(this)->GetSeedRecord(k);
}

// Empty records and slots without an upper or lower side do not count.
int CTeTree::CountWrongHalf() const {
  int wrong = 0;
  for (const CSeedRecord& record : m_seeds) {
    if (record.slot == nullptr) continue;
    if ((record.slot->side == kSideLower && record.upper) ||
        (record.slot->side == kSideUpper && !record.upper)) {
      ++wrong;
    }
  }
  return wrong;
}

// Drops byes from the end of the list until everything fits; walking backwards keeps the indexes
// still to be visited valid. With 8 places, 4 primary and 6 others of which 3 are byes, the last 2
// byes go. False means that the players alone are too many.
bool CTeTree::Fit(size_t primaryCount, std::vector<SlotPtr>& others) {
  const size_t places = m_seeds.size();
  for (size_t i = others.size(); i > 0 && primaryCount + others.size() > places; --i) {
    if (others[i - 1]->bye) others.erase(others.begin() + static_cast<std::ptrdiff_t>(i - 1));
  }
  return primaryCount + others.size() <= places;
}

// Expects the primary slots at the front of m_owned. Label numbers are cut to two digits, so the
// hundredth would read 00.
void CTeTree::PlacePrimary(size_t count) {
  for (size_t i = 0; i < count; ++i) {
    CSeedRecord* record = GetSeedRecord(static_cast<int>(i));
    if (record == nullptr) throw std::runtime_error("item unexpectedly missing");
    record->slot = m_owned[i].get();
    record->primary = true;
    std::snprintf(record->slot->label, sizeof record->slot->label, "P%02d",
                  static_cast<int>(i + 1) % 100);
  }
  for (size_t i = count; i < m_owned.size(); ++i) {
    std::snprintf(m_owned[i]->label, sizeof m_owned[i]->label, "U%02d",
                  static_cast<int>(i - count + 1) % 100);
  }
}

// Walks the seeds upwards from first and serves each from the queue of its own half, then from the
// free queue, and only then from the other half. Queue order therefore decides who gets the better
// seed.
int CTeTree::FillSeeds(size_t first, std::vector<CTreeSlot*>& upperIn,
                       std::vector<CTreeSlot*>& lowerIn, std::vector<CTreeSlot*>& freeIn,
                       const std::vector<CTreeSlot*>& byes) {
  SlotQueue upper(upperIn.begin(), upperIn.end());
  SlotQueue lower(lowerIn.begin(), lowerIn.end());
  SlotQueue free(freeIn.begin(), freeIn.end());
  size_t k = first;
  while (!upper.empty() || !lower.empty() || !free.empty()) {
    CSeedRecord* record = GetSeedRecord(static_cast<int>(k));
    if (record == nullptr) throw std::runtime_error("internal error");
    SlotQueue& own = record->upper ? upper : lower;
    SlotQueue& other = record->upper ? lower : upper;
    CTreeSlot* slot = nullptr;
    if (!own.empty()) {
      slot = PopFront(own);
    } else if (!free.empty()) {
      slot = PopFront(free);
    } else {
      // The loop condition guarantees that this queue is not empty here. The slot keeps its
      // intended side, so CountWrongHalf will count it.
      slot = PopFront(other);
      m_relocated.push_back(slot);
    }
    record->slot = slot;
    record->primary = false;
    slot->OnPlaced();
    ++k;
    // With checked keys PlaceCrossed has already refused repeated positive keys among the others,
    // so this search is needed only without the check. If a player with key 7 lands in the upper
    // half, a free player with key 7 joins the lower queue; a second such player cannot be
    // separated and raises the error.
    if (!m_keysChecked && slot->key > 0) {
      // A player of the same group still free goes to the other half.
      int moved = 0;
      for (auto it = free.begin(); it != free.end();) {
        if ((*it)->key != slot->key) {
          ++it;
          continue;
        }
        (*it)->side = record->upper ? kSideLower : kSideUpper;
        other.push_back(*it);
        it = free.erase(it);
        ++moved;
      }
      if (moved > 1) throw std::runtime_error("too many TeTree repetitions");
      m_relocations += moved;
    }
  }
  for (CTreeSlot* slot : byes) {
    CSeedRecord* record = GetSeedRecord(static_cast<int>(k));
    if (record == nullptr) throw std::runtime_error("internal error");
    record->slot = slot;
    record->primary = false;
    ++k;
  }
  // Every owned slot must have received exactly one seed.
  if (k != m_owned.size()) throw std::runtime_error("internal error");
  m_placed = static_cast<int32_t>(k);
  return CountWrongHalf();
}

int CTeTree::PlaceCrossed(std::vector<SlotPtr> primary, std::vector<SlotPtr> others) {
  // The refusals come before m_owned is touched, so an earlier placement keeps its slots.
  if (!Fit(primary.size(), others)) return kDoesNotFit;
  if (m_keysChecked) {
    if (HasRepeatedPositiveKey(primary)) return kPrimaryKeyRepeated;
    if (HasRepeatedPositiveKey(others)) return kOtherKeyRepeated;
  }
  const size_t primaryCount = primary.size();
  m_owned.clear();
  for (auto& slot : primary) m_owned.push_back(std::move(slot));
  for (auto& slot : others) m_owned.push_back(std::move(slot));
  PlacePrimary(primaryCount);

  std::map<int32_t, const CSeedRecord*> primaryByKey;
  for (size_t i = 0; i < primaryCount; ++i) {
    if (m_owned[i]->key > 0) primaryByKey[m_owned[i]->key] = GetSeedRecord(static_cast<int>(i));
  }

  std::vector<CTreeSlot*> byes;
  std::vector<CTreeSlot*> rest;
  std::map<int32_t, int> occurrences;
  for (size_t i = primaryCount; i < m_owned.size(); ++i) {
    CTreeSlot* slot = m_owned[i].get();
    if (slot->bye) {
      byes.push_back(slot);
    } else {
      rest.push_back(slot);
      ++occurrences[slot->key];
    }
  }
  std::vector<CTreeSlot*> single;
  std::vector<CTreeSlot*> repeated;
  // Players whose key occurs once come first, then the repeated ones, each part sorted by key.
  // Keys 4, 7, 7, 2 give 2, 4, 7, 7 and a cutoff of 2. After a shuffle the cutoff is only a count,
  // no longer a position in the list.
  for (CTreeSlot* slot : rest) (occurrences[slot->key] == 1 ? single : repeated).push_back(slot);
  auto byKey = [](const CTreeSlot* a, const CTreeSlot* b) { return a->key < b->key; };
  std::stable_sort(single.begin(), single.end(), byKey);
  std::stable_sort(repeated.begin(), repeated.end(), byKey);
  m_cutoff = static_cast<int32_t>(single.size());
  rest = single;
  rest.insert(rest.end(), repeated.begin(), repeated.end());
  if (m_shuffle) std::shuffle(rest.begin(), rest.end(), Random());

  std::vector<CTreeSlot*> upper;
  std::vector<CTreeSlot*> lower;
  std::vector<CTreeSlot*> freeList;
  for (CTreeSlot* slot : rest) {
    const auto it = primaryByKey.find(slot->key);
    if (slot->key <= 0 || it == primaryByKey.end()) {
      slot->side = kSideFree;
      freeList.push_back(slot);
    } else if (it->second->upper) {
      slot->side = kSideLower;
      lower.push_back(slot);
    } else {
      slot->side = kSideUpper;
      upper.push_back(slot);
    }
  }
  return FillSeeds(primaryCount, upper, lower, freeList, byes);
}

int CTeTree::PlaceBalanced(std::vector<SlotPtr> primary, std::vector<SlotPtr> others) {
  if (!Fit(primary.size(), others)) return kDoesNotFit;
  if (m_keysChecked && HasRepeatedPositiveKey(primary)) return kPrimaryKeyRepeated;
  const size_t primaryCount = primary.size();
  m_owned.clear();
  for (auto& slot : primary) m_owned.push_back(std::move(slot));
  for (auto& slot : others) m_owned.push_back(std::move(slot));
  PlacePrimary(primaryCount);

  // Per key, primary players in the upper half minus those in the lower half.
  std::map<int32_t, int> balance;
  for (size_t i = 0; i < primaryCount; ++i) {
    if (m_owned[i]->key <= 0) continue;
    balance[m_owned[i]->key] += GetSeedRecord(static_cast<int>(i))->upper ? 1 : -1;
  }

  std::vector<CTreeSlot*> byes;
  std::vector<CTreeSlot*> rest;
  for (size_t i = primaryCount; i < m_owned.size(); ++i) {
    (m_owned[i]->bye ? byes : rest).push_back(m_owned[i].get());
  }
  std::stable_sort(rest.begin(), rest.end(),
                   [](const CTreeSlot* a, const CTreeSlot* b) { return a->rank < b->rank; });
  // Shuffles only inside runs of equal rank, so the rank order holds while equals are drawn by
  // lot. This happens regardless of m_shuffle.
  for (size_t i = 0; i < rest.size();) {
    size_t j = i;
    while (j < rest.size() && rest[j]->rank == rest[i]->rank) ++j;
    std::shuffle(rest.begin() + static_cast<std::ptrdiff_t>(i),
                 rest.begin() + static_cast<std::ptrdiff_t>(j), Random());
    i = j;
  }
  for (size_t i = 1; i < rest.size(); ++i) {
    if (rest[i]->rank < rest[i - 1]->rank) return kNotOrderedByRank;
  }

  std::vector<CTreeSlot*> upper;
  std::vector<CTreeSlot*> lower;
  std::vector<CTreeSlot*> freeList;
  int ties = 0;
  for (CTreeSlot* slot : rest) {
    int& sum = balance[slot->key];
    bool toLower = sum > 0;
    // A positive sum sends the player down, a negative one up. For a key with a sum of 2, the next
    // two players go to the lower half and the third meets a tie. Ties alternate through one
    // counter shared by all keys, starting with the lower half, so that new keys do not pile up on
    // one side.
    if (sum == 0) toLower = ties++ % 2 == 0;
    slot->side = toLower ? kSideLower : kSideUpper;
    sum += toLower ? -1 : 1;
    (toLower ? lower : upper).push_back(slot);
  }
  return FillSeeds(primaryCount, upper, lower, freeList, byes);
}

}  // namespace qorn
