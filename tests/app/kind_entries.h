// Competitions of each kind entered from the first players of a database, for the program tests
// that take every kind through the same steps.
#pragma once

#include <algorithm>
#include <vector>

#include "database/database.h"
#include "document/qorn_doc_test_util.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/kind_codes.h"
#include "model/member_ref.h"

namespace qorn::test {

// The competition type these tests use for a kind: men's singles, doubles or teams.
inline const char* TypeOfKind(int kind) {
  return kind == kKindSingles ? "SMN" : kind == kKindDoubles ? "DMN" : "TMG";
}

// The players an entry of the competition's kind holds: 1, 2, or the team's least size (at
// least 2).
inline int PlayersPerEntry(const CGara& gara, int kind) {
  return kind == kKindSingles   ? 1
         : kind == kKindDoubles ? 2
                                : std::max(2, gara.GetMinTeamPlayers());
}

// Enters up to count entries of the kind, in the database's order: a player each, or a pair or
// team of the next players named "Coppia n" / "Squadra n"; stops where the database ends. The
// number of entries the competition took.
inline int EnterKindEntries(CGara* gara, const CDataBase& db, int kind, int count) {
  const int size = PlayersPerEntry(*gara, kind);
  int entered = 0;
  for (int e = 0; e < count && (e + 1) * size <= db.MemberCount(); ++e) {
    if (kind == kKindSingles) {
      if (gara->AddEntry(db.MemberAt(e), -1.0) == 1) ++entered;
      continue;
    }
    std::vector<CMember*> players;
    for (int p = 0; p < size; ++p) players.push_back(db.MemberAt(e * size + p));
    CLeader* team = NewTeam(players, 12);
    team->SetName(StringFormat("%s %d", kind == kKindDoubles ? "Coppia" : "Squadra", e + 1), "");
    if (gara->AddEntry(team, -1.0) == 1) ++entered;
    CMemberRef::Adopt(team).Reset();
  }
  return entered;
}

}  // namespace qorn::test
