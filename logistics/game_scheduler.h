// CGameScheduler: orders matches into turns on numbered tables and gives every turn a time slot
// cut from the time bands. The caller hands it (key, match) pairs (the key is a group, a part of
// a group, a knock-out round or a Top X stage), the usable tables, the bands and a mode, runs it,
// and after a successful run lets it write table, day, start and duration into the matches. The
// matches are not owned; the table assignment gives working copies, so a run never touches the
// document until the plan is accepted.
//
// Mode 2 (simple): all tables serve one stream of turns; a turn holds at most one match per
// table, never two matches with a common participant and never matches of two keys; turn i
// takes the i-th slot. Mode 1 (grouped): every key is a lane that owns one table and plays its
// matches one per slot; lanes run side by side in blocks of as many lanes as there are tables,
// and a block starts when the longest lane of the block before has finished.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace qorn {

class CFasciaTurno;
class CTMatch;

class CGameScheduler {
 public:
  static constexpr int kModeGrouped = 1;
  static constexpr int kModeSimple = 2;
  static constexpr int kMaxTables = 1024;

  using CSlot = std::pair<int, CTMatch*>;  // (key, match); (-1, null) when unused

  // A list that keeps its first element in place: a lane's turn holds one match on one table,
  // and a plan of thousands of such turns then asks the heap for nothing per turn.
  template <typename T>
  class CFewList {
   public:
    size_t size() const { return m_size; }
    T& operator[](size_t i) { return i == 0 ? m_first : m_rest[i - 1]; }
    const T& operator[](size_t i) const { return i == 0 ? m_first : m_rest[i - 1]; }
    void assign(size_t n, const T& value) {
      m_size = n;
      m_first = value;
      m_rest.assign(n > 0 ? n - 1 : 0, value);
    }
    CFewList& operator=(const std::vector<T>& values) {
      m_size = values.size();
      m_first = values.empty() ? T() : values.front();
      m_rest.assign(values.empty() ? values.end() : values.begin() + 1, values.end());
      return *this;
    }

   private:
    T m_first{};
    std::vector<T> m_rest;
    size_t m_size = 0;
  };

  // One turn: the matches played at the same time, slot j on tables[j].
  struct CTurn {
    int slotIndex = -1;  // numbered slot (grouped mode)
    CFewList<CSlot> slots;
    CFewList<int> tables;
    int day = -1;
    int start = -1;
    int end = -1;
    int used = 0;
    int laneKey = 0;
    // Tables only, grouped mode: a lane's later turn gets a table and no time, and a time the
    // match had from an earlier plan is cleared rather than paired with its new table.
    bool clearTime = false;

    // Puts the match into the next free slot: false when the turn is full or a filled slot's
    // match has one of this match's participants on either side (participants are compared as
    // objects: a pair is one participant).
    bool TryAdd(int key, CTMatch* match);
  };

  // A list of turns being built, with the turn being filled.
  class CPlayMatrix {
   public:
    virtual ~CPlayMatrix() = default;

    void SetTables(const std::vector<int>& tables) { m_tables = tables; }
    void SetSingleTable(int table) { m_tables.assign(1, table); }
    // The open turn becomes empty, one unused slot per table of the matrix.
    void ResetTurn();
    // 1 when the match went into the open turn or into a new one (a change of key, a full turn
    // or a clash opens a new turn); 0 when even a fresh turn refuses it (no tables).
    int Add(int key, CTMatch* match);
    // Appends a copy of the open turn (also an empty one).
    void PushTurn();
    void Clear();

    const std::vector<CTurn>& GetTurns() const { return m_turns; }
    std::vector<CTurn>& Turns() { return m_turns; }
    const std::vector<int>& GetTables() const { return m_tables; }

   private:
    std::vector<CTurn> m_turns;
    CTurn m_open;
    int m_openKey = -1;
    std::vector<int> m_tables;
  };

  // Results of Run besides 1 (built) and 0 (the bands cannot hold every turn).
  static constexpr int kNoBands = -2;
  static constexpr int kBadMode = -3;  // also: a band the count promised is missing
  static constexpr int kNoTables = -4;

