// CTopXInterface: what every Top X final stage ("play") offers to its competition, the Top X
// view, printing and the pages: stages numbered from 0, each a CGroupedMatches; steps that make
// stages live (a bit mask of live stages); a provisional state with placeholder participants
// before the knock-out is over; the set-quorum questions with the stages as levels. The base
// keeps the placeholder registry and answers what does not depend on the stage layout.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engines/set_q_interface.h"
#include "model/info_obj.h"
#include "model/match.h"
#include "model/member_ref.h"
#include "model/tournament.h"

namespace qorn {

class CGroupedMatches;
class CMember;
class CMyFile;
class CPhaseMatchSet;
struct CMatchQuery;
struct CStandingsRowOut;

// Top kinds.
inline constexpr int kTopKind4 = 4;
inline constexpr int kTopKind8 = 8;
inline constexpr int kTopKind12 = 12;
inline constexpr int kTopKindAB = 171;

// Index standing for "any match of the stage" in CanSetResult.
inline constexpr int kAnyStageMatch = -87;

// The most stages a play may have (bits of the active-stage mask).
inline constexpr int kMaxTopXStages = 31;

// What the competition hands to Init.
struct CTopXInitContext {
  int32_t* counter = nullptr;  // the competition's next match number
  int32_t seats = 0;           // Top AB without groups: entrants - admitted; else 2 x groups
  int32_t entrants = 0;
  int32_t admitted = 0;  // entrants admitted straight to the Top stage
  int32_t groupSize = 0;
  int32_t groupCount = 0;
  int32_t reducedGroups = 0;
  bool withoutGroups = false;       // Top AB without groups
  std::vector<int32_t> leafGroups;  // per leaf of the main sheet in tree order: seed - 1
};

// Where a match of a play stands (DescribeMatchPosition).
struct CTopXMatchPosition {
  std::string title;
  int32_t phaseKind = 0;  // 3
  int32_t stage = -1;
  int32_t index = -1;
  int32_t topSize = 0;  // 4, 8, 12 or 171
};

class CTopXInterface : public CSetQInterface {
 public:
  CTopXInterface();
  ~CTopXInterface() override;
  CTopXInterface(const CTopXInterface&) = delete;
  CTopXInterface& operator=(const CTopXInterface&) = delete;

  // ---- Set quorum over stages ----
  bool GetLevelName(int stage, std::string& name) override;
  bool IsLevelChangeable(int stage) override;
  int SetLevelSetsToWin(int stage, int setsToWin, bool flag) override;
  int GetLevelSetsToWin(int stage, int& value) override;
  int GetFirstLevel() override { return 0; }
  int GetLevelCount() override { return GetStageCount(); }

  // ---- Operations of every play ----
  virtual bool DescribeMatchPosition(const CTMatch* match, CTopXMatchPosition* position) = 0;
  virtual int CollectMatchBlocks(CPhaseMatchSet* set) = 0;
  virtual CTMatch* FindMatch(CMatchQuery& query) = 0;
  virtual bool IsStageMatchPlayable(int stage, int matchIndex);
  virtual int RecomputeStage() = 0;
  virtual int GetCurrentStep() = 0;
  virtual int ApplyPlayableFlags() = 0;
  virtual int CollectAbsence(const CMember* member, int32_t phaseKind,
                             std::vector<std::pair<int32_t, int32_t>>& list) = 0;
  virtual int GetPlayerInfo(const CMember* member, int* state, int* flag, CPropertyList* rows,
                            CTMatch** decidingMatch) = 0;
  virtual int GetStageResultCode(int stage) = 0;
  virtual CGroupedMatches* GetStageMatches(int stage) = 0;
  virtual std::string GetStageName(int stage) = 0;
  virtual int GetLastActiveStage(bool flag) = 0;
  virtual bool StageHasStandings(int stage) = 0;
  virtual int Step(int direction) = 0;
  virtual bool CanStep(int direction) = 0;
  // The play's part of the "TOPX" record (the competition writes the tag and the started word).
  virtual int Write(CMyFile& stream) const;
  // Reads the play's part; 1, or 0 (or less) with the play left as it was before the call.
  virtual int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion);
  virtual int FillProvisional(const std::vector<CEntrant>& entries, int admitted) = 0;
  virtual int Init(const CTopXInitContext& context);
  virtual int Start(const std::vector<CEntrant>& list, int count) = 0;
  virtual int Reopen(const std::vector<CEntrant>& entries, int admitted) = 0;
  virtual int GetStageCount() const = 0;
  virtual int GetStageMatchCount(int stage) = 0;
  virtual CTMatch* GetStageMatch(int stage, int index) = 0;
  virtual int GetStagePlayerCount(int stage) = 0;
  virtual int CollectStandings(int stage, std::vector<CStandingsRowOut>& rows) = 0;
  virtual bool IsPlayerExcluded(int stage, const CMember* member) = 0;
  virtual int GetStagePlayers(int stage, std::vector<CMember*>& list) = 0;
  virtual bool CanSetResult(int stage, int matchIndex) = 0;
  virtual bool IsFinished() = 0;
  virtual uint32_t GetActiveStageMask() const = 0;
  virtual bool CanReopenEliminatoria() = 0;
  virtual std::string GetStepName(int step) = 0;
  virtual int OrderSameClubFirst() = 0;
  virtual int CheckSwap(int stage, int position, int stage2, int position2) = 0;
  virtual int SwapPlayers(int stage, int position, int stage2, int position2) = 0;
  virtual bool CanSwapInStage(int stage) = 0;
  virtual std::string GetPlayName() const = 0;
  virtual std::string GetMatchCaption(int stage, int matchIndex);
  virtual void PropagateResults();
  // After the result of one match changed: by default the whole PropagateResults.
  virtual void PropagateResult(CTMatch* match);
  // After PropagateResult(match): by default the whole ApplyPlayableFlags.
  virtual void RefreshPlayableFlags(CTMatch* match);
  virtual int ClearStageResults(int stage) = 0;
  virtual bool CanClearStageResults(int stage) = 0;
  virtual bool GetStageStatusText(int stage, std::string& text);
  virtual int GetQualifierCount() = 0;
  virtual int AdvanceWaitingPlayers(int stage);
  virtual bool HasWaitingPlayers(int stage);
  virtual bool IsUpperListShown(int stage);
  virtual bool IsLowerListShown(int stage);
  virtual bool IsMiddleListShown(int stage);

