// CSplitAnnealer: divides the players of the consolation sheet between the two halves of the
// draw. The players of one group are paired so that the two members of a pair always go to
// opposite halves; the annealer decides, pair by pair, which member takes the upper half, so
// that players who share a club, a province or a region end up in different halves as far as
// possible. Players left without a partner (tails) are added last, each to the half of its seat
// where it adds the least conflict.
//
// The score of an orientation counts, for every two players in the same half, the weights of
// their equal keys. The annealer keeps, per half and key, the number of players holding each
// key value, so that a move (flipping one pair) is evaluated and applied in constant time.
// Random draws come from the annealer's own generator (see search_random.h).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "formats/search_random.h"
#include "model/tournament.h"

namespace qorn {

class CSplitAnnealer {
 public:
  static constexpr int kKeyCount = 3;  // region, province, club
  // Sides of a slot.
  static constexpr int kSideUndecided = 0;
  static constexpr int kSideUpper = 1;
  static constexpr int kSideLower = 2;

  // One player. Formats derive from it to carry the member.
  class CSlot {
   public:
    CSlot() = default;
    CSlot(int32_t region, int32_t province, int32_t club) : keys{{region, province, club}} {}
    virtual ~CSlot();
    CSlot(const CSlot&) = delete;
    CSlot& operator=(const CSlot&) = delete;

    int32_t side = kSideUndecided;
    std::array<int32_t, kKeyCount> keys{};  // region, province, club
  };

  // First member: upper half; second member: lower half.
  using SlotPair = std::pair<CSlot*, CSlot*>;

  CSplitAnnealer();
  ~CSplitAnnealer();
  CSplitAnnealer(const CSplitAnnealer&) = delete;
  CSplitAnnealer& operator=(const CSplitAnnealer&) = delete;

  // Deletes every slot, empties every list, clears the statistics and the errors flag, both
  // scores -1, temperature 1.0, 3 stages.
  void Reset();
  // count must be 3 (else std::invalid_argument "?bad args").
  void SetWeights(const int32_t* values, int count);
  const std::array<int32_t, kKeyCount>& GetWeights() const { return m_weights; }
  // Takes the slot (side 0) into its group; returns the errors flag, which is set once a group
  // holds three or more slots.
  bool AddSlot(int groupKey, std::unique_ptr<CSlot> slot);
  // Group by group in ascending key order pairs the slots in order (1st with 2nd, 3rd with 4th,
  // ...); an odd last slot becomes a tail. With the errors flag set and allowLargeGroups false:
  // std::logic_error "has errors".
  void BuildPairs(bool allowLargeGroups);
  // The annealing and the placement of the tails: 1. Throws std::logic_error for weights that
  // do not sum above 0 ("invalid weights") and "internal error fixing tails". With fewer than
  // two pairs no annealing runs: the built orientation is kept as the best.
  int Run();
  // Appends, pair by pair, the upper and lower members (sides set: 1 first, 2 second; even
  // pairs first then second, odd pairs second then first, so that the list runs in seed order),
  // then the tails in their placement order. The slots stay owned by the annealer.
  void TakeResult(std::vector<CSlot*>& list);

  void SetProgressCallback(DrawProgressCallback callback, void* user);
  // The value range reported to the callback (0 and 100 by default).
  void SetProgressRange(int low, int high);
  // One stage of one move.
  void SetFastMode(bool fast) { m_fast = fast; }
  void SetSeed(uint64_t seed) { m_random.Seed(seed); }

  // Conflict of two slots: the weights of their equal keys.
  int Conflict(const CSlot& a, const CSlot& b) const;
  // The score of the current orientation, computed from scratch.
  int ComputeScore() const;

  bool HasErrors() const { return m_errors; }
  int GetBestScore() const { return m_bestScore; }
  int GetCurrentScore() const { return m_currentScore; }
  bool WasCancelled() const { return m_cancelled; }
  const std::vector<SlotPair>& GetPairs() const { return m_pairs; }
  const std::vector<CSlot*>& GetTails() const { return m_tails; }
  int GetSlotCount() const { return static_cast<int>(m_slots.size()); }
  int64_t GetAcceptedCount() const { return m_accepted; }
  int64_t GetRejectedCount() const { return m_rejected; }

 private:
  // Dense key numbers of every slot and, per half and key, how many players hold each number.
  void BuildKeyIds();
  void CountHalves();
  int ScoreFromCounts() const;
  // The change of the score if pair i were flipped.
  int FlipDelta(size_t i) const;
  void Flip(size_t i);
  void SaveBest();
  void RestoreBest();
  void PlaceTails();
  // The callback's answer: false to cancel.
  bool Report(int64_t done, int64_t total);

  std::vector<SlotPair> m_bestPairs;
  int32_t m_bestScore = -1;
  std::array<int32_t, kKeyCount> m_weights{};
  double m_temperature = 1.0;
  int32_t m_currentScore = -1;
  bool m_errors = false;
  std::vector<std::unique_ptr<CSlot>> m_slots;
  std::vector<SlotPair> m_pairs;
  std::vector<CSlot*> m_tails;
  std::map<int, std::vector<CSlot*>> m_groups;
  int64_t m_accepted = 0;
  int64_t m_rejected = 0;
  DrawProgressCallback m_callback = nullptr;
  void* m_callbackUser = nullptr;
  int32_t m_progressLow = 0;
  int32_t m_progressHigh = 100;
  bool m_fast = false;
  int32_t m_stages = 3;
  bool m_cancelled = false;
  bool m_bestPending = false;
  // Per pair, the dense key numbers of its first and second member (kept in step with m_pairs).
  std::vector<std::array<int32_t, kKeyCount>> m_firstIds;
  std::vector<std::array<int32_t, kKeyCount>> m_secondIds;
  std::vector<std::array<int32_t, kKeyCount>> m_tailIds;  // in the order of m_tails
  // m_halfCounts[h][k][id]: players of half h (0 upper, 1 lower) whose key k has that number.
  std::array<std::array<std::vector<int32_t>, kKeyCount>, 2> m_halfCounts;
  CSearchRandom m_random;
};

}  // namespace qorn
