// CTeTree: decides, for every seed number of a knock-out sheet of 2^L places, which entrant takes
// it. The primary entrants take the first seeds in their order; the others are spread so that
// each lands, where the seats allow, in the half of the draw that keeps it away from the players
// of its own group (its separation key). The result is copied into the sheet by the format
// (CMixedTournament::FillSheetFromTree), whose placement search then runs.
//
// Seeds and halves: seed k sits at leaf GetSeedSlot(k, L) (standard seeding); it lies in the
// upper half when that leaf is below 2^(L-1), which is exactly when k mod 4 is 0 or 3.
//
// Internal errors (inconsistent input) are thrown as std::runtime_error with their text; they
// cannot occur with consistent input.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace qorn {

class CTeTree {
 public:
  // Sides a slot may want.
  static constexpr int32_t kSideFree = 0;
  static constexpr int32_t kSideUpper = 1;
  static constexpr int32_t kSideLower = 2;

  // Refusals of the placements.
  static constexpr int kDoesNotFit = -1;
  static constexpr int kPrimaryKeyRepeated = -2;
  static constexpr int kOtherKeyRepeated = -3;
  static constexpr int kNotOrderedByRank = -6;

  // One entrant (or bye) to place.
  class CTreeSlot {
   public:
    virtual void OnPlaced() {}
    virtual ~CTreeSlot() = default;

    char label[10] = {};
    // The entrant bears exclusion flags: placed after everybody else, first dropped when the
    // sheet is too small; its leaf is left empty.
    bool bye = false;
    // Separation key (the entrant's group); 0 or less: none.
    int32_t key = 0;
    // kSideFree, kSideUpper or kSideLower; set during the placement.
    int32_t side = kSideFree;
    // Position in the group (0 for direct and consolation entrants).
    int32_t rank = 0;
  };
  using SlotPtr = std::unique_ptr<CTreeSlot>;

  // One seed record (stored at the seed's leaf).
  struct CSeedRecord {
    CTreeSlot* slot = nullptr;
    int32_t seedSlot = 0;
    bool upper = false;
    bool primary = false;
  };

  CTeTree();
  ~CTeTree();
  CTeTree(const CTeTree&) = delete;
  CTeTree& operator=(const CTeTree&) = delete;

  // False outside 1..10; otherwise 2^levels cleared records (any earlier placement and its slots
  // are forgotten).
  bool Init(int levels);
  // The record of seed k; null out of range.
  CSeedRecord* GetSeedRecord(int k);
  const CSeedRecord* GetSeedRecord(int k) const;

  // The placements take the slots (the tree owns them afterwards, byes dropped to fit included).
  // Result: the number of slots placed in the half they did not want (0 or more), or a refusal.
  // PlaceCrossed suits sheets where a group sends at most three players; PlaceBalanced four or
  // more (the others must come ordered by rank).
  int PlaceCrossed(std::vector<SlotPtr> primary, std::vector<SlotPtr> others);
  int PlaceBalanced(std::vector<SlotPtr> primary, std::vector<SlotPtr> others);

  // Records whose slot wants the lower half but lies in the upper one, or the reverse.
  int CountWrongHalf() const;

  int GetLevels() const { return m_levels; }
  int GetPlaced() const { return m_placed; }
  int GetRelocations() const { return m_relocations; }
  int GetCutoff() const { return m_cutoff; }
  const std::vector<CTreeSlot*>& GetRelocated() const { return m_relocated; }
  // True (default): the non-primary slots are randomly permuted before placement.
  void SetShuffle(bool on) { m_shuffle = on; }
  // True (default): keys must be unique (refusals -2 and -3), no repetition moves.
  void SetKeysChecked(bool on) { m_keysChecked = on; }
  bool GetKeysChecked() const { return m_keysChecked; }
  // The generator of the permutations (the caller's; a fixed one when none is given).
  void SetRandom(std::mt19937* random) { m_random = random; }

 private:
  // Drops byes from the end of others until everything fits: false when it still does not fit.
  bool Fit(size_t primaryCount, std::vector<SlotPtr>& others);
  // Primary slot i takes seed i; labels of the others.
  void PlacePrimary(size_t count);
  // Seeds from first on take slots from the half lists; repetitions moved when keys are not
  // checked. Then the byes, and the final check.
  int FillSeeds(size_t first, std::vector<CTreeSlot*>& upper, std::vector<CTreeSlot*>& lower,
                std::vector<CTreeSlot*>& freeList, const std::vector<CTreeSlot*>& byes);
  std::mt19937& Random();

  std::vector<CSeedRecord> m_seeds;
  int32_t m_levels = 0;
  int32_t m_placed = 0;
  int32_t m_relocations = 0;
  int32_t m_cutoff = 0;
  std::vector<CTreeSlot*> m_relocated;
  bool m_shuffle = true;
  bool m_keysChecked = true;
  std::vector<SlotPtr> m_owned;
  std::mt19937* m_random = nullptr;
  std::mt19937 m_ownRandom{20261214u};
};

}  // namespace qorn
