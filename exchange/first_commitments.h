// The matches of the players of the singles competitions, with the group, knock-out round or Top
// X stage of each: the players' first commitments (an HTML page or a ";" text, by the file's
// extension) and the activity page of one player.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "document/data_extractor.h"

namespace qorn {

class CGara;
class CManifestazione;
class CMember;
class CTMatch;

// One match of a player.
struct CPlayerMatchRecord {
  CTMatch* match = nullptr;
  // The earliest-scheduled match of its group or Top X stage; the match itself in a knock-out.
  CTMatch* reference = nullptr;
  int sequence = 0;   // how many records the player had before this one
  int phaseKind = 0;  // 1 groups, 2 knock-out, 3 Top X
  CGara* gara = nullptr;
  int groupOrRound = 0;  // group number; knock-out round (0 final, -1 third place); 0 in Top X
};

class CPlayerMatches : public CDataExtractor {
 public:
  static constexpr int kFormatHtml = 0;
  static constexpr int kFormatText = 1;

  // With allStatuses false only the matches still to be played (status 1) are collected.
  explicit CPlayerMatches(bool allStatuses);
  ~CPlayerMatches() override;

  // Only that member's records are collected (null: everybody).
  void SetPlayerFilter(CMember* member) { m_filter = member; }

  // One row per player with the time of the first pending commitment, ordered by name: the text
  // form when the file name ends in ".csv" (any case), otherwise the HTML form; lines end with
  // CR LF. 1 written, 0 the file cannot be written.
  int ExportFirstCommitments(const std::string& path);
  // The page of every match of the member (or of the filter's member): -1 when neither is given;
  // otherwise 1 written, 0 the file cannot be created, -1 a failed write.
  int ExportActivity(const std::string& path, CMember* member);
  // The activity page's text, as ExportActivity writes it (member not null).
  std::string BuildActivityPage(CMember* member);

  // 0 HTML, 1 text: the form of the last first-commitments file.
  int GetLastFormat() const { return m_lastFormat; }
  const std::map<CMember*, std::vector<CPlayerMatchRecord>>& GetCollection() const {
    return m_collection;
  }

  int EnterMeeting(CManifestazione* meeting) override;
  int FilterGara(CGara* gara) override;
  int EnterGroups(int groupCount) override;
  int EnterGroup(CGroupedMatches* group) override;
  int LeaveGroup(CGroupedMatches* group) override;
  int EnterTopXStage(CGroupedMatches* stage) override;
  int LeaveTopXStage(CGroupedMatches* stage) override;
  int VisitGroupMatch(CTMatch* match) override;
  int VisitTopXMatch(int stage, int index, CTMatch* match) override;
  int VisitTreeNode(int round, int index, CGTree* node) override;

 private:
  void Record(CTMatch* match);

  CManifestazione* m_meeting = nullptr;
  CTMatch* m_reference = nullptr;
  std::map<CMember*, std::vector<CPlayerMatchRecord>> m_collection;
  int m_groupNumber = 0;
  int m_knockoutRound = 0;
  int m_lastFormat = kFormatHtml;
  bool m_allStatuses;
  CMember* m_filter = nullptr;
  CGara* m_pageGara = nullptr;
  int m_pagePhase = -1;
};

// The database pane's "Attività giocatore": the activity page of one player of the meeting.
int WritePlayerActivity(CManifestazione& meeting, CMember& player, const std::string& path);

}  // namespace qorn
