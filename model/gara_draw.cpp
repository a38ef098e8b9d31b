// Draw creation and removal of a competition: the ordered checks of a new draw, the phase object's
// configuration, cancelling and copying a draw, and the third-place match of a drawn knock-out.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/member.h"
#include "model/team_formats.h"
#include "model/tournament.h"
#include "model/tournament_factory.h"

namespace qorn {

namespace {

// Builds, copies and removes the phase object that holds a competition's draw. CreateTournament
// runs its checks in order (settings, teams and pairs, entry count), and only when all of them
// pass does MakeDrawnTournament create, configure and fill the object. Refusals leave their reason
// in the competition's message. The format limits come from the factory, asked with parameters
// that QueryEntryLimits fills from the competition's settings. CopyDrawInto shares the
// configuration step but fills the new draw from the other competition's own entries.
bool IsValidTopKind(int kind) { return kind == 4 || kind == 8 || kind == 12 || kind == kGaraTopAB; }

// The factory, or null when it cannot be made.
CTournamentFactory* Factory() {
  try {
    // A factory that throws a standard exception becomes a null pointer here, so each caller needs
    // only one test and can refuse the draw with its own result.
    return CTournamentFactory::GetInstance();
  } catch (const std::exception&) {
    return nullptr;
  }
}

}  // namespace

// Each output is optional. A caller that passes params gets them back filled in, so the same
// values can be used for later questions to the factory, as CheckDrawEntryCount does.
bool CGara::QueryEntryLimits(CTournamentFactory::CFormatParams* params, int* minimum, int* maximum,
                             int* flexibleLimit) const {
  CTournamentFactory::CFormatParams local;
  CTournamentFactory::CFormatParams& p = params != nullptr ? *params : local;
  p.Init();
  p.formatCode = m_formula;
  p.groupSize = m_groupSize;
  p.flexibleGroupCount = m_flexibleGroups;
  p.preQualifiedCount = m_preQualified;
  p.topKind = m_topKind;
  p.qualifiersPerGroup = m_qualifiersPerGroup;
  p.consolation = HasOption(kGaraConsolation) ? 1 : 0;
  p.noGroupPhase = HasOption(kGaraNoGroupPhase) ? 1 : 0;
  // Without a factory these values stay, and the final test then fails because -1 is not a valid
  // minimum.
  int low = -1;
  int high = -1;
  int flexible = 0;
  if (CTournamentFactory* factory = Factory()) {
    low = factory->GetMinEntrants(p);
    high = factory->GetMaxEntrants(p);
    flexible = factory->QueryExtraLimit(p);
  }
  if (minimum != nullptr) *minimum = low;
  if (maximum != nullptr) *maximum = high;
  if (flexibleLimit != nullptr) *flexibleLimit = flexible;
  // The limits count as known only if the minimum is 0 or more and the maximum is not below it.
  return low >= 0 && high >= low;
}

bool CGara::GetEntryLimits(int* minimum, int* maximum, int* flexibleLimit) const {
  return QueryEntryLimits(nullptr, minimum, maximum, flexibleLimit);
}

// Unpacks the team format code into a format and a variant within it. Null means that the code is
// invalid, the format is unknown or the variant index is out of range. The result points into the
// format's own list, so the caller must not delete it.
const CGaraSquadraSubType::CVariant* CGara::TeamVariant() const {
  CGaraSquadraCode code;
  if (!code.Unpack(GetTeamFormat(), true) || !code.IsValid()) return nullptr;
  const CGaraSquadraSubType::CFormat* format =
      CGaraSquadraSubType::GetFormat(code.GetFormatIndex());
  if (format == nullptr || code.GetVariantIndex() < 0 ||
      code.GetVariantIndex() >= static_cast<int>(format->variants.size())) {
    return nullptr;
  }
  return &format->variants[static_cast<size_t>(code.GetVariantIndex())];
}

// Returns 0 if the competition is not for teams and -1 if its team format cannot be resolved;
// callers have to tell the two apart.
int CGara::GetMinTeamPlayers() const {
  if (!IsTeamEvent()) return 0;
  const CGaraSquadraSubType::CVariant* variant = TeamVariant();
  return variant != nullptr ? variant->PlayersUsed() : -1;
}

// Returns 2 if there are no teams to check, 1 if every team is complete and 0 if one has too few
// players. Negative results are -1 for TTX matches, -2 for an unresolved format, -3 for an entry
// that is not a leader and -4 for one that is not a CLeader.
int CGara::CheckTeamsComplete(int* minimumPlayers) const {
  if (!IsTeamEvent()) return 2;
  if (UsesTtxMatches()) return -1;
  const int minimum = GetMinTeamPlayers();
  if (minimum < 0) return -2;
  // Set before the teams are counted, so the caller can quote the number when the result is 0.
  if (minimumPlayers != nullptr) *minimumPlayers = minimum;
  for (int i = 0; i < m_entries->Count(); ++i) {
    const CMember* member = m_entries->GetMember(i);
    if (member == nullptr || !member->IsLeader()) return -3;
    const auto* team = dynamic_cast<const CLeader*>(member);
    if (team == nullptr) return -4;
    if (team->GetComponentCount() < minimum) return 0;
  }
  return 1;
}

// Returns 1 for a draw made as set, 2 for a draw made without its third-place match, and 0 or
// another code from the placement file when no draw is made.
int CGara::CreateTournament(const std::string& placementPath) {
  // A refusal whose check gives no reason of its own must not show an older one.
  ClearMessage();
  const int n = CountEntries();
  if (!CheckDrawSettings() || !CheckDrawTeamsAndPairs()) return 0;
  // A knock-out of fewer than 4 has no match for third place. The setting changes only once the
  // draw is made, so that a refusal leaves it as it was.
  const bool dropThirdPlace = m_formula == kFormulaKnockOut && n < 4 && m_thirdPlace != 0;
  CTournamentFactory::CFormatParams params;
  if (!CheckDrawEntryCount(params, n)) return 0;
  // The phase object gets the reduced value at once, while the competition's own setting waits for
  // success. With 3 entrants in a knock-out and the match switched on, the draw is made with 0,
  // then m_thirdPlace becomes 0 and the result is 2. With 4 entrants nothing is dropped.
  const int made = MakeDrawnTournament(placementPath, dropThirdPlace ? 0 : m_thirdPlace);
  if (made != 1) return made;
  if (dropThirdPlace) {
    m_thirdPlace = 0;
    SetMessage(
        "La finale per il 3' e 4' posto e' stata rimossa poiche' vi sono solo %d partecipanti", n);
    return 2;
  }
  return 1;
}

bool CGara::CheckDrawSettings() {
  // Once.
  if (m_tournament) {
    SetMessage("fase della gara errata");
    return false;
  }
  // The entrants admitted straight to the second round come in pairs.
  if (m_formula == kFormulaCombined && m_preQualified % 2 == 1) {
    SetMessage("il numero di giocatori da qualificare direttamente al 2' turno deve essere pari.");
    return false;
  }
  // Top kinds.
  if (m_formula == kFormulaTopX && !IsValidTopKind(m_topKind)) {
    SetMessage(
        "sono supportati soltanto i Top X a 4, 8 e 12 giocatori prequalificati ed il Top AB");
    return false;
  }
  return true;
}

bool CGara::CheckDrawTeamsAndPairs() {
  int minimumPlayers = 0;
  // A competition without teams gives 2 here, which passes all three tests below and goes on to
  // the check of pairs.
  const int teams = CheckTeamsComplete(&minimumPlayers);
  if (teams == -1) {
    SetMessage("Gara a squadre non compatibile con incontri TTX");
    return false;
  }
  if (teams == 0) {
    SetMessage(
        "Impossibile generare il torneo. Per questa gara tutte le squadre devono avere almeno %d "
        "giocatori.\nVerificare sulla colonna a sinistra; eventuali problemi sono segnalati con "
        "colori differenti.",
        minimumPlayers);
    return false;
  }
  if (teams < 0) {
    // Covers the remaining negative results; the sign is turned for display, so -3 appears as 3
    // after the slash.
    SetMessage("Errore interno nella generazione del torneo (#872/%d)", -teams);
    return false;
  }
  // ... and pairs: the formats spread a doubles draw's pairs by both players' clubs, and cannot
  // play on with a pair of one player (one that lost a player, or still waits for one).
  if (GetKind() == kKindDoubles) {
    for (int i = 0; i < m_entries->Count(); ++i) {
      const CMember* member = m_entries->GetMember(i);
      if (member != nullptr && member->IsLeader() && member->ComponentCount() < 2) {
        SetMessage(
            "Impossibile generare il torneo. Per questa gara tutte le coppie devono avere almeno "
            "2 giocatori.\nVerificare sulla colonna a sinistra; eventuali problemi sono "
            "segnalati con colori differenti.");
        return false;
      }
    }
  }
  return true;
}

// Expects params to be empty or reusable: they are overwritten with the current settings before
// anything is compared. The order matters to the user, since only the first failing test sets the
// message.
bool CGara::CheckDrawEntryCount(CTournamentFactory::CFormatParams& params, int n) {
  // The format's limits.
  int minimum = 0;
  int maximum = 0;
  int flexibleLimit = 0;
  // Unlike the tests below, this one refuses without setting a message.
  if (!QueryEntryLimits(&params, &minimum, &maximum, &flexibleLimit)) return false;
  // A consolation sheet without groups.
  if (HasOption(kGaraConsolation) && m_formula != kFormulaCombined &&
      HasOption(kGaraNoGroupPhase)) {
    SetMessage(
        "Impossibile generare il torneo. Il tabellone di consolazione puo' essere usato solo con "
        "la formula gironi+eliminatoria");
    return false;
  }
  // Flexible groups.
  if (flexibleLimit < m_flexibleGroups) {
    SetMessage(
        "Il numero di gironi (flessibili) selezionato (%d) eccede il massimo consentito per "
        "questa gara (%d)",
        m_flexibleGroups, flexibleLimit);
    return false;
  }
  // Too few entries, unless the combined formats can still split them.
  if (n < minimum && !AllowsDrawBelowMinimum(params, n)) {
    // The finished text is passed as an argument, not as the format, so a percent sign in it is
    // printed and not interpreted.
    SetMessage("%s", TooFewEntriesText(minimum).c_str());
    return false;
  }
  // Too many entries.
  if (n > maximum) {
    std::string description = GetFormulaDescription();
    if (m_preQualified > 0) {
      description += StringFormat(", qualificati diretti al 2' turno: %d", m_preQualified);
    }
    std::string text = StringFormat("numero massimo di iscritti per questa gara (%s): %d",
                                    description.c_str(), maximum);
    // The group size affects the limit, so the text mentions it when it differs from 4.
    if ((m_formula == kFormulaCombined || m_formula == kFormulaTopX) && m_groupSize != 4) {
      text += StringFormat("\nNota: sono stati richiesti per questa gara gironi da %d giocatori.",
                           m_groupSize);
    }
    SetMessage("%s", text.c_str());
    return false;
  }
  return true;
}

// Only the two formulas with groups can be drawn below the minimum, and only if the factory
// agrees. All others are refused here.
bool CGara::AllowsDrawBelowMinimum(CTournamentFactory::CFormatParams& params, int n) {
  CTournamentFactory* factory = Factory();
  if (m_formula == kFormulaCombined) {
    return factory != nullptr && factory->AllowsBelowMinimum(params, n);
  }
  if (m_formula == kFormulaTopX) {
    AdjustTopFourGroupSize();
    // The parameters were filled before the adjustment, so the group size has to be copied again.
    // Otherwise the factory would judge the earlier value.
    params.groupSize = m_groupSize;
    return factory != nullptr && factory->AllowsBelowMinimum(params, n);
  }
  return false;
}

// The text has a common opening and up to one explanation. Top AB gets its own, the other group
// formulas explain the exception for small groups, and the rest get none.
std::string CGara::TooFewEntriesText(int minimum) const {
  std::string text = StringFormat(
      "numero minimo di iscritti per garantire la disputabilita' di questa gara "
      "(%s): %d",
      GetFormulaDescription().c_str(), minimum);
  if (m_formula == kFormulaTopX && m_topKind == kGaraTopAB) {
    text +=
        "\n\nPer il TopAB deve essere possibile qualificare almeno 4 giocatori per ogni "
        "meta' albero della ";
    text += "parte alta (TopA e TopB)";
    text += m_preQualified <= 0
                ? std::string(".")
                : StringFormat(", tenendo conto dei qualificati diretti al secondo turno (%d)",
                               m_preQualified);
  } else if (m_formula == kFormulaCombined || m_formula == kFormulaTopX) {
    text +=
        "\n\nFanno eccezione situazioni in cui e' comunque possibile ripartire i giocatori in "
        "almeno due gironi ";
    // The smallest accepted group is one below the nominal size: with groups of 4, each must
    // receive at least 3 players.
    text += StringFormat("e in cui si possa assegnare ad ogni girone almeno %d giocatori ",
                         m_groupSize - 1);
    text += StringFormat("(nota: sono stati scelti per questa gara giorni nominali da %d giocatori",
                         m_groupSize);
    if (m_preQualified > 0) {
      text += StringFormat(
          " e si e' scelto di far qualificare automaticamente i primi %d al turno successivo",
          m_preQualified);
    }
    // Closes the parenthesis opened before the nominal size, whether or not the sentence on
    // pre-qualified players was added.
    text += ").";
  }
  return text;
}

// The new object stays local until it is configured, so a failure up to that point leaves the
// competition without a draw. After it is installed, each failure path has to remove it again, or
// CheckDrawSettings would refuse the next attempt.
int CGara::MakeDrawnTournament(const std::string& placementPath, int32_t thirdPlace) {
  // The phase object.
  CTournamentFactory* factory = Factory();
  std::unique_ptr<CTournament> made =
      factory != nullptr ? factory->Create(this, m_formula) : nullptr;
  if (!made) {
    SetMessage("errore durante la creazione del torneo: codice %d", m_formula);
    return 0;
  }
  // Its configuration, and TTX encounters.
  if (!ConfigureTournament(*made, m_flexibleGroups, this)) return 0;
  made->SetOptionFlag(UsesTtxMatches() ? 1 : 0);
  // The entrants: the phase object only ever holds references of its own.
  made->SetMembersBorrowed(true);
  // Must come before the entrants and the placement file, since both FillEntrants and
  // LoadPlacementFile work on m_tournament.
  SetTournament(std::move(made));
  try {
    FillEntrants();
  } catch (...) {
    m_tournament.reset();
    throw;
  }
  // A placement read from a file.
  if (!placementPath.empty()) {
    const int placed = LoadPlacementFile(placementPath);
    if (placed <= 0) {
      // The reason was already set by LoadPlacementFile, and its code is passed on unchanged to
      // the caller of CreateTournament.
      m_tournament.reset();
      return placed;
    }
  }
  // Third place, seeds, drawn.
  m_tournament->SetThirdPlaceMatch(thirdPlace);
  m_tournament->SetSeedCount(m_seedCount);
  // Set last, so the flag appears only on a draw that passed every step.
  m_drawFlags |= kGaraDrawCreated;
  return 1;
}

int CGara::SheetCountForDraw() const {
  // Only the combined formats have a consolation sheet; the others keep their one sheet whatever
  // the flag says (a straight knock-out given two sheets could never be drawn).
  return HasOption(kGaraConsolation) && (m_formula == kFormulaCombined || m_formula == kFormulaTopX)
             ? 2
             : 1;
}

// Applies this competition's settings to t. Refusals are written to messages, which must not be
// null and may be a different competition, as when a draw is copied. After a refusal t is only
// partly configured, and both callers discard it.
bool CGara::ConfigureTournament(CTournament& t, int32_t flexibleGroups, CGara* messages) const {
  t.CreateSheets(SheetCountForDraw(), GetPlacementMode());
  t.SetPreQualifiedCount(m_preQualified);
  t.SetQualifiersPerGroup(m_qualifiersPerGroup);
  if (t.SetTopKind(m_topKind) < 0) {
    messages->SetMessage("problema con la tipologia di TopX");
    return false;
  }
  CGroupOptions options;
  options.noGroupPhase = HasOption(kGaraNoGroupPhase) ? 1 : 0;
  options.flexibleGroups = flexibleGroups;
  t.SetGroupOptions(options);
  ApplyGroupSize(&t, false);
  t.SetMatchDefaults(m_defaultSetsIndex, m_defaultMinutes);
  t.SetDistributionMode(m_distributionMode);
  if (!t.SetTeamFormat(GetTeamFormat())) {
    messages->SetMessage("gara a squadre non supportata per questo tipo di forumla");
    return false;
  }
  return true;
}

void CGara::FillEntrants() {
  if (!m_tournament) return;
  const int kind = GetKind();
  // For teams this throws when the format has no variant, which is one reason why callers wrap the
  // filling and remove the new draw on an exception. Singles use 0.
  const int ratingPlayers = kind == kKindDoubles || kind == kKindTeams ? GetRatingPlayerCount() : 0;
  for (int i = 0; i < m_entries->Count(); ++i) m_tournament->AddEntrant(m_entries->GetMember(i));
  // Sorting comes after the loop, so it sees the complete set of entrants.
  m_tournament->SortEntrants(m_id, ratingPlayers);
}

// Clears the draw flags and the quick score-sheet archive along with the phase object. It returns
// 1 even if there was no draw to remove.
int CGara::DeleteTournament() {
  m_drawFlags = 0;
  if (m_tournament) {
    const int code = m_tournament->GetFormatCode();
    // Has to be read before the phase object is destroyed. For format codes 0 and 3 the draw's
    // pre-qualified count lives on as the competition's seed count.
    if (code == 0 || code == 3) m_seedCount = m_tournament->GetPreQualifiedCount();
  }
  m_optionFlags &= ~kGaraPhaseBit7;
  m_tournament.reset();
  m_archive.Clear();
  return 1;
}

// Returns 0 without a message if there is nothing to copy or the target is this same competition.
// Later refusals are reported on the other competition.
int CGara::CopyDrawInto(CGara& other) const {
  if (!m_tournament || &other == this) return 0;
  // A draw of the other competition is never replaced.
  if (other.m_tournament) {
    other.SetMessage("fase della gara errata");
    return 0;
  }
  CTournamentFactory* factory = Factory();
  std::unique_ptr<CTournament> made =
      factory != nullptr ? factory->Create(&other, m_formula) : nullptr;
  if (!made) {
    other.SetMessage("errore durante la creazione del torneo: codice %d", m_formula);
    return 0;
  }
  if (!ConfigureTournament(*made, 0, &other)) return 0;
  made->SetId(m_tournament->GetId());
  made->SetMembersBorrowed(true);
  other.SetTournament(std::move(made));
  try {
    // The entrants are the other competition's own entries; only the formula, settings and
    // identifier come from this one.
    other.FillEntrants();
  } catch (...) {
    other.m_tournament.reset();
    throw;
  }
  other.m_tournament->SetThirdPlaceMatch(m_thirdPlace);
  other.m_tournament->SetSeedCount(m_seedCount);
  return 1;
}

bool CGara::CanUsePlacementFile() const {
  return !m_tournament && (m_formula == kFormulaCombined || m_formula == kFormulaTopX);
}

// Every positive result becomes 1. Zero and negative ones are returned as they are, with the
// reason as the message.
int CGara::LoadPlacementFile(const std::string& path) {
  if (!m_tournament) return 0;
  std::string reason;
  const int result = m_tournament->LoadManualPlacement(m_entries->GetMembers(), path, &reason);
  if (result > 0) return 1;
  SetMessage("%s", reason.c_str());
  return result;
}

// Needs the option and a group size of at least 4. Top X qualifies too, except for Top AB played
// without a group phase.
bool CGara::UsesFlexibleGroups() const {
  if (!HasOption(kGaraFlexibleGroups) || m_groupSize <= 3) return false;
  if (m_formula == kFormulaCombined) return true;
  return m_formula == kFormulaTopX && !(m_topKind == kGaraTopAB && HasOption(kGaraNoGroupPhase));
}

int CGara::GetFlexibleEntrantCount() const {
  // Pre-qualified players skip the groups: 30 entries with 4 pre-qualified leave 26. The value -1
  // means that flexible groups are not in use.
  return UsesFlexibleGroups() ? CountEntries() - m_preQualified : -1;
}

int CGara::GetSeedPlaces() const {
  switch (m_formula) {
    case kFormulaSingleGroup:
      return 2;
    case kFormulaKnockOut:
      return m_seedCount;
    case kFormulaCombined:
    case kFormulaTopX:
      // For the group formulas the number is known only from the draw, so it is 0 until one
      // exists. A plain knock-out uses the competition's setting at any time.
      return m_tournament ? m_tournament->GetSeedCount() : 0;
    default:
      return 0;
  }
}

bool CGara::CanChangeThirdPlaceMatch() const {
  if (m_formula == kFormulaSingleGroup || m_formula == kFormulaTopX) return false;
  if (!m_tournament) return true;
  // The question depends on the current state: a match that exists must be removable, and one that
  // does not must be possible to add.
  return m_tournament->GetThirdPlaceMatch() > 0 ? m_tournament->CanRemoveThirdPlaceMatch()
                                                : m_tournament->CanAddThirdPlaceMatch();
}

// Returns -2 when no change is allowed. Without a draw it returns 1 and leaves m_thirdPlace alone,
// so a caller who wants the setting changed then has to do it separately.
int CGara::ChangeThirdPlaceMatch(int on) {
  if (!CanChangeThirdPlaceMatch()) return -2;
  if (!m_tournament) return 1;
  const int result = m_tournament->ChangeThirdPlaceMatch(on);
  // The competition's setting follows its draw (shown in its property list, given back to the
  // phase object when the document is read).
  if (result == 1) m_thirdPlace = on != 0 ? 1 : 0;
  return result;
}

bool CGara::ApplyPlacementMode() {
  return m_tournament && m_tournament->SetPlacementMode(GetPlacementMode());
}

}  // namespace qorn