  // ---- Placeholders ----
  // The placeholder of that name under the key, made (and registered) when there is none.
  CMember* GetPlaceholder(int key, int index, const std::string& name);
  // Releases the placeholders of the key (-1: every key); how many.
  int ReleasePlaceholders(int key);
  int ReleaseAllPlaceholders() { return ReleasePlaceholders(-1); }
  int CountPlaceholders(int key) const;

  // ---- Shared helpers ----
  // 1 rows appended, 0 no group or a row refused, a negative result of the group.
  static int CollectStandingsRows(CGroupedMatches* group, std::vector<CStandingsRowOut>& rows);
  bool IsStageActive(int stage) const;
  double GetPlayProgress(int* decided, int* total);
  int DeclareAbsentInStage(int stage, int position, int flag, bool apply);
  int DeclareAbsent(int stage, int position, int flag) {
    return DeclareAbsentInStage(stage, position, flag, true);
  }
  bool CanDeclareAbsent(int stage, int position) {
    return DeclareAbsentInStage(stage, position, 0, false) == 1;
  }
  std::string GetStageTitle(int stage) { return GetPlayName() + ": " + GetStageName(stage); }

  // ---- Values the competition copies in ----
  int32_t* GetMatchCounter() const { return m_matchCounter; }
  int32_t GetMemberKind() const { return m_memberKind; }
  void SetMemberKind(int32_t kind) { m_memberKind = kind; }
  int32_t GetTeamFormat() const { return m_teamFormat; }
  void SetTeamFormat(int32_t code) { m_teamFormat = code; }
  int32_t GetTopMode() const { return m_topMode; }
  void SetTopMode(int32_t mode) { m_topMode = mode; }
  int32_t GetStarted() const { return m_started; }
  bool IsStarted() const { return m_started != 0; }
  void SetStarted(int32_t started) { m_started = started; }
  uint8_t GetMatchOption() const { return m_matchOption; }
  void SetMatchOption(uint8_t option) { m_matchOption = option; }
  // The live-score text the stage groups build their matches with.
  const char* GetMatchOptionText() const { return m_matchOption != 0 ? "1" : ""; }

  // ---- Static helpers ----
  // Entrants that must be admitted straight to the Top stage: kind 4 -> 0; kind 8 -> 0 (mode 1),
  // 4 (mode 0), else -1; kind 12 -> 8; kind 171 -> abCount; another kind -1.
  static int GetTopXQualifierCount(int kind, int mode, int abCount);
  // The first count entries hold distinct members (empty entries only when allowEmpty).
  static bool HasDistinctMembers(const std::vector<CEntrant>& list, int count, bool allowEmpty);
  // value AND 2^k for k = n-1 .. 0 into list (emptied); false unless 1 <= n <= 30.
  static bool SplitIntoBitMasks(uint32_t value, int n, std::vector<uint32_t>& list);

 protected:
  // Adds a new placeholder under its name; GetPlaceholder makes sure the name is free.
  void RegisterPlaceholder(int key, CMemberRef member);

  int32_t* m_matchCounter = nullptr;
  std::map<int32_t, std::map<std::string, CMemberRef>> m_placeholders;
  int32_t m_memberKind = 0;
  int32_t m_teamFormat = 0;
  int32_t m_topMode = 1;
  int32_t m_started = 0;
  uint8_t m_matchOption = 0;
};

// Numbers the matches made while it lives from first (the counter itself when first is
// negative); afterwards the counter never goes below where it stood, so later matches keep
// unique numbers. Cancel() puts the counter back as it was (nothing was made).
class CNumberingFrom {
 public:
  CNumberingFrom(int32_t* counter, int32_t first) : m_counter(counter) {
    if (m_counter == nullptr) return;
    m_saved = *m_counter;
    if (first >= 0) *m_counter = first;
  }
  ~CNumberingFrom() {
    if (m_counter == nullptr) return;
    if (m_cancelled || *m_counter < m_saved) *m_counter = m_saved;
  }
  CNumberingFrom(const CNumberingFrom&) = delete;
  CNumberingFrom& operator=(const CNumberingFrom&) = delete;
  void Cancel() { m_cancelled = true; }

 private:
  int32_t* m_counter;
  int32_t m_saved = 0;
  bool m_cancelled = false;
};

// Name of a play's "Stadio sconosciuto" step.
inline constexpr const char* kUnknownStepName = "Stadio sconosciuto";

}  // namespace qorn
