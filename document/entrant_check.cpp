// Whether a competition's draw names only its entries (see entrant_check.h).
#include "document/entrant_check.h"

#include <unordered_set>
#include <vector>

#include "engines/grouped_matches.h"
#include "engines/ko_tree.h"
#include "engines/tree_table.h"
#include "foundation/log_levels.h"
#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/kind_codes.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"

namespace qorn {
namespace {

class CEntrantCheck {
 public:
  CEntrantCheck(const CGara& gara, const CMemberIndex& pool) : gara_(gara), pool_(pool) {}

  // False, with what was found, at the first member named against the rules.
  bool Run(CUnenteredMember* found) {
    found_ = found;
    CTournament* phase = gara_.GetTournament();
    if (phase == nullptr) return true;
    for (CMember* member : gara_.Entries().GetMembers()) {
      if (member == nullptr) continue;
      entered_.insert(member);
      for (int i = 0; i < member->ComponentCount(); ++i) {
        if (const CMember* component = member->ComponentAt(i)) components_.insert(component);
      }
    }
    for (const CEntrant& entrant : phase->GetEntrants()) {
      if (!Entrant(entrant.member, "tra i partecipanti")) return false;
    }
    if (phase->HasGroupPhase()) {
      const int groups = phase->GetGroupCount();
      for (int g = 0; g < groups; ++g) {
        const std::string where = StringFormat("girone %d", g + 1);
        std::vector<CMember*> members;
        if (phase->GetGroupMembers(g, members) >= 0) {
          for (CMember* member : members) {
            if (!Entrant(member, where)) return false;
          }
        }
        if (std::vector<CTMatch>* matches = phase->GetGroupMatches(g)) {
          for (const CTMatch& match : *matches) {
            if (!Match(match, where)) return false;
          }
        }
      }
    }
    if (phase->HasKnockoutPhase()) {
      const int sheets = phase->GetSheetCount();
      for (int s = 0; s < sheets; ++s) {
        const std::string where = StringFormat("tabellone %d", s + 1);
        if (CTreeTable* sheet = phase->GetSheet(s)) {
          for (CMember* member : sheet->GetEntrantList()) {
            if (!Entrant(member, where)) return false;
          }
        }
        CSheetWalkLayout layout;
        if (!phase->GetSheetWalkLayout(s, &layout)) continue;
        std::vector<CGTree*> nodes = layout.firstList;
        nodes.insert(nodes.end(), layout.secondList.begin(), layout.secondList.end());
        if (layout.thirdPlace != nullptr) nodes.push_back(layout.thirdPlace);
        for (int round = 0; round < layout.roundCount; ++round) {
          if (const std::vector<CGTree*>* record = phase->GetRoundRecord(round, s)) {
            nodes.insert(nodes.end(), record->begin(), record->end());
          }
        }
        for (CGTree* node : nodes) {
          if (node == nullptr) continue;
          if (node->IsLeaf() && !Entrant(node->GetEntrant(), where)) return false;
          if (const CTMatch* match = phase->GetNodeMatch(node)) {
            if (!Match(*match, where)) return false;
          }
        }
      }
    }
    if (phase->HasTopXPhase()) {
      const int stages = phase->GetTopXStageCount();
      for (int t = 0; t < stages; ++t) {
        const std::string where = StringFormat("Top X, fase %d", t + 1);
        const CGroupedMatches* stage = phase->GetTopXStage(t);
        if (stage == nullptr) continue;
        // A Top AB column lists no players (GetPlayer gives none): its players are its matches'
        // sides, walked below, and it counts them by one more walk of its matches.
        if (stage->GetKind() != kTopABColumnKind) {
          const int players = stage->GetPlayerCount();
          for (int p = 0; p < players; ++p) {
            if (!Entrant(stage->GetPlayer(p), where)) return false;
          }
        }
        // The stage's match slots are its matches, in order.
        for (const CTMatch& match : stage->GetMatchVector()) {
          if (!Match(match, where)) return false;
        }
      }
    }
    return true;
  }

