/*
 * Walks the whole meeting and turns the single matches of team competitions into ties wherever the
 * match accepts the change. Filter, visit and leave share one counter, which is reset on entering
 * a competition, raised for each refusal and written out as one line on leaving it. The message is
 * then built from those lines alone.
 */
#include "document/team_tie_repair.h"

#include "document/data_extractor.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/match.h"

namespace qorn {

namespace {

constexpr const char* kPlayedSinglesText =
    "Questo documento e' stato salvato quando le gare a squadre senza una formula scelta "
    "registravano gli incontri come partite singole. Gli incontri non ancora disputati sono ora "
    "incontri a squadre; quelli gia' disputati restano partite singole con il loro risultato:\n\n"
    "%s\n"
    "Per giocarli come incontri a squadre, con le formazioni, occorre cancellare i risultati "
    "della gara e rifarne il sorteggio.";

class CTeamTieWalk : public CDataExtractor {
 public:
  CTeamTieRepair repair;

  int FilterGara(CGara* gara) override {
    played_ = 0;
    return gara->IsTeamEvent() && gara->GetTournament() != nullptr ? 1 : 0;
  }
  int VisitMatch(CTMatch* match) override {
    // Sub-matches are singles by nature, since they make up a tie, and must not become ties
    // themselves.
    if (match->IsTeamTie() || match->IsSubMatch()) return 1;
    if (match->BecomeTeamTie(GetGara()->GetTeamFormat())) {
      ++repair.madeTies;
    } else {
      // BecomeTeamTie has refused and the match stays single; a refusal for whatever reason is
      // counted as played.
      ++played_;
    }
    return 1;
  }
  int LeaveGara(CGara* gara) override {
    if (played_ > 0) {
      repair.playedSingles.push_back(
          StringFormat("%s [%s]: %d", gara->GetName().c_str(), gara->GetSigla().c_str(), played_));
    }
    return 1;
  }

 private:
  int played_ = 0;
};

}  // namespace

CTeamTieRepair RepairTeamTies(CManifestazione& meeting) {
  CTeamTieWalk walk;
  walk.Extract(&meeting, 0);
  return walk.repair;
}

std::string TeamTieRepairMessage(const CTeamTieRepair& repair) {
  if (repair.playedSingles.empty()) return std::string();
  std::string lines;
  for (const std::string& line : repair.playedSingles) lines += line + "\n";
  return StringFormat(kPlayedSinglesText, lines.c_str());
}

}  // namespace qorn
