// The notification data file: the meeting's players, matches and notification words as a tagged,
// tab-indented outline for the notification service.
//
// CTextDataExtractor writes the outline (meeting, competitions, entries, the current phase of
// each competition: its groups, its knock-out or its Top X stages) and leaves the details to its
// Write... operations, which write nothing. CSMSDataExtractor fills them in: the meeting's
// identifier, every notification word, the entrants with their ids and names and the matches
// ready to be announced. Both walk the meeting with CDataExtractor::Extract (meeting, 1) and
// append to a text buffer; every line ends with LF, as the service reads it.
#pragma once

#include <string>
#include <vector>

#include "document/data_extractor.h"
#include "foundation/string_buffer.h"

namespace qorn {

class CTextDataExtractor : public CDataExtractor {
 public:
  // The deepest indentation: deeper levels are indented as this one.
  static constexpr int kMaxIndent = 20;

  CTextDataExtractor() = default;

  int EnterMeeting(CManifestazione* meeting) override;
  // The walk's result: 1, or the error a detail recorded during the walk.
  int LeaveMeeting(CManifestazione* meeting) override;
  // A competition without a type record is skipped.
  int FilterGara(CGara* gara) override;
  int LeaveGara(CGara* gara) override;
  int EnterEntries() override;
  // Only a competition in its group phase writes (and walks) its groups.
  int EnterGroups(int groupCount) override;
  void LeaveGroups() override;
  int EnterGroup(CGroupedMatches* group) override;
  int LeaveGroup(CGroupedMatches* group) override;
  // Only a competition in its knock-out phase writes it.
  int EnterElimination(CElimBase* knockout) override;
  void LeaveElimination() override;
  // Only a competition in its Top X phase writes it; -1 without the stage play.
  int EnterTopXPhase(CTournament* phase) override;
  int LeaveTopXPhase(CTournament* phase) override;

  // The details, in the order of the outline; 1 to go on.
  virtual int WriteMeetingDetails(CManifestazione* meeting);
  virtual int WriteEntriesBody();
  virtual int WriteGaraDetails(CGara* gara);
  virtual int WriteGroupDetails(CGroupedMatches* group);
  virtual int WriteEliminationDetails(CElimBase* knockout);
  virtual int WriteTopXDetails(CTournament* phase);

  const CStringBuffer& GetBuffer() const { return m_buffer; }
  std::string GetText() const { return m_buffer.GetText(); }
  int GetDepth() const { return m_depth; }

  // The indentation of depth d: d TAB characters, at most kMaxIndent.
  static const char* Indent(int depth);

 protected:
  // The current phase of the competition being walked (0 without a phase object).
  int CurrentPhaseKind() const;
  // A detail that fails makes the walk's result this error (the outline goes on).
  void RecordError(int code);

  CStringBuffer m_buffer;
  int m_depth = 0;

 private:
  bool m_groupsOpen = false;
  bool m_knockoutOpen = false;
  int m_error = 1;
};

class CSMSDataExtractor : public CTextDataExtractor {
 public:
  CSMSDataExtractor() = default;

  int WriteMeetingDetails(CManifestazione* meeting) override;
  int WriteEntriesBody() override;
  int WriteGaraDetails(CGara* gara) override;
  int WriteGroupDetails(CGroupedMatches* group) override;
  int WriteEliminationDetails(CElimBase* knockout) override;
  // -1 when a stage in use cannot be obtained.
  int WriteTopXDetails(CTournament* phase) override;

  // The name written in the NAME line (empty in this program).
  const std::string& GetName() const { return m_name; }

 private:
  // MATCHES_NO and the MATCHES block at depth d, one M line per listed match.
  void WriteMatchList(int depth, const std::vector<CTMatch*>& matches);

  std::string m_name;
};

}  // namespace qorn