 private:
  // A placeholder that the format made itself: the pool does not hold it. (The pool answers in
  // constant time, CMbSerializer::GetMemberIndex: a meeting may hold thousands of byes.)
  bool MadeByFormat(const CMember* member) const {
    return member->IsPlaceholder() && pool_.GetMemberIndex(member) < 0;
  }

  // match: the match that names the member, null for a place outside a match.
  bool Entrant(const CMember* member, const std::string& where, const CTMatch* match = nullptr) {
    // Most sides of a Top X stage are its own placeholders: they are told first.
    if (member == nullptr || MadeByFormat(member) || entered_.count(member) != 0) return true;
    return Found(member, where, match);
  }

  bool Component(const CMember* member, const std::string& where, const CTMatch* match) {
    if (member == nullptr || MadeByFormat(member) || components_.count(member) != 0) return true;
    return Found(member, where, match);
  }

  bool Match(const CTMatch& match, const std::string& where) {
    const CTMatch* at = &match;
    for (int side = 0; side < 2; ++side) {
      if (!Entrant(match.GetParticipant(side), where, at)) return false;
      // A single match has no partner; a stray one is a member the draw names all the same.
      if (!Component(match.GetPartner(side), where, at)) return false;
    }
    for (int i = 0; i < match.GetSubMatchCount(); ++i) {
      const CTMatch* sub = match.GetSubMatch(i);
      if (sub == nullptr) continue;
      for (int side = 0; side < 2; ++side) {
        if (!Component(sub->GetParticipant(side), where, at) ||
            !Component(sub->GetPartner(side), where, at)) {
          return false;
        }
      }
    }
    return true;
  }

  bool Found(const CMember* member, const std::string& where, const CTMatch* match) {
    if (found_ != nullptr) {
      found_->gara = &gara_;
      found_->name = member->GetDisplayName(true);
      found_->where = match == nullptr
                          ? where
                          : StringFormat("%s, incontro %d", where.c_str(), match->GetNumber());
    }
    return false;
  }

  const CGara& gara_;
  const CMemberIndex& pool_;
  std::unordered_set<const CMember*> entered_;
  std::unordered_set<const CMember*> components_;
  CUnenteredMember* found_ = nullptr;
};

}  // namespace

bool FindUnenteredMember(const CGara& gara, const CMemberIndex& pool, CUnenteredMember* found) {
  return !CEntrantCheck(gara, pool).Run(found);
}

bool FindMisfitEntry(const CGara& gara, std::string* name) {
  const int kind = gara.GetKind();
  const bool single = kind == kKindSingles;
  // A drawn doubles competition draws only pairs of two or more (CGara::CreateTournament): a pair
  // of one has no second player the formats spread by club, and they cannot go on with it.
  const bool drawnDoubles = kind == kKindDoubles && gara.GetTournament() != nullptr;
  for (const CMember* member : gara.Entries().GetMembers()) {
    if (member == nullptr) continue;
    bool fits = member->IsLeader() != single;
    if (drawnDoubles && member->ComponentCount() < 2) fits = false;
    for (int i = 0; fits && i < member->ComponentCount(); ++i) {
      const CMember* component = member->ComponentAt(i);
      fits = component == nullptr || !component->IsLeader();
    }
    if (fits) continue;
    if (name != nullptr) *name = member->GetDisplayName(true);
    return true;
  }
  return false;
}

bool CheckReadCompetition(const CGara& gara, const CMemberIndex& pool) {
  std::string misfit;
  if (FindMisfitEntry(gara, &misfit)) {
    LogMessage(kLogError, "gara \"%s\": l'iscritto \"%s\" non e' del tipo della gara",
               gara.GetName().c_str(), misfit.c_str());
    return false;
  }
  CUnenteredMember unentered;
  if (!FindUnenteredMember(gara, pool, &unentered)) return true;
  LogMessage(kLogError, "gara \"%s\": \"%s\" (%s) non e' tra gli iscritti",
             unentered.gara->GetName().c_str(), unentered.name.c_str(), unentered.where.c_str());
  return false;
}

}  // namespace qorn
