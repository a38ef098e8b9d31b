// Two diagnostic walkers of the meeting. CPlayerBehaviour classifies each player's participation
// in each competition (retired, absent, disqualified) and lists the players with a notable
// status; CDayAthlete lists, for every player, the days on which he played a finished match.
#pragma once

#include <array>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/data_extractor.h"

namespace qorn {

class CGara;
class CMember;
class CTMatch;

// A status of a player in a competition (or over the meeting) with its detail.
struct BehaviourStatus {
  static constexpr int kNone = 0;
  static constexpr int kPlay = 1;
  static constexpr int kRetired = 2;
  static constexpr int kPartlyAbsent = 3;
  static constexpr int kAbsent = 4;
  static constexpr int kDisqualified = 5;

  int code = kNone;
  int detail = 0;

  // "TABS/0", "DISQ/3".
  std::string Text() const;
};

// "PLAY", "RETD", "PABS", "TABS", "DISQ"; "IDLE" for any other code.
const char* BehaviourStatusText(int code);

class CPlayerBehaviour : public CDataExtractor {
 public:
  // Event codes.
  static constexpr int kEventPlay = 1;
  static constexpr int kEventRetirement = 2;
  static constexpr int kEventAbsence = 3;
  static constexpr int kEventDisqualification = 4;

  struct CEvent {
    int code = 0;
    int detail = 0;
    const CTMatch* match = nullptr;
  };
  // Per event code (index code - 1): match number (-1 none) -> the event.
  using CEventLists = std::array<std::map<int, CEvent>, 4>;

  int EnterEntries() override;
  int LeaveGroup(CGroupedMatches* group) override;
  int VisitMatch(CTMatch* match) override;

  // Registers (player, gara) and files the event under its code (a code outside 1..4 files
  // nothing); for one match number the larger detail wins, the first on a tie.
  void AddEvent(CMember* player, const CTMatch* match, CGara* gara, int code, int detail);

  // The status of a player in gara, or over the meeting when gara is null.
  BehaviourStatus GetStatus(CMember* player, CGara* gara = nullptr) const;
  BehaviourStatus Summarise(const CEventLists& events) const;

  // The report (CR LF lines).
  std::string ReportText() const;
  // Writes the report atomically: 1, or 0 when it cannot be written.
  int WriteText(const std::string& path, std::string* error = nullptr) const;

 private:
  void RecordSide(const CTMatch* match, int side);

  std::map<CMember*, std::map<CGara*, CEventLists>> m_events;
};

class CDayAthlete : public CDataExtractor {
 public:
  int EnterGroup(CGroupedMatches* group) override;
  int EnterTopXStage(CGroupedMatches* stage) override;
  int VisitTreeNode(int round, int index, CGTree* node) override;

  // The days (day numbers) of a player, ascending.
  const std::map<CMember*, std::set<int>>& Days() const { return m_days; }

  // One line per player: "<card>; <name>; yyyy-mm-dd; ..." (CR LF).
  std::string ReportText() const;
  // Writes the report atomically: 1, or -1 when it cannot be written.
  int WriteText(const std::string& path, std::string* error = nullptr) const;

 private:
  void VisitMatchList(CGroupedMatches* group);
  void TakeMatch(const CTMatch& match, int day);
  void AddDay(CMember* member, int day);

  std::map<CMember*, std::set<int>> m_days;
  int m_lastDay = -1;
};

}  // namespace qorn
