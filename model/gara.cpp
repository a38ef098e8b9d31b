/*
 * Holds one competition: its settings, formula, links to other competitions, entries and the phase
 * object that runs it, and stores all of this as a GARA record. Without a phase object a
 * competition counts as still taking entries; once there is one, status and stage questions are
 * passed on to it. Links are kept on both sides, so adding or removing one changes both
 * competitions. Reading fills a separate set of fields, swaps it in, builds the phase object from
 * them and swaps back if that fails. Defaults for new competitions are process-wide.
 */
#include "model/gara.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <exception>
#include <set>
#include <utility>

#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "model/gara_types.h"
#include "model/match.h"
#include "model/member.h"
#include "model/my_file.h"
#include "model/team_formats.h"
#include "model/tournament.h"
#include "model/tournament_factory.h"

namespace qorn {

namespace {

constexpr const char* kGaraTag = "GARA";
// Written right after the type id. ReadChunk refuses a record with another value here, which stops
// a stream that is out of step before later fields are taken from it.
constexpr uint8_t kTypeMarker = 0xF8;
// Follows the Top kind only for Top AB with a positive count. WriteChunk and ReadChunk must test
// the same condition, or everything after it shifts by four bytes.
constexpr int32_t kTopABMarker = -2;
constexpr int kMaxSetsIndex = 2;
constexpr int kMaxDistributionMode = 3;

// These initial values are also what ResetGaraProcessValues returns to. StoredFields repeats 1 and
// 30 for records that hold no match defaults.
struct NewGaraValues {
  int setsIndex = 1;
  int matchMinutes = 30;
  int distributionMode = 0;
};

// A function-local static is built at first use, so the values are ready whenever the first
// competition is constructed.
NewGaraValues& NewValues() {
  static NewGaraValues values;
  return values;
}

bool IsValidSetsIndex(int index) { return index >= 0 && index <= kMaxSetsIndex; }
// Both ends are valid, so 0 minutes is accepted.
bool IsValidMatchMinutes(int minutes) { return minutes >= 0 && minutes <= kMaxGaraMatchMinutes; }

// The places the Top kind fills with entrants qualified straight to the Top stage (the rule of the
// Top X formats): Top 4 none; Top 8 four with option 0, none with option 1; Top 12 eight; Top AB
// the count given; -1 for any other kind or option.
int TopXQualifierCount(int topKind, int option, int count) {
  switch (topKind) {
    case 4:
      return 0;
    case 8:
      return option == 0 ? 4 : option == 1 ? 0 : -1;
    case 12:
      return 8;
    case kGaraTopAB:
      return count;
    default:
      return -1;
  }
}

// The factory, or null when it cannot be made.
CTournamentFactory* FactoryOrNull() {
  // Turning the exception into null lets GetFormulaName answer with an empty text and ReadChunk
  // with -1.
  try {
    return CTournamentFactory::GetInstance();
  } catch (const std::exception&) {
    return nullptr;
  }
}

std::string YesNo(bool on) { return on ? "Si'" : "No"; }

// An amount of cents as "%.2lf euro".
std::string EuroText(int64_t cents) {
  // 1250 cents become "12.50 euro"; dividing as double keeps the cents that an integer division
  // would lose.
  return StringFormat("%.2lf euro", static_cast<double>(cents) / 100.0);
}

// A team event's tie-format rows.
void AddTeamFormatRows(CPropertyList* list, int32_t packed) {
  // A code that does not unpack gives one row marked as unknown; a code that unpacks but has no
  // variant gives no row at all.
  CGaraSquadraCode code;
  if (!code.Unpack(packed, true)) {
    AddInfoLine(list, "Gara a squadre", "<sconosciuta>");
    return;
  }
  const CGaraSquadraSubType::CVariant* found = FindCodeVariant(code);
  if (found == nullptr) return;
  const CGaraSquadraSubType::CFormat* format =
      CGaraSquadraSubType::GetFormat(code.GetFormatIndex());
  const CGaraSquadraSubType::CVariant& variant = *found;
  AddInfoLine(list, "Gara a squadre", format->name);
  AddInfoLine(list, "Tag", format->code);
  AddInfoLine(list, "ID", StringFormat("%d", format->kind));
  AddInfoLine(list, "Variante", variant.name + " (" + StringFormat("%d", variant.number) + ")");
  AddInfoLine(list, "Sequenza incontri", variant.SlotListText());
  AddInfoLine(list, "Num. min giocatori per squadra", StringFormat("%d", variant.PlayersUsed()));
  AddInfoLine(list, "N. incontri da vincere", StringFormat("%d", variant.winsNeeded));
  AddInfoLine(list, "N. max incontri", StringFormat("%d", variant.matchCount));
  AddInfoLine(list, "N. giocatori per rating squadra", StringFormat("%d", variant.playersPerSide));
}

// Removes every link to gara from links; how many.
int EraseLinksTo(std::vector<CGaraLink>& links, const CGara* gara) {
  // erase returns the link after the removed one, so the loop steps forward only when nothing was
  // erased. Repeated links to gara go too, whereas RemoveDependent stops at the first.
  int removed = 0;
  for (auto it = links.begin(); it != links.end();) {
    if (it->gara == gara) {
      it = links.erase(it);
      ++removed;
    } else {
      ++it;
    }
  }
  return removed;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Preferences of new competitions

int NewGaraSetsIndex() { return NewValues().setsIndex; }
bool SetNewGaraSetsIndex(int index) {
  // A refused value leaves the former preference in place. Competitions already made keep their
  // own value, since the constructor copies it.
  if (!IsValidSetsIndex(index)) return false;
  NewValues().setsIndex = index;
  return true;
}
int NewGaraMatchMinutes() { return NewValues().matchMinutes; }
bool SetNewGaraMatchMinutes(int minutes) {
  if (!IsValidMatchMinutes(minutes)) return false;
  NewValues().matchMinutes = minutes;
  return true;
}
int NewGaraDistributionMode() { return NewValues().distributionMode; }
bool SetNewGaraDistributionMode(int mode) {
  if (mode < 0 || mode > kMaxDistributionMode) return false;
  NewValues().distributionMode = mode;
  return true;
}
void ResetGaraProcessValues() { NewValues() = NewGaraValues(); }

// ---------------------------------------------------------------------------------------------
// Construction

CGara::CGara(int32_t typeId)
    : m_defaultMinutes(NewGaraMatchMinutes()),
      m_defaultSetsIndex(NewGaraSetsIndex()),
      m_entries(std::make_unique<CIscritti>()),
      m_typeId(typeId),
      m_distributionMode(NewGaraDistributionMode()) {}

// Defined here, where tournament.h is included, because unique_ptr needs the complete CTournament
// to delete it.
CGara::~CGara() = default;

// ---------------------------------------------------------------------------------------------
// Type and identity

const GaraTypeRecord* CGara::GetType() const { return FindGaraType(m_typeId); }

// -1 stands for a type id without a record in the type table.
int CGara::GetKind() const {
  const GaraTypeRecord* type = GetType();
  return type != nullptr ? type->kind : -1;
}

int CGara::GetSex() const {
  const GaraTypeRecord* type = GetType();
  return type != nullptr ? type->sex : -1;
}

std::string CGara::GetFullName() const { return m_sigla + ": " + m_name; }

// The text is rebuilt from the parsed day, so m_dateText and m_dayNumber agree and different
// spellings of one day are stored alike. A text that does not parse returns 0 and changes nothing.
int CGara::SetDate(const std::string& text) {
  const int day = ParseDate(text.c_str());
  if (day == 0) return 0;
  m_dayNumber = day;
  m_dateText = FormatDate(day, 0);
  return 1;
}

// The ISO form is made by parsing the stored text again; when that gives no day the result is
// empty.
std::string CGara::GetDateText(bool iso) const {
  if (!iso) return m_dateText;
  const int day = ParseDate(m_dateText.c_str());
  return day != 0 ? FormatDate(day, 1) : std::string();
}

// ---------------------------------------------------------------------------------------------
// Formula

int CGara::SetFormula(int formula, int topKind, int count) {
  // The field that takes count depends on the formula: m_preQualified for combined and Top AB,
  // m_seedCount for single group and knock-out. The result is 2 for combined, 1 for the others, -1
  // for an unknown Top kind and 0 for an unknown formula, which changes nothing.
  switch (formula) {
    case kFormulaCombined:
      m_formula = kFormulaCombined;
      m_topKind = 0;
      m_preQualified = count;
      return 2;
    case kFormulaTopX: {
      m_formula = kFormulaTopX;
      m_topKind = topKind;
      // Option 1 is fixed here, so Top 8 gives 0 places, not 4. Top 4 gives 0 and Top 12 gives 8;
      // only Top AB uses count, and a negative count is then refused like an unknown kind.
      const int places = TopXQualifierCount(topKind, 1, count);
      if (places < 0) return -1;
      m_preQualified = places;
      return 1;
    }
    case kFormulaSingleGroup:
    case kFormulaKnockOut:
      m_formula = formula;
      // Clears what a former combined or Top X choice left, which ApplyGroupSize would otherwise
      // subtract from the entries.
      m_preQualified = 0;
      m_seedCount = count;
      m_topKind = 0;
      return 1;
    default:
      return 0;
  }
}

void CGara::GetFormula(int* formula, int* topKind, int* count) const {
  // A pointer may be null when the caller does not want that value. The count is taken from the
  // field SetFormula put it in, so the two must stay in step.
  if (formula != nullptr) *formula = m_formula;
  if (topKind != nullptr) *topKind = m_formula == kFormulaTopX ? m_topKind : 0;
  if (count != nullptr) {
    *count = (m_formula == kFormulaSingleGroup || m_formula == kFormulaKnockOut) ? m_seedCount
                                                                                 : m_preQualified;
  }
}

std::string CGara::GetFormulaName() const {
  CTournamentFactory* factory = FactoryOrNull();
  return factory != nullptr ? factory->GetFormatName(m_formula) : std::string();
}

std::string CGara::GetFormulaDescription() const {
  return m_formula == kFormulaTopX ? GetTopKindName() : GetFormulaName();
}

std::string CGara::GetTopKindName() const {
  switch (m_topKind) {
    case 4:
      return "Top 4";
    case 8:
      return "Top 8";
    case 12:
      return "Top 12";
    case kGaraTopAB:
      // The stored kind is the same in both cases; only the option flag changes the name.
      return HasOption(kGaraNoGroupPhase) ? "Top A" : "Top AB";
    default:
      return "No Top X";
  }
}

// Differs from GetFormulaDescription in two ways: Top AB keeps that name even without a group
// phase, and a kind outside the known ones is printed as a number, where GetTopKindName says "No
// Top X".
std::string CGara::GetFormulaLabel() const {
  if (m_formula != kFormulaTopX) return GetFormulaName();
  if (m_topKind == kGaraTopAB) return "Top AB";
  return StringFormat("Top %d", m_topKind);
}

// ---------------------------------------------------------------------------------------------
// Settings and flags

bool CGara::SetDefaultFee(double euro) {
  // Passing through whole cents leaves no finer fraction. ReadChunk repeats the same division, so
  // a stored fee comes back as the same double. A refused amount leaves the old fee.
  int32_t cents = 0;
  if (!AmountToCents(euro, &cents)) return false;
  m_defaultFee = cents / 100.0;
  return true;
}

int CGara::GetScheduleDefaults(int* setsIndex, int* minutes) const {
  if (setsIndex != nullptr) *setsIndex = m_defaultSetsIndex;
  if (minutes != nullptr) *minutes = m_defaultMinutes;
  return 1;
}

int CGara::SetScheduleDefaults(int setsIndex, int minutes) {
  // Both values are checked before either is stored, so a bad pair changes nothing. A phase object
  // that already exists has to be told as well.
  if (!IsValidSetsIndex(setsIndex) || !IsValidMatchMinutes(minutes)) return 0;
  m_defaultSetsIndex = setsIndex;
  m_defaultMinutes = minutes;
  if (m_tournament) m_tournament->SetMatchDefaults(setsIndex, minutes);
  return 1;
}

int32_t CGara::GetTeamFormat() const {
  if (!IsTeamEvent()) return 0;
  // A team event without a code of its own answers with the packed form of CGaraSquadraCode(0, 0).
  // WriteChunk and CloneSettings go through here, so they store that default, not the raw field.
  return m_teamFormat != 0 ? m_teamFormat : CGaraSquadraCode(0, 0).Pack();
}

bool CGara::SetTeamFormat(int32_t packedCode) {
  // 0 means no code and is accepted for any type. Any other code needs a team event and must
  // unpack; the unpacked form serves only as the test, and the packed one is kept.
  if (packedCode != 0) {
    if (!IsTeamEvent()) return false;
    CGaraSquadraCode code;
    if (!code.Unpack(packedCode, true)) return false;
  }
  m_teamFormat = packedCode;
  return true;
}

bool CGara::ClearTeamFormat() {
  // Refuses team events; SetTeamFormat(0) is what puts one of those back on the default code.
  if (IsTeamEvent()) return false;
  m_teamFormat = 0;
  return true;
}

void CGara::SetOption(int32_t mask, bool on) {
  if (on) {
    m_optionFlags |= mask;
  } else {
    m_optionFlags &= ~mask;
  }
}

int CGara::GetPlacementMode() const {
  // The mode is a field of several bits inside the option flags, so a SetOption mask that overlaps
  // it changes the placement mode too.
  return (m_optionFlags & kGaraPlacementModeMask) >> kGaraPlacementModeShift;
}

void CGara::SetNextPhaseCreated(bool on) {
  if (on) {
    m_drawFlags |= kGaraNextPhaseDrawn;
  } else {
    m_drawFlags &= ~kGaraNextPhaseDrawn;
  }
}

// ---------------------------------------------------------------------------------------------
// Status and phase object

void CGara::SetTournament(std::unique_ptr<CTournament> tournament) {
  m_tournament = std::move(tournament);
  // The phase object needs its way back to this competition. A null argument drops the current
  // phase object and takes the competition back to the entries state.
  if (m_tournament) m_tournament->SetCompetition(this);
}

int CGara::GetCurrentPhase() const { return m_tournament ? m_tournament->GetCurrentPhase() : 0; }

bool CGara::IsConcluded() const { return m_tournament && m_tournament->IsConcluded(); }

bool CGara::IsFirstStageComplete() const {
  // m_tournament is used here without a test of its own, so HasStarted must be false whenever
  // there is no phase object.
  return HasStarted() && m_tournament->IsFirstStageComplete();
}

bool CGara::IsOpeningRoundDecided() const {
  return m_tournament && m_tournament->IsOpeningRoundDecided();
}

int CGara::GetStatus() const {
  if (!m_tournament) return kGaraStatusEntries;
  // Asked before the phase, as otherwise the phase number would be returned for a finished
  // competition. Phases 0 to 3 serve as status numbers unchanged; any other phase is unknown.
  if (m_tournament->IsConcluded()) return kGaraStatusConcluded;
  const int phase = m_tournament->GetCurrentPhase();
  return (phase >= 0 && phase <= 3) ? phase : kGaraStatusUnknown;
}

std::string CGara::StatusText(int status) {
  // Indexed by status: the order must follow the kGaraStatus values, with a text for each up to
  // kGaraStatusUnknown. A status outside that range takes the text of the unknown one.
  static const char* const kTexts[] = {"fase iscrizioni", "fase giorni", "fase eliminatoria",
                                       "fase top_x alta", "terminata",   "sconosciuto"};
  if (status < 0 || status > kGaraStatusUnknown) status = kGaraStatusUnknown;
  return kTexts[status];
}

bool CGara::AdjustTopFourGroupSize() {
  if (m_topKind != 4) return false;
  // With 9 or 10 entries a size of 6 becomes 5, and with 11 a size of 5 becomes 6: 10 entries fill
  // two groups of 5 exactly, while 11 no longer fit in two such groups. Other counts and sizes
  // stay as they are. True means that m_groupSize has changed.
  const int n = CountEntries();
  if ((n == 9 || n == 10) && m_groupSize == 6) {
    m_groupSize = 5;
    return true;
  }
  if (n == 11 && m_groupSize == 5) {
    m_groupSize = 6;
    return true;
  }
  return false;
}

int CGara::ApplyGroupSize(CTournament* tournament, bool adjust) const {
  if (tournament == nullptr) return 0;
  // The adjustment works on this local copy, so the size stored in the competition does not
  // change.
  int size = m_groupSize;
  if (adjust) {
    const int code = tournament->GetFormatCode();
    // Pre-qualified entrants take no place in the groups. With 14 entries and 4 pre-qualified, 10
    // are left; 10 % 3 is 1, so for format codes 0 and 3 a size of 3 becomes 4. With 6 left, a
    // size of 4 becomes 3, which gives two full groups.
    const int64_t toPlace = static_cast<int64_t>(CountEntries()) - m_preQualified;
    if ((code == 0 || code == 3) && size == 3 && toPlace % 3 != 0) {
      size = 4;
    } else if (size == 4 && toPlace == 6) {
      size = 3;
    }
  }
  return tournament->SetGroupSize(size);
}

int CGara::CountDistinctClubs() const {
  // The set counts a club once however many members it has: clubs 5, 5 and 8 give 2. Entries
  // without a member are skipped.
  std::set<int32_t> clubs;
  for (int i = 0; i < m_entries->Count(); ++i) {
    if (const CMember* m = m_entries->GetMember(i)) clubs.insert(m->GetClubId());
  }
  return static_cast<int>(clubs.size());
}

// ---------------------------------------------------------------------------------------------
// Dependencies

bool CGara::DependsOn(const CGara* target) const {
  // Walks the prerequisites from this competition; each competition is walked once.
  std::set<const CGara*> visited;
  // An explicit stack takes the place of recursion, so a long chain of prerequisites uses no call
  // depth.
  std::vector<const CGara*> pending{this};
  while (!pending.empty()) {
    const CGara* g = pending.back();
    pending.pop_back();
    // Without this test a loop among the links would keep the walk going for ever.
    if (!visited.insert(g).second) continue;
    for (const CGaraLink& link : g->m_prerequisites) {
      // Links fresh from ReadChunk hold an index and no pointer, so they cannot be followed.
      if (link.gara == nullptr) continue;
      if (link.gara == target) return true;
      pending.push_back(link.gara);
    }
  }
  return false;
}

int CGara::AddDependency(CGara* prerequisite) {
  if (prerequisite == nullptr || prerequisite == this) return 0;
  // An existing link gives 2, a new one 1 and a refusal 0. Only the refusal for too many links
  // sets a message.
  if (HasPrerequisite(prerequisite)) return 2;
  // Keeps the links free of loops: if A depends on B and B on C, making C depend on A is refused,
  // because A already reaches C.
  if (prerequisite->DependsOn(this)) return 0;
  // Both lists are checked before either grows, so a refusal leaves no link on one side only.
  // WriteChunk and ReadChunk apply the same limit.
  if (static_cast<int>(m_prerequisites.size()) >= kMaxGaraLinks ||
      static_cast<int>(prerequisite->m_dependents.size()) >= kMaxGaraLinks) {
    SetMessage(
        "impossibile rendere la gara %s dipendente dalla gara %s: una gara puo' avere al "
        "massimo %d gare propedeutiche e %d gare dipendenti",
        m_sigla.c_str(), prerequisite->m_sigla.c_str(), kMaxGaraLinks, kMaxGaraLinks);
    return 0;
  }
  // The position in the stored document is not known here, hence -1; WriteChunk looks it up when
  // it is given a positions function.
  m_prerequisites.push_back({-1, prerequisite});
  prerequisite->m_dependents.push_back({-1, this});
  return 1;
}

int CGara::RemoveDependency(CGara* prerequisite) {
  if (prerequisite == nullptr) return 0;
  for (auto it = m_prerequisites.begin(); it != m_prerequisites.end(); ++it) {
    if (it->gara != prerequisite) continue;
    m_prerequisites.erase(it);
    // 1 means both sides held the link, -1 that only this side did; 0 below means there was no
    // such prerequisite.
    return prerequisite->RemoveDependent(this) == 1 ? 1 : -1;
  }
  return 0;
}

int CGara::HasPrerequisite(const CGara* gara) const {
  if (gara == nullptr) return 0;
  for (const CGaraLink& link : m_prerequisites) {
    if (link.gara == gara) return 1;
  }
  return 0;
}

int CGara::RemoveAllPrerequisites() {
  int removed = 0;
  while (!m_prerequisites.empty()) {
    // Copied before the pop, because the other competition is told only once the link has left
    // this list. Links without a pointer are counted too.
    CGaraLink link = m_prerequisites.back();
    m_prerequisites.pop_back();
    if (link.gara != nullptr) link.gara->RemoveDependent(this);
    ++removed;
  }
  return removed;
}

int CGara::RemoveDependent(const CGara* gara) {
  for (auto it = m_dependents.begin(); it != m_dependents.end(); ++it) {
    if (it->gara == gara) {
      m_dependents.erase(it);
      return 1;
    }
  }
  return 0;
}

void CGara::DropAllLinks() {
  // Links are plain pointers, so both directions must go before this competition does. A link to
  // itself is skipped: erasing from the list being walked would invalidate the loop, and the two
  // clears below remove it anyway.
  for (const CGaraLink& link : m_prerequisites) {
    if (link.gara != nullptr && link.gara != this) EraseLinksTo(link.gara->m_dependents, this);
  }
  for (const CGaraLink& link : m_dependents) {
    if (link.gara != nullptr && link.gara != this) EraseLinksTo(link.gara->m_prerequisites, this);
  }
  m_prerequisites.clear();
  m_dependents.clear();
}

// ---------------------------------------------------------------------------------------------
// Copies and comparisons

std::unique_ptr<CGara> CGara::CloneSettings() const {
  // Entries, links, the match archive and the phase object are not copied, so the copy has those
  // the constructor gives it. The id is copied, so both objects carry the same one.
  auto copy = std::make_unique<CGara>(m_typeId);
  copy->m_formula = m_formula;
  copy->m_name = m_name;
  copy->m_notes = m_notes;
  copy->m_sigla = m_sigla;
  copy->m_defaultFee = m_defaultFee;
  copy->m_dateText = m_dateText;
  copy->m_dayNumber = m_dayNumber;
  copy->m_thirdPlace = m_thirdPlace;
  copy->m_clubPoints = m_clubPoints;
  copy->m_groupSize = m_groupSize;
  copy->m_distributionMode = m_distributionMode;
  copy->m_defaultSetsIndex = m_defaultSetsIndex;
  copy->m_defaultMinutes = m_defaultMinutes;
  copy->m_seedCount = m_seedCount;
  copy->m_preQualified = m_preQualified;
  copy->m_topKind = m_topKind;
  copy->m_id = m_id;
  copy->m_optionFlags = m_optionFlags;
  copy->m_teamFormat = GetTeamFormat();
  copy->m_level = m_level;
  return copy;
}

bool CGara::SameStructure(CGara& other) {
  // Nothing is touched unless sigla and id match. Past this point the Top 4 adjustment may change
  // the group size of both competitions, which is why neither is const.
  if (m_sigla != other.m_sigla || m_id != other.m_id) return false;
  AdjustTopFourGroupSize();
  other.AdjustTopFourGroupSize();
  // Of the option flags only kGaraTtxMatches counts. Name, date, fee and match defaults may
  // differ.
  return m_typeId == other.m_typeId && m_formula == other.m_formula &&
         m_groupSize == other.m_groupSize && m_seedCount == other.m_seedCount &&
         m_preQualified == other.m_preQualified && m_topKind == other.m_topKind &&
         m_thirdPlace == other.m_thirdPlace && m_distributionMode == other.m_distributionMode &&
         (m_optionFlags & kGaraTtxMatches) == (other.m_optionFlags & kGaraTtxMatches);
}

// ---------------------------------------------------------------------------------------------
// Messages

void CGara::SetMessage(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // A text longer than the buffer is cut and still ends with a zero. The arguments pass through
  // varargs, so a std::string must be given as c_str().
  std::vsnprintf(m_message.data(), m_message.size(), format, args);
  va_end(args);
}

// ---------------------------------------------------------------------------------------------
// Property list

int CGara::GetInfo(CPropertyList* list, int flags) const {
  // Any non-zero value adds the entry limits and the total fee; the value itself is handed on to
  // the phase object.
  const bool detailed = flags != 0;
  const GaraTypeRecord* type = GetType();
  AddInfoLine(list, "Gara", m_name);
  AddInfoLine(list, "Sigla", m_sigla);
  AddInfoLine(list, "Tipo", type != nullptr && type->name != nullptr ? type->name : "");
  AddInfoLine(list, "Formula", GetFormulaDescription());
  if (type != nullptr && type->kind == kKindTeams) AddTeamFormatRows(list, GetTeamFormat());

  AddInfoLine(list, "Data", m_dateText);
  AddInfoLine(list, "Stato attuale", GetStatusText());
  AddInfoLine(list, "Societa' iscritte", StringFormat("%d", CountDistinctClubs()));
  AddInfoLine(list, "Giocatori iscritti", StringFormat("%d", CountEntries()));
  AddInfoLine(list, "Giocatori paganti", StringFormat("%d", m_entries->CountPaying()));

  if (m_formula == kFormulaCombined && m_preQualified > 0) {
    AddInfoLine(list, "Qualificati al 2' turno", StringFormat("%d", m_preQualified));
  }
  if (m_formula == kFormulaTopX) {
    AddInfoLine(list, "Qualificati al " + GetTopKindName(), StringFormat("%d", m_preQualified));
    AddInfoLine(list, "Presenza fase a gironi", YesNo(!HasOption(kGaraNoGroupPhase)));
  }

  if (detailed) {
    int minimum = 0;
    int maximum = 0;
    int flexible = 0;
    if (GetEntryLimits(&minimum, &maximum, &flexible)) {
      AddInfoLine(list, "Min. numero iscritti", StringFormat("%d", minimum));
      AddInfoLine(list, "Max. numero iscritti", StringFormat("%d", maximum));
      if (flexible > 0) AddInfoLine(list, "Max. round flessibili", StringFormat("%d", flexible));
      // Written when two groups of the set size hold fewer than the minimum: with size 4 and a
      // minimum of 9, 8 is less than 9 and the row speaks of groups of at least 3. The 64-bit
      // product cannot overflow for a large size.
      if ((m_formula == kFormulaCombined || m_formula == kFormulaTopX) &&
          2 * static_cast<int64_t>(m_groupSize) < minimum) {
        AddInfoLine(list, "Eccezioni al numero minimo",
                    StringFormat("almeno 2 giorni e giorni con almeno %lld gioc.",
                                 static_cast<long long>(m_groupSize) - 1));
      }
    }
  }

  int32_t feeCents = 0;
  // A fee that does not convert to cents is shown as 0.00 euro.
  if (!AmountToCents(m_defaultFee, &feeCents)) feeCents = 0;
  AddInfoLine(list, "Quota partecipazione", EuroText(feeCents));
  if (detailed) AddInfoLine(list, "Quota totale", EuroText(m_entries->TotalFees()));

  AddInfoLine(list, "Valida punti squadra", YesNo(m_clubPoints != 0));
  AddInfoLine(list, "Valida assegnazione medaglie", YesNo(IsValidForMedals()));
  if (m_formula == kFormulaCombined || m_formula == kFormulaKnockOut) {
    AddInfoLine(list, "Prevista finale 3'/4' posto", YesNo(m_thirdPlace != 0));
  }
  if (m_tournament) m_tournament->GetInfo(list, flags);
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Stored form "GARA"

// Everything the record stores besides the phase object.
struct CGara::StoredFields {
  // The initial values stand in for fields that older records do not hold, such as 2 qualifiers
  // per group or 30 minutes, so changing one changes how those records load.
  int32_t topXOption = 0;
  int32_t optionFlags = kGaraPublished;
  int32_t teamFormat = 0;
  int32_t drawFlags = 0;
  int32_t thirdPlace = 0;
  uint8_t clubPoints = 0;
  int32_t id = -1;
  std::string name;
  int32_t dayNumber = 0;
  std::string dateText;
  int32_t typeId = -1;
  std::string sigla;
  double defaultFee = 0.0;
  int32_t formula = 0;
  int32_t seedCount = 0;
  int32_t groupSize = 0;
  int32_t qualifiersPerGroup = 2;
  int32_t flexibleGroups = 0;
  std::string notes;
  int32_t defaultSetsIndex = 1;
  int32_t defaultMinutes = 30;
  int32_t distributionMode = 0;
  CMatchRecordArchive archive;
  std::vector<CGaraLink> prerequisites;
  std::vector<CGaraLink> dependents;
  // ReadChunk must create this before the swap, because CGara uses m_entries without testing it
  // for null.
  std::unique_ptr<CIscritti> entries;
  int32_t preQualified = 0;
  int32_t topKind = 0;
  CNotifyFlags notify;
};

// Exchanges instead of copying, so a second call with the same f restores the competition as it
// was. A field added to StoredFields must be added here too, or it is read and then lost.
// m_tournament takes no part; ReadChunk replaces it last.
void CGara::SwapStoredFields(StoredFields& f) {
  using std::swap;
  swap(m_topXOption, f.topXOption);
  swap(m_optionFlags, f.optionFlags);
  swap(m_teamFormat, f.teamFormat);
  swap(m_drawFlags, f.drawFlags);
  swap(m_thirdPlace, f.thirdPlace);
  swap(m_clubPoints, f.clubPoints);
  swap(m_id, f.id);
  swap(m_name, f.name);
  swap(m_dayNumber, f.dayNumber);
  swap(m_dateText, f.dateText);
  swap(m_typeId, f.typeId);
  swap(m_sigla, f.sigla);
  swap(m_defaultFee, f.defaultFee);
  swap(m_formula, f.formula);
  swap(m_seedCount, f.seedCount);
  swap(m_groupSize, f.groupSize);
  swap(m_qualifiersPerGroup, f.qualifiersPerGroup);
  swap(m_flexibleGroups, f.flexibleGroups);
  swap(m_notes, f.notes);
  swap(m_defaultSetsIndex, f.defaultSetsIndex);
  swap(m_defaultMinutes, f.defaultMinutes);
  swap(m_distributionMode, f.distributionMode);
  swap(m_archive, f.archive);
  swap(m_prerequisites, f.prerequisites);
  swap(m_dependents, f.dependents);
  swap(m_entries, f.entries);
  swap(m_preQualified, f.preQualified);
  swap(m_topKind, f.topKind);
  swap(m_notify, f.notify);
}

int CGara::WriteChunk(CMyFile& stream, const CMemberIndex& pool,
                      const GaraLinkPosition& positions) const {
  // Everything that could refuse the record is checked before the first byte is written.
  if (GetType() == nullptr) return 0;
  if (m_archive.Count() > CMatchRecordArchive::kMaxRecords) return 0;
  // In the record -1 means there is no phase object, so one whose own code is negative cannot be
  // stored.
  const int32_t formatCode = m_tournament ? m_tournament->GetFormatCode() : -1;
  if (m_tournament && formatCode < 0) return 0;
  auto linkIndexes = [&positions](const std::vector<CGaraLink>& links, std::vector<int32_t>& out) {
    for (const CGaraLink& link : links) {
      // Without a positions function the index each link already holds is written. With one, a
      // link whose competition has no position is left out, and the limit applies to those that
      // remain.
      if (!positions) {
        out.push_back(link.index);
        continue;
      }
      const int32_t position = link.gara != nullptr ? positions(link.gara) : -1;
      if (position >= 0) out.push_back(position);
    }
    return static_cast<int>(out.size()) <= kMaxGaraLinks;
  };
  std::vector<int32_t> prerequisites;
  std::vector<int32_t> dependents;
  if (!linkIndexes(m_prerequisites, prerequisites) || !linkIndexes(m_dependents, dependents)) {
    return 0;
  }

  bool ok = true;
  // A failed write is remembered while the rest of the run goes on, and ok is tested before the
  // larger parts. From here on a result of 0 can mean that part of the record is already in the
  // stream.
  auto check = [&ok](int result) {
    if (result != 1) ok = false;
  };
  check(stream.WriteTag(kGaraTag));
  check(stream.WriteInt32(m_topXOption));
  check(stream.WriteInt32(m_optionFlags));
  check(stream.WriteInt32(GetTeamFormat()));
  check(stream.WriteInt32(m_drawFlags));
  check(stream.WriteInt32(m_thirdPlace));
  check(stream.WriteInt8(m_clubPoints));
  check(stream.WriteInt32(m_id));
  check(stream.WriteString(m_name));
  check(stream.WriteInt32(m_dayNumber));
  check(stream.WriteInt32(m_typeId));
  check(stream.WriteInt8(kTypeMarker));
  check(stream.WriteString(m_sigla));
  // The bytes of the double go out as they lie in memory, and ReadChunk takes them back the same
  // way.
  check(stream.Write(&m_defaultFee, static_cast<int>(sizeof m_defaultFee)));
  check(stream.WriteInt32(m_formula));
  check(stream.WriteInt32(m_seedCount));
  check(stream.WriteInt32(m_groupSize));
  check(stream.WriteInt32(m_qualifiersPerGroup));
  check(stream.WriteInt32(m_flexibleGroups));
  check(stream.WriteString(m_notes));
  check(stream.WriteInt32(m_defaultSetsIndex));
  check(stream.WriteInt32(m_defaultMinutes));
  check(stream.WriteInt32(m_distributionMode));
  if (!ok) return 0;
  check(m_archive.Write(stream));
  // Prerequisites come first, then dependents, each as a count followed by that many indexes;
  // ReadChunk relies on this order.
  for (const std::vector<int32_t>* list : {&prerequisites, &dependents}) {
    check(stream.WriteInt32(static_cast<int32_t>(list->size())));
    for (int32_t index : *list) check(stream.WriteInt32(index));
  }
  if (!ok) return 0;
  if (m_entries->WriteChunk(stream, pool) != 1) return 0;
  check(stream.WriteInt32(m_preQualified));
  check(stream.WriteInt32(m_topKind));
  if (m_topKind == kGaraTopAB && m_preQualified > 0) check(stream.WriteInt32(kTopABMarker));
  check(m_notify.Write(stream));
  // Comes before the phase object's own data because the reader needs it to know which object to
  // create.
  check(stream.WriteInt32(formatCode));
  if (!ok) return 0;
  if (m_tournament && m_tournament->Write(stream) != 1) return 0;
  return 1;
}

int CGara::ReadChunk(CMyFile& stream, const CMemberIndex& pool, int32_t fileVersion) {
  const int tag = stream.CheckTag(kGaraTag);
  // A 0 from CheckTag is passed on; any other failure is -1. The competition is still unchanged at
  // this point.
  if (tag != 1) return tag == 0 ? 0 : -1;

  StoredFields f;
  // Records older than kGaraVersionDistribution hold no mode, and for them the competition keeps
  // its present one.
  f.distributionMode = m_distributionMode;
  f.entries = std::make_unique<CIscritti>();
  const MemberByIndex members = [&pool](int32_t index) { return pool.GetMemberByIndex(index); };

  // After the first failure the three readers below do nothing, so a run of fields can be read and
  // ok tested once at its end.
  bool ok = true;
  auto read32 = [&ok, &stream](int32_t& out) {
    if (ok && stream.ReadInt32(out) != 1) ok = false;
  };
  auto readString = [&ok, &stream](std::string& out) {
    if (ok && stream.ReadString(out) != 1) ok = false;
  };
  auto read8 = [&ok, &stream](uint8_t& out) {
    if (ok && stream.ReadInt8(out) != 1) ok = false;
  };

  // The reads follow the order of the writes in WriteChunk. A field the version does not have is
  // skipped and keeps its StoredFields value.
  if (fileVersion >= kGaraVersionTopXOption) read32(f.topXOption);
  if (fileVersion >= kGaraVersionOptionFlags) read32(f.optionFlags);
  if (fileVersion >= kGaraVersionTeamFormat) read32(f.teamFormat);
  read32(f.drawFlags);
  read32(f.thirdPlace);
  read8(f.clubPoints);
  read32(f.id);
  readString(f.name);
  read32(f.dayNumber);
  int32_t storedType = -1;
  read32(storedType);
  if (!ok) return -1;
  if (fileVersion >= kGaraVersionTypeIds) {
    uint8_t marker = 0;
    read8(marker);
    if (!ok || marker != kTypeMarker) return -1;
    f.typeId = storedType;
  } else {
    // Older records hold a position in the type table where newer ones hold the type id, and no
    // marker byte follows it.
    const CGaraTypeTable* table = CGaraTypeTable::Instance();
    f.typeId = table != nullptr ? table->LegacyTypeIdByIndex(storedType) : -1;
  }
  readString(f.sigla);
  double fee = 0.0;
  // Read answers with a number of bytes, unlike the typed reads, which answer 1, so a short read
  // counts as a failure.
  if (ok && stream.Read(&fee, static_cast<int>(sizeof fee)) != static_cast<int>(sizeof fee)) {
    ok = false;
  }
  read32(f.formula);
  read32(f.seedCount);
  read32(f.groupSize);
  if (fileVersion >= kGaraVersionQualifiers) read32(f.qualifiersPerGroup);
  if (fileVersion >= kGaraVersionFlexibleGroups) read32(f.flexibleGroups);
  readString(f.notes);
  if (fileVersion >= kGaraVersionMatchDefaults) {
    read32(f.defaultSetsIndex);
    read32(f.defaultMinutes);
  }
  if (fileVersion >= kGaraVersionDistribution) read32(f.distributionMode);
  if (!ok) return -1;
  int32_t feeCents = 0;
  // A fee that does not convert refuses the record; otherwise it is rebuilt from whole cents, as
  // in SetDefaultFee.
  if (!AmountToCents(fee, &feeCents)) return -1;
  f.defaultFee = feeCents / 100.0;
  if (!IsValidSetsIndex(f.defaultSetsIndex) || !IsValidMatchMinutes(f.defaultMinutes)) return -1;

  // The score sheets take the competition's match defaults.
  SetDefaultSetsIndex(f.defaultSetsIndex);
  SetDefaultMatchMinutes(f.defaultMinutes);
  if (f.archive.Read(stream, members, fileVersion) != 1) return -1;

  for (std::vector<CGaraLink>* links : {&f.prerequisites, &f.dependents}) {
    int32_t count = 0;
    read32(count);
    // Tested before the loop, so a damaged count refuses the record and adds no links.
    if (!ok || count < 0 || count > kMaxGaraLinks) return -1;
    for (int32_t i = 0; i < count; ++i) {
      int32_t index = -1;
      read32(index);
      if (!ok) return -1;
      // Only the position is known now. The pointer stays null, and the functions that follow
      // links skip such entries.
      links->push_back({index, nullptr});
    }
  }
  if (!f.entries->ReadChunk(stream, pool, fileVersion)) return -1;

  if (fileVersion >= kGaraVersionTopKind) {
    read32(f.preQualified);
    read32(f.topKind);
    if (!ok) return -1;
    if (f.topKind == kGaraTopAB && f.preQualified > 0) {
      int32_t marker = 0;
      read32(marker);
      if (!ok || marker != kTopABMarker) return -1;
    }
  }
  if (f.notify.Read(stream, fileVersion) != 1) return -1;
  int32_t formatCode = -1;
  read32(formatCode);
  if (!ok) return -1;
  // In these versions the pre-qualified count comes after the format code, and only for format 0.
  // Newer ones hold it before the notify flags, so it is not read twice.
  if (formatCode == 0 && fileVersion >= kGaraVersionMatchDefaults &&
      fileVersion < kGaraVersionTopKind) {
    read32(f.preQualified);
    if (!ok) return -1;
  }

  // The record holds only the day number; the text is made in the layout SetDate uses, and day 0
  // means no date.
  f.dateText = f.dayNumber != 0 ? FormatDate(f.dayNumber, 0) : std::string();
  const GaraTypeRecord* type = FindGaraType(f.typeId);
  if (type == nullptr) return -1;
  if (fileVersion < kGaraVersionTeamFormat && type->kind == kKindTeams) {
    // Records without a team format derive it from bit 0x2 of the option flags: clear gives 1, set
    // gives 2. The result then passes the same unpack test as a stored code.
    f.teamFormat = 1 + ((f.optionFlags & 0x2) != 0 ? 1 : 0);
  }
  if (f.teamFormat != 0) {
    CGaraSquadraCode code;
    if (!code.Unpack(f.teamFormat, true)) return -1;
  }

  // The new values go in; the phase object is made for them, and the old values come back when
  // it cannot be made or read.
  SwapStoredFields(f);
  std::unique_ptr<CTournament> tournament;
  // Stays 1 when the format code is -1, since a competition without a phase object is a valid
  // record.
  int result = 1;
  try {
    if (formatCode != -1) {
      CTournamentFactory* factory = FactoryOrNull();
      // The factory receives this competition with the new values already in it, which is why the
      // swap comes first.
      tournament = factory != nullptr ? factory->Create(this, formatCode) : nullptr;
      if (!tournament) {
        result = -1;
      } else {
        CTournament& t = *tournament;
        // Counts the entries and subtracts m_preQualified, so it too depends on the swapped-in
        // values. All these settings are given before t.Read takes the object's own data from the
        // stream.
        ApplyGroupSize(&t, true);
        t.SetAuxValue(m_topXOption);
        t.CreateSheets(SheetCountForDraw(), GetPlacementMode());
        t.SetPreQualifiedCount(m_preQualified);
        t.SetQualifiersPerGroup(m_qualifiersPerGroup);
        CGroupOptions options;
        options.noGroupPhase = HasOption(kGaraNoGroupPhase) ? 1 : 0;
        options.flexibleGroups = 0;
        if (t.SetTopKind(m_topKind) < 0) {
          result = -1;
        } else {
          t.SetGroupOptions(options);
          t.SetThirdPlaceMatch(m_thirdPlace);
          t.SetMatchDefaults(m_defaultSetsIndex, m_defaultMinutes);
          t.SetDistributionMode(m_distributionMode);
          if (!t.SetTeamFormat(GetTeamFormat())) {
            result = -1;
          } else {
            // This becomes the result of the whole read: anything below 1 brings the old values
            // back.
            result = t.Read(stream, members, fileVersion);
          }
        }
      }
    }
  } catch (...) {
    // The old values return before the exception goes on. The unfinished phase object is destroyed
    // with its local owner, and m_tournament has not been touched yet.
    SwapStoredFields(f);
    throw;
  }
  if (result < 1) {
    SwapStoredFields(f);
    return result;
  }

  // The links the competition had before go, with their reverse links.
  for (const CGaraLink& link : f.prerequisites) {
    // After the swap f holds the old links. The competitions they point to must drop their side,
    // or they would go on naming a competition that no longer lists them.
    if (link.gara != nullptr && link.gara != this) EraseLinksTo(link.gara->m_dependents, this);
  }
  for (const CGaraLink& link : f.dependents) {
    if (link.gara != nullptr && link.gara != this) EraseLinksTo(link.gara->m_prerequisites, this);
  }
  // Replaced last, when nothing can refuse the record any more; the previous phase object is
  // destroyed here.
  m_tournament = std::move(tournament);
  return result;
}

}  // namespace qorn
