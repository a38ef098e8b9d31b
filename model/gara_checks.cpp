// The entry checks of a competition: whether a member, or a player joining a pair or team,
// respects the rules of the competition's type. They report warnings and never change anything.
#include <algorithm>
#include <string>

#include "foundation/text_helpers.h"
#include "model/categories.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/member.h"
#include "model/sectors.h"

namespace qorn {

namespace {

// Judges whether a member may enter and collects the findings as warnings in a list that the
// caller passes along. CheckEntry, CheckAddToTeam and CheckNewPair each refuse an unknown type
// first, then look for obstacles among the existing entries, and then apply the rules on sex,
// sector, category and foreign players through CheckEntryRules. A result of kStop means the
// sequence ended early, and the list is then not sorted again. A run that reaches the end of the
// rules closes with FinishWarnings, which puts the heaviest warnings first and returns the highest
// severity.
constexpr const char* kUnknownType = "Errore intenro: gara con caratteristiche ignote";
constexpr const char* kUnsupportedKind = "Tipo di iscrizione non supportato";
constexpr int kStop = 3;

// The display name of a member between double quotation marks.
std::string Quoted(const CMember* member) {
  // A null member gives a bare pair of quotation marks, so the composition check can name an empty
  // component without testing it first.
  return "\"" + (member != nullptr ? member->GetDisplayName(true) : std::string()) + "\"";
}

// The ranking category a type's level stands for. The catalogue names level 5 "5^" (fifth
// category), whose category code is 6; code 5 is "non class.". Every other level is the code.
int CategoryOfTypeLevel(int level) { return level == 5 ? 6 : level; }

// The young sectors of the active rule set in which a foreign player may enter: every youth band
// below the under-21 band (1 to 4 of the older rules, 110 to 150 of the newer ones).
bool IsForeignPlayerSector(int id) {
  if (GetSectorRules() == 0) return id >= 1 && id <= 4;
  return id == 110 || id == 120 || id == 130 || id == 140 || id == 150;
}

}  // namespace

void CGara::AddWarning(CEntryWarningList& list, const CMember* member, int severity,
                       const std::string& text) {
  list.push_back(CEntryWarning{text, member, severity});
}

// Closes a run of checks. The list may hold warnings from several earlier steps, and all of them
// count towards the result. An empty list gives 0.
int CGara::FinishWarnings(CEntryWarningList& list) {
  int highest = 0;
  for (const CEntryWarning& w : list) highest = std::max(highest, static_cast<int>(w.severity));
  // The sort is stable, so warnings of equal severity stay in the order in which the checks found
  // them.
  std::stable_sort(list.begin(), list.end(), [](const CEntryWarning& a, const CEntryWarning& b) {
    return a.severity > b.severity;
  });
  return highest;
}

bool CGara::IsSexAllowed(const CMember* member) const {
  const int sex = GetSex();
  return member != nullptr && (sex == kSexMixed || sex == member->GetSexCode());
}

// The type is tested before the member, so a null member gives kStop when the type is unknown and
// 0 when it is known.
int CGara::CheckEntry(const CMember* member, CEntryWarningList& list) const {
  if (GetType() == nullptr) {
    AddWarning(list, member, kWarningBlocking, kUnknownType);
    return kStop;
  }
  if (member == nullptr) return 0;
  // Only a single player is tested against the entries here. A leader goes straight on to the
  // rules, where its components are examined.
  if (!member->IsLeader() && m_entries->IndexOf(member) > 0) {
    AddWarning(list, member, kWarningBlocking, "Membro già iscritto a questa gara");
    return kStop;
  }
  return CheckEntryRules(member, list);
}

int CGara::CheckEntryRules(const CMember* member, CEntryWarningList& list) const {
  // With the option that switches the rules off, nothing new is added, but warnings already in the
  // list are still sorted and rated.
  if (HasOption(kGaraNoEntryRules) || member == nullptr) return FinishWarnings(list);
  const GaraTypeRecord* type = GetType();
  if (type == nullptr) {
    AddWarning(list, member, kWarningBlocking, kUnknownType);
    return kStop;
  }

  // The sector of a member: 0 fine or warned, kStop when the sequence ends.
  const auto sectorCheck = [&](const CMember* m) {
    const int s = type->ageSector;
    // An age sector of 0 in the type means no restriction, so the member's own sector is not even
    // looked up.
    if (s == 0) return 0;
    // For type sectors above kSectorFromBirthDate, a member with a sector choice other than 0
    // passes without any comparison.
    if (s > kSectorFromBirthDate && m->GetSectorChoice() != 0) return 0;
    const int sector = m->GetSector(m_dayNumber);
    const SectorEntry* entry = FindSectorEntry(sector);
    if (entry == nullptr) {
      // A sector missing from the table cannot be compared with anything, so this ends the whole
      // sequence instead of just adding a warning.
      AddWarning(list, m, kWarningBlocking, "Settore " + Quoted(m) + " sconosciuto");
      return kStop;
    }
    if (sector == s) return 0;
    // The sector directly before the required one gets its own wording if its entry allows
    // crossing. The severity is the same in both branches; only the text differs.
    if (entry->crossSector != 0 && sector == PreviousSector(s)) {
      AddWarning(list, m, kWarningRule, Quoted(m) + " è di settore inferiore");
    } else {
      AddWarning(list, m, kWarningRule, "Settore " + Quoted(m) + " non conforme");
    }
    return 0;
  };
  const auto categoryCheck = [&](const CMember* m) {
    if (type->level == 0) return;
    // The type's category is the first argument, so a negative result means the player ranks above
    // the competition and a positive one below it. For a type of level 5 the comparison uses
    // category code 6. Playing above one's category is only a note, while playing below it breaks
    // a rule.
    const int comparison =
        CompareCategories(CategoryOfTypeLevel(type->level), m->GetCategory(), false);
    if (comparison < 0) {
      AddWarning(list, m, kWarningRule, "Il giocatore " + Quoted(m) + " è di categoria superiore");
    } else if (comparison > 0) {
      AddWarning(list, m, kWarningNote, "Il giocatore " + Quoted(m) + " è di categoria inferiore");
    }
  };

  if (member->IsLeader()) {
    // For a pair or team, the sexes are judged together here. The sex and foreign player checks
    // further down are for single players; a newcomer to a team meets them when CheckAddToTeam
    // passes the player to CheckEntry.
    CompositionCheck(member, list);
    const int n = member->ComponentCount();
    // Sectors of all components come before any category. If one sector is unknown, the run stops
    // without category warnings for anybody.
    for (int i = 0; i < n; ++i) {
      const CMember* c = member->ComponentAt(i);
      if (c != nullptr && sectorCheck(c) == kStop) return kStop;
    }
    for (int i = 0; i < n; ++i) {
      if (const CMember* c = member->ComponentAt(i)) categoryCheck(c);
    }
    return FinishWarnings(list);
  }

  if (!IsSexAllowed(member)) {
    AddWarning(list, member, kWarningRule,
               Quoted(member) + " è di sesso " +
                   (member->GetSexCode() == kSexMale ? "maschile" : "femminile"));
  }
  if (sectorCheck(member) == kStop) return kStop;
  categoryCheck(member);
  ForeignPlayerCheck(member, list);
  return FinishWarnings(list);
}

// Adds to the list but returns nothing, so even its blocking warnings do not stop the caller. They
// reach the result through the severity that FinishWarnings computes. The member must not be null.
void CGara::ForeignPlayerCheck(const CMember* member, CEntryWarningList& list) const {
  if (!member->IsForeignPlayer()) return;
  const std::string prefix = "Giocatore straniero: ";
  const GaraTypeRecord* type = GetType();
  if (type == nullptr) {
    AddWarning(list, member, kWarningBlocking, kUnknownType);
    return;
  }
  const SectorEntry* entry = FindSectorEntry(member->GetSector(m_dayNumber));
  if (entry == nullptr) {
    AddWarning(list, member, kWarningBlocking, prefix + "il suo settore non è definito");
    return;
  }
  if (!IsForeignPlayerSector(entry->id)) {
    AddWarning(list, member, kWarningRule, prefix + "settore non conforme");
  }
  // The allowed range of the estimated ranking position: (lowest, highest), -1 for none.
  int low = -1;
  int high = -1;
  const int sex = member->GetSexCode();
  // Both ends of a range are allowed. For a man at level 3 the range is 133 to 500: an estimate of
  // 133 or 500 passes, while 132 or 501 gives a warning. A woman at the same level has only the
  // lower end, 79. At levels other than 2, 3 and 4 the entry is reported at once and no position
  // is examined.
  switch (type->level) {
    case 2:
      high = sex == kSexMale ? 150 : 90;
      break;
    case 3:
      if (sex == kSexMale) {
        low = 133;
        high = 500;
      } else {
        low = 79;
      }
      break;
    case 4:
      low = sex == kSexMale ? 453 : 199;
      break;
    default:
      AddWarning(list, member, kWarningRule, prefix + "la categoria di gara non è conforme");
      return;
  }
  // The switch gives every sex code other than male the women's numbers, so a code that is neither
  // male nor female must leave before the range is applied.
  if (sex != kSexMale && sex != kSexFemale) return;
  const int estimate = member->GetEstimatedRankPosition();
  // The marker for a missing position is handled first, so that it is never compared with the
  // range as if it were a real estimate.
  if (estimate == kNoRankPosition) {
    AddWarning(list, member, kWarningRule,
               prefix + "informazioni insufficienti per stabilire liceità iscrizione");
  } else if ((low >= 0 && estimate < low) || (high >= 0 && estimate > high)) {
    AddWarning(list, member, kWarningRule,
               prefix + StringFormat("pos. fuori intervallo consentito (stima: %d)", estimate));
  }
}

// Chooses the test by the number of components: none is accepted silently, one must match the
// competition's sex, two are judged as a pair, and three or more must all be of the one sex.
void CGara::CompositionCheck(const CMember* team, CEntryWarningList& list) const {
  const int sex = GetSex();
  const int n = team->ComponentCount();
  const auto componentSex = [team](int i) {
    const CMember* c = team->ComponentAt(i);
    // An empty component counts as sex 0.
    return c != nullptr ? c->GetSexCode() : 0;
  };
  const auto wrongSex = [&](int i) {
    AddWarning(list, team, kWarningRule,
               StringFormat("Il giocatore #%d, ", i + 1) + Quoted(team->ComponentAt(i)) +
                   " non e' del sesso giusto");
  };
  if (n == 0) return;
  if (n == 1) {
    if (sex != kSexMixed && componentSex(0) != sex) wrongSex(0);
    return;
  }
  if (n == 2) {
    if (sex < kSexMale || sex > kSexMixed) {
      AddWarning(list, team, kWarningBlocking,
                 StringFormat("Numero di giocatori #%d non supportato", n));
    } else if (sex == kSexMixed) {
      // In a mixed pair only the difference between the two codes matters, not which player comes
      // first.
      if (componentSex(0) == componentSex(1)) {
        AddWarning(list, team, kWarningRule, "I due giocatori devono essere di sesso opposto");
      }
    } else if (componentSex(0) == componentSex(1) && componentSex(0) != sex) {
      // When both players are wrong in the same way, one warning covers them. This test must
      // precede the two single ones, or only the first player would be named.
      AddWarning(list, team, kWarningRule, "Entrambi i giocatori sono del sesso sbagliato");
    } else if (componentSex(0) != sex) {
      wrongSex(0);
    } else if (componentSex(1) != sex) {
      wrongSex(1);
    }
    return;
  }
  if (sex == kSexMixed) {
    AddWarning(list, team, kWarningRule,
               "La modalita' mista non e' prevista per questo tipo di gara, probabile errore "
               "interno");
    return;
  }
  for (int i = 0; i < n; ++i) {
    // A larger team gets one general warning at the first mismatch, however many players are of
    // the wrong sex.
    if (componentSex(i) != sex) {
      AddWarning(list, team, kWarningRule, "Vi e' almeno un giocatore di sesso sbagliato");
      return;
    }
  }
}

// Checks membership only, not the sporting rules, and returns either kStop or 0. It does not sort
// the list; that is left to the callers.
int CGara::CheckTeamComponent(const CMember* team, const CMember* player,
                              CEntryWarningList& list) const {
  const int kind = GetKind();
  if (GetType() == nullptr) {
    AddWarning(list, player, kWarningBlocking, kUnknownType);
    return kStop;
  }
  if (kind != kKindDoubles && kind != kKindTeams) {
    AddWarning(list, player, kWarningBlocking, kUnsupportedKind);
    return kStop;
  }
  if (team == nullptr || player == nullptr) return 0;
  if (team->Contains(player) && team != player) {
    AddWarning(list, player, kWarningBlocking, "Membro già iscritto a questo doppio/squadra");
    return kStop;
  }
  // In a doubles or team competition every entry has to be a leader. A null or single-player entry
  // met on the way ends the check, even if it has nothing to do with this player.
  for (int i = 0; i < m_entries->Count(); ++i) {
    const CMember* entry = m_entries->GetMember(i);
    if (entry == nullptr || !entry->IsLeader()) {
      AddWarning(list, player, kWarningBlocking, "Errore interno nel database");
      return kStop;
    }
    // The team itself is skipped, as its own components were tested before the loop.
    if (entry != team && entry->Contains(player)) {
      AddWarning(list, player, kWarningBlocking,
                 "Membro già iscritto in questo doppio/squadra: " + entry->GetDisplayName(true));
      return kStop;
    }
  }
  return 0;
}

int CGara::CheckAddToTeam(const CMember* team, const CMember* player,
                          CEntryWarningList& list) const {
  if (CheckTeamComponent(team, player, list) == kStop) return kStop;
  if (team == nullptr || player == nullptr) return FinishWarnings(list);
  // A mixed pair that already has a player of the newcomer's sex.
  if (team->GetOwnSexCode() == kSexMixed || (GetKind() == kKindDoubles && GetSex() == kSexMixed)) {
    for (int i = 0; i < team->ComponentCount(); ++i) {
      const CMember* c = team->ComponentAt(i);
      if (c != nullptr && c->GetSexCode() == player->GetSexCode()) {
        AddWarning(list, player, kWarningRule, "L'altro membero è dello stesso sesso");
        // One warning is enough, even if several components share the newcomer's sex.
        break;
      }
    }
  }
  if (team->GetClubId() != player->GetClubId()) {
    // A different club breaks a rule in a team competition, but is only worth a note in doubles.
    AddWarning(list, player, GetKind() == kKindTeams ? kWarningRule : kWarningNote,
               Quoted(player) + " è di un altra società");
  }
  // The warnings added above are still in the list, so the severity returned by CheckEntry covers
  // them too.
  return CheckEntry(player, list);
}

int CGara::CheckNewPair(const CMember* pair, const CMember* first, const CMember* second,
                        CEntryWarningList& list) const {
  if (GetType() == nullptr) {
    AddWarning(list, first, kWarningBlocking, kUnknownType);
    return kStop;
  }
  if (GetKind() != kKindDoubles) {
    AddWarning(list, first, kWarningBlocking, kUnsupportedKind);
    return kStop;
  }
  if (pair == nullptr || first == nullptr || second == nullptr) return FinishWarnings(list);
  if (pair->ComponentCount() > 0) {
    AddWarning(list, first, kWarningBlocking, "La squadra non è vuota");
    return kStop;
  }
  // A pair of one player twice cannot be made.
  if (first == second) {
    AddWarning(list, second, kWarningBlocking, "Membro già iscritto a questo doppio/squadra");
    return kStop;
  }
  // Both players must be free before the rules are applied to either, so a pair that cannot be
  // made is not first filled with rule warnings.
  if (CheckTeamComponent(pair, first, list) == kStop) return kStop;
  if (CheckTeamComponent(pair, second, list) == kStop) return kStop;
  if (GetSex() == kSexMixed && first->GetSexCode() == second->GetSexCode()) {
    AddWarning(list, pair, kWarningRule, "Doppio misto ma giocatori dello stesso sesso");
  }
  if (CheckEntry(first, list) == kStop) return kStop;
  if (CheckEntry(second, list) == kStop) return kStop;
  // Both players and the pair itself share one list, so the result is the highest severity among
  // all three.
  return FinishWarnings(list);
}

}  // namespace qorn