  // Mode 2, not built, no bands, empty lists, not reversed.
  CGameScheduler() = default;
  virtual ~CGameScheduler() = default;

  void SetMode(int mode) { m_mode = mode; }
  int GetMode() const { return m_mode; }
  void SetReverse(bool reverse) { m_reverse = reverse ? 1 : 0; }

  // Appends the pair; the number of pairs. -1 (nothing added) for a negative key or no match.
  int AddMatch(int key, CTMatch* match);
  void SetTimeBands(const CFasciaTurno* bands) { m_bands = bands; }
  // -1 (nothing changed) for an empty list or one of more than 1024 numbers; else the length.
  int SetTables(const std::vector<int>& tables);

  // Builds the schedule: 1 built, 0 the bands are too short, kNoBands, kBadMode, kNoTables.
  // With tablesOnly no time is planned (grouped mode: only each lane's first match gets one).
  int Run(bool tablesOnly);
  // Writes tables and the planned times into the matches: 0 when nothing was built or a slot
  // of a turn holds no match, else 1. A match whose turn has no time keeps its own.
  int Apply();

  bool IsBuilt() const { return m_built != 0; }
  // The turns of the last built plan. A grouped plan is kept per lane, and its turns are laid
  // out here when they are first asked for.
  const CPlayMatrix& GetResult() const;
  // The number of slots the last grouped build needed.
  int GetSlotsNeeded() const { return m_slotsNeeded; }

 private:
  struct CSlotTime {
    int day, start, end;
  };

  int BuildSimple(bool tablesOnly);
  int BuildGrouped(bool tablesOnly);
  int ApplyGrouped();
  int MatchSeconds() const;
  void LayOutLanes() const;

  int m_mode = kModeSimple;
  int m_built = 0;
  // The matches as added, in blocks of a fixed size: a long list is never copied to grow, and
  // asks the heap for no block larger than one of them.
  class CMatchList {
   public:
    size_t size() const { return m_size; }
    CTMatch* operator[](size_t i) const { return m_blocks[i / kBlock][i % kBlock]; }
    void push_back(CTMatch* match) {
      if (m_size % kBlock == 0) m_blocks.push_back(std::make_unique<CTMatch*[]>(kBlock));
      m_blocks.back()[m_size % kBlock] = match;
      ++m_size;
    }

   private:
    static constexpr size_t kBlock = 512;
    std::vector<std::unique_ptr<CTMatch*[]>> m_blocks;
    size_t m_size = 0;
  };
  // The keys of the matches, a run of one key at a time in input order.
  struct CRun {
    int key;
    uint32_t length;
  };

  int Key(size_t lane) const { return m_lanesAreRuns ? m_runs[lane].key : m_laneKeys[lane]; }

  CMatchList m_matches;
  std::vector<CRun> m_runs;
  // The keys of the runs rise (fall) all along: the matches come lane after lane.
  bool m_runsRise = true;
  bool m_runsFall = true;

  // The last built plan is grouped. It is kept per lane: its key (the lanes are the runs when
  // the matches came lane after lane), the first slot, and where its matches start in
  // m_laneOrder (the matches' indexes lane after lane, each lane's in input order; not made when
  // the matches came in that order). The tables and the slots' times are kept as they were when
  // the plan was built; m_result holds the plan's turns once they were laid out.
  bool m_builtGrouped = false;
  bool m_groupedTablesOnly = false;
  bool m_lanesAreRuns = false;
  mutable bool m_lanesLaidOut = false;
  std::vector<int> m_laneKeys;
  std::vector<int> m_laneBase;
  std::vector<uint32_t> m_laneFirst;  // one more than the lanes: the end of the last
  std::vector<uint32_t> m_laneOrder;
  std::vector<int> m_planTables;
  std::vector<CSlotTime> m_slotTimes;
  mutable CPlayMatrix m_result;

  const CFasciaTurno* m_bands = nullptr;
  std::vector<int> m_tables;
  int m_reverse = 0;
  int m_slotsNeeded = 0;
};

}  // namespace qorn
