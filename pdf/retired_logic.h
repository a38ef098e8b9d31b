// The players who did not play as entered: three walkers of the meeting find those who retired
// from a match, those who were absent or disqualified in a match, and those disqualified from a
// competition. CRetiredLogic gathers meeting-wide sets (the club ranking reads its absent set);
// CRetiredMap records per member, competition and phase the worst outcome; CRetiredLogicPdf
// prints that record as the "Lista assenti/ritirati" table and writes it as text lines.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/data_extractor.h"

namespace qorn {

class CGara;
class CMember;
class CPdfDocument;
class CPdfOutline;

// Meeting-wide sets of members who retired, never played or were absent (an absence flagged as a
// disqualification, and a player disqualified in a group's standings, count as absent).
class CRetiredLogic : public CDataExtractor {
 public:
  using CMemberSet = std::set<CMember*>;

  // gara: only that competition is walked (null: every competition).
  explicit CRetiredLogic(CGara* gara = nullptr) : m_filter(gara) {}

  int FilterGara(CGara* gara) override;
  int EnterEntries() override;
  int VisitEntry(CMember* member) override;
  int EnterGroup(CGroupedMatches* group) override;
  int VisitMatch(CTMatch* match) override;
  int LeaveGara(CGara* gara) override;

  const CMemberSet& Retired() const { return m_retired; }
  const CMemberSet& NeverPlayed() const { return m_neverPlayed; }
  const CMemberSet& Absent() const { return m_absent; }
  // Competitions left out because their play had not started or their first stage was open.
  int SkippedCount() const { return m_skipped; }

 private:
  CGara* m_filter;
  CMemberSet m_retired;
  CMemberSet m_neverPlayed;
  CMemberSet m_absent;
  CMemberSet m_garaRetired;
  CMemberSet m_garaNotSeen;
  CMemberSet m_garaAbsent;
  int m_skipped = 0;
};

// Per member, competition and phase kind (1 groups, 2 knock-out, 3 Top X): the worst outcome
// (1 retired, 2 absent) and whether an absence was a disqualification in the match; and the
// members disqualified from a competition.
class CRetiredMap : public CDataExtractor {
 public:
  struct COutcome {
    int outcome = 0;  // 0 none, 1 retired, 2 absent
    bool disqualified = false;
  };
  // member -> competition -> phase kind -> outcome
  using COutcomeMap = std::map<CMember*, std::map<CGara*, std::map<int, COutcome>>>;

  // Status codes of a list row.
  static constexpr int kStatusRetired = 1;
  static constexpr int kStatusAbsent = 2;
  static constexpr int kStatusDisqualifiedFromGara = 3;
  static constexpr int kStatusDisqualifiedInMatch = 4;

  struct CRow {
    CMember* member = nullptr;
    int status = 0;
    int phase = -1;  // -1 when not bound to a phase
  };

  // gara: only that competition (null: the whole meeting).
  explicit CRetiredMap(CGara* gara = nullptr) : m_filter(gara) {}

  int FilterGara(CGara* gara) override;
  int LeaveGroup(CGroupedMatches* group) override;
  int VisitMatch(CTMatch* match) override;

  // The list rows, sorted: status descending, single players before pairs and teams, then
  // display name.
  std::vector<CRow> BuildRows() const;

  CGara* GetFilter() const { return m_filter; }
  const COutcomeMap& Outcomes() const { return m_outcomes; }
  const std::set<CMember*>& DisqualifiedFromGara() const { return m_disqualified; }
  int SkippedCount() const { return m_skipped; }

 protected:
  // Records one side of a match (outcome, absence mask) in the competition and phase kind; a pair
  // or team records each component.
  void RecordSide(CMember* member, int outcome, int mask, CGara* gara, int phase);

  CGara* m_filter;
  COutcomeMap m_outcomes;
  std::set<CMember*> m_disqualified;
  int m_skipped = 0;
};

class CRetiredLogicPdf : public CRetiredMap {
 public:
  // The outline title is label 69 in Italian ("Tabella globale assenti/ritirati") unless set.
  explicit CRetiredLogicPdf(CGara* gara = nullptr);

  void SetOutlineTitle(const std::string& title) { m_outlineTitle = title; }
  const std::string& GetOutlineTitle() const { return m_outlineTitle; }

  // Draws the list as a one-table board under a new outline item of outlineParent: 1 (also when
  // there is nothing to list), 0 when the table cannot be made.
  int RenderPdf(CPdfDocument* document, CPdfOutline* outlineParent);
  // Appends the lines of the filter competition (CR LF), numbered from firstNumber + 1; the
  // number of lines, -1 without a filter competition. The caller writes the file.
  int ExportText(std::string* out, int firstNumber);

 private:
  std::string m_outlineTitle;
};

}  // namespace qorn
