// The records that the competition formats fill for the rest of the program and that the format
// base (model/tournament.h) only declares: the summary of the current phase and of a group, the
// matches of the current phase for the hub, the snapshot of notification words, and the slots of
// the results export that a phase sets. Where an entrant stands and the absences of a member are
// records of the format base itself.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/info_obj.h"
#include "model/notify_flags.h"
#include "model/tournament.h"

namespace qorn {

class CTMatch;

// A summary of the current phase (CTournament::GetPhaseInfo).
struct CPhaseInfo {
  int32_t state = 0;  // 2 nothing played yet, 3 play begun
  int32_t phase = 0;  // the current phase code
  int32_t entrantCount = 0;
  int32_t seedCount = 0;
  int32_t drawSize = 0;  // knock-out: the draw size asked for (entrantCount: entrants placed)
};

// One group for the group list (CTournament::GetGroupSummary).
struct CGroupSummary {
  int32_t playerCount = 0;
  int32_t groupNumber = 0;
  int32_t matchCount = 0;
  int32_t decidedMatches = 0;  // status 4 or 5
  int32_t conflictScore = 0;
};

// The matches of one group or one knock-out round of a phase match set.
struct CPhaseMatchBlock {
  std::vector<CTMatch>* matches = nullptr;
  int32_t groupOrRound = 0;
  int32_t extra = -1;
};

// The matches of one played round of a knock-out draw sheet in a phase match set.
struct CPhaseRoundBlock {
  std::vector<CTMatch*> matches;
  int32_t round = 0;
  int32_t sheet = 0;
};

// The matches of the current phase, flat and by block (CTournament::CollectPhaseMatches); read by
// the synchronisation with the hub. A group phase fills blocks, a knock-out rounds.
class CPhaseMatchSet {
 public:
  // What a knock-out is asked for: the sheet (-1 every sheet), and only the matches whose result
  // may be entered freely. Kept by Clear.
  int32_t sheet = -1;
  bool editableOnly = false;

  int32_t phase = 0;
  std::vector<CTMatch*> matches;
  std::vector<CPhaseMatchBlock> blocks;
  std::vector<CPhaseRoundBlock> rounds;

  void Clear() {
    phase = 0;
    matches.clear();
    blocks.clear();
    rounds.clear();
  }
};

// A snapshot of notification words (CTournament::SnapshotNotifyFlags): the folder's own word,
// child folders and the words of matches, each with its value when taken, so that Restore can
// put them back.
class CTournament::CTourNotifyDataFolder {
 public:
  CTourNotifyDataFolder() = default;
  CTourNotifyDataFolder(const CTourNotifyDataFolder&) = delete;
  CTourNotifyDataFolder& operator=(const CTourNotifyDataFolder&) = delete;

  // The phase code of the phase the snapshot was taken of.
  int32_t phase = 0;

  // Keeps the word (none: nothing) and its current value as this folder's own.
  void SaveWord(CNotifyFlags* word);
  CNotifyFlags* GetWord() const { return m_word; }
  uint32_t GetSavedValue() const { return m_value; }
  // A child folder holding the word; returns it.
  CTourNotifyDataFolder* AddFolder(CNotifyFlags* word);
  // Keeps the match's word; std::runtime_error("null _pMatch") for none.
  void AddMatch(CTMatch* match);
  int GetFolderCount() const { return static_cast<int>(m_children.size()); }
  int GetMatchCount() const { return static_cast<int>(m_matches.size()); }
  CTMatch* GetMatch(int i) const;
  // Writes every saved value back, children included.
  void Restore();

 private:
  CNotifyFlags* m_word = nullptr;
  uint32_t m_value = 0;
  std::vector<std::unique_ptr<CTourNotifyDataFolder>> m_children;
  std::vector<std::pair<CTMatch*, uint32_t>> m_matches;
};

// The working values of the results export record (CExportMatch::phaseValues) that a group phase
// sets before its matches are written; the line carries the current group.
inline constexpr int kExportGroupCount = 0;
inline constexpr int kExportStartFlag = 1;
inline constexpr int kExportCurrentGroup = 4;

}  // namespace qorn
