// The merge of another document of the same meeting into a copy of the open one: clubs, players
// (linked to each other as merge counterparts), bib numbers, the chosen competitions (inserted
// when new, merged when present with the same code and id) with their entries and, through the
// phase merge, their groups, draw sheets, stages and matches. The engine works on two auxiliary
// documents, the destination (a copy of the open document) and the source; the caller saves or
// discards the destination afterwards. Every step logs to the process log; every failure is
// recorded in the error list and ends the merge.
#pragma once

#include <vector>

#include "exchange/phase_merge.h"

namespace qorn {

class CAuxDocumentData;
class CGara;
class CGare;
class CIscrizione;

class CMergeEngine : public CPhaseMerge {
 public:
  CMergeEngine() = default;
  ~CMergeEngine() override = default;

  // Remembers both documents (owned by the caller); no check.
  void SetDocuments(CAuxDocumentData* destination, CAuxDocumentData* source) {
    m_destination = destination;
    m_source = source;
  }
  // The whole merge into the destination: 1, or the failing step's result (0 or negative) after
  // its error was recorded. The destination is then left as the failing step left it.
  int Merge();
  // The source competitions to merge, in merge order; false stops the merge. Here: every source
  // competition in collection order.
  virtual bool SelectCompetitions(const CGare& sourceGare, std::vector<CGara*>& chosen);

  CAuxDocumentData* GetDestination() const { return m_destination; }
  int GetClubsResult() const { return m_clubsResult; }
  int GetPlayersResult() const { return m_playersResult; }

  // ---- Steps (public for tests) ----
  int MergeClubs();
  int MergePlayers();
  int BuildCrossTable();
  int CheckKeys();
  // Inserts a copy of the source competition's settings into the destination and merges them.
  int InsertCompetition(CGara& source);
  int MergeCompetition(CGara& destination, CGara& source);
  // Entries of both competitions linked by key: 1 with the counts filled, or 0 recorded.
  int MergeEntries(CGara& destination, CGara& source, int* added, int* missing);

 private:
  CMember* ImportEntry(CGara& destination, const CIscrizione& entry);
  int ReorderEntries(CGara& destination, CGara& source);
  int CheckCorrespondence(CGara& destination, CGara& source);

  CAuxDocumentData* m_destination = nullptr;
  CAuxDocumentData* m_source = nullptr;
  int m_clubsResult = 0;
  int m_playersResult = 0;
};

}  // namespace qorn
