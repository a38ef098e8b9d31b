// The ties of team competitions in documents saved while a team competition whose format was
// never chosen drew single matches in place of ties. When such a document is read, every one of
// those matches that holds no result becomes a tie of the competition's format; a match already
// played stays as it was recorded (nothing entered is lost), and the person is told which
// competitions hold such matches and what to do about them.
#pragma once

#include <string>
#include <vector>

namespace qorn {

class CManifestazione;

struct CTeamTieRepair {
  // Single matches without a result that became ties.
  int madeTies = 0;
  // One line per competition that keeps played single matches: "<name> [<sigla>]: <n>".
  std::vector<std::string> playedSingles;
};

// Walks every team competition with a draw and turns its unplayed single matches into ties.
CTeamTieRepair RepairTeamTies(CManifestazione& meeting);

// What the person is told after a load: empty when no competition keeps played single matches.
std::string TeamTieRepairMessage(const CTeamTieRepair& repair);

}  // namespace qorn
