// CGara: one competition of the meeting: its type, name and code ("sigla"), its formula and draw
// settings, its flags, its entries, its default fee, its dependencies on other competitions and,
// once drawn, its phase object; its property list and its stored record "GARA".
//
// Codes used throughout:
//   formula      0 groups followed by a knock-out, 1 single group, 2 straight knock-out, 3 Top X
//                (the format codes of the format factory)
//   Top kind     4, 8, 12 or 171 (Top AB) for formula 3; 0 otherwise
//   status       0 entries, 1 groups, 2 knock-out, 3 Top X, 4 concluded, 5 unknown
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "model/info_obj.h"
#include "model/iscritti.h"
#include "model/kind_codes.h"
#include "model/notify_flags.h"
#include "model/refertino.h"
#include "model/team_formats.h"
#include "model/tournament_factory.h"

namespace qorn {

class CGara;
class CGare;
class CExportMatch;
class CMyFile;
class CStreamGara;
class CTournament;
struct GaraTypeRecord;

// One warning of the entry checks: its text, the member it concerns and its severity (1 note,
// 2 warning: the rule is broken but the entry may be made, 3 blocking: not admissible).
struct CEntryWarning {
  std::string text;
  const CMember* member = nullptr;
  int32_t severity = 0;
};
using CEntryWarningList = std::vector<CEntryWarning>;
inline constexpr int kWarningNote = 1;
inline constexpr int kWarningRule = 2;
inline constexpr int kWarningBlocking = 3;

// The score-sheet filter that accepts every match offered to it.
struct CDMNoFilter {
  bool operator()(const CTMatch& /*match*/) const { return true; }
};

// Option flags of a competition.
inline constexpr int32_t kGaraPublished = 0x1;           // selected for publication and sync
inline constexpr int32_t kGaraNotForMedals = 0x4;        // not valid for the medal table
inline constexpr int32_t kGaraConsolation = 0x8;         // a consolation draw sheet is wanted
inline constexpr int32_t kGaraPlacementModeMask = 0x30;  // knock-out placement mode, 0..3
inline constexpr int kGaraPlacementModeShift = 4;
inline constexpr int32_t kGaraPhaseBit7 = 0x80;        // cleared when the draw is cancelled
inline constexpr int32_t kGaraNoGroupPhase = 0x100;    // a Top AB played without groups
inline constexpr int32_t kGaraNoEntryRules = 0x200;    // the entry rules are not applied
inline constexpr int32_t kGaraFlexibleGroups = 0x400;  // flexible group sizes
inline constexpr int32_t kGaraTtxMatches = 0x800;      // team ties played as TTX encounters
// A new competition: placement mode 1 and nothing else.
inline constexpr int32_t kGaraDefaultOptionFlags = 0x10;

// Draw flags.
inline constexpr int32_t kGaraDrawCreated = 0x1;     // the phase object was created
inline constexpr int32_t kGaraNextPhaseDrawn = 0x2;  // the next phase was created from the groups

// Status codes.
inline constexpr int kGaraStatusEntries = 0;
inline constexpr int kGaraStatusConcluded = 4;
inline constexpr int kGaraStatusUnknown = 5;

// The most prerequisites, and the most dependents, a competition can have: the most the stored
// record holds.
inline constexpr int kMaxGaraLinks = 9;
// Size of the message buffer, its terminating NUL included.
inline constexpr int kGaraMessageSize = 1024;
// The longest estimated match length of a competition, in minutes.
inline constexpr int32_t kMaxGaraMatchMinutes = 1440;

// Document formats from which "GARA" holds a field (older documents take a default).
inline constexpr int32_t kGaraVersionMatchDefaults = 0x40002;
inline constexpr int32_t kGaraVersionTopKind = 0x40005;
inline constexpr int32_t kGaraVersionDistribution = 0x40010;
inline constexpr int32_t kGaraVersionTopXOption = 0x40011;
inline constexpr int32_t kGaraVersionOptionFlags = 0x40018;
inline constexpr int32_t kGaraVersionQualifiers = 0x4001C;
inline constexpr int32_t kGaraVersionTypeIds = 0x4001D;
inline constexpr int32_t kGaraVersionTeamFormat = 0x40028;
inline constexpr int32_t kGaraVersionFlexibleGroups = 0x40033;

// The preferences that new competitions take: the default sets index (DefSetsNoIdx: 0 "2 set su
// 3", 1 "3 set su 5", 2 "4 set su 7"; 1 at start), the default match length in minutes
// (DefMatchLen, 0 to kMaxGaraMatchMinutes; 30 at start) and the group-filling algorithm (0 to 3;
// 0 at start). Each setter refuses a value outside its range (false, unchanged).
int NewGaraSetsIndex();
bool SetNewGaraSetsIndex(int index);
int NewGaraMatchMinutes();
bool SetNewGaraMatchMinutes(int minutes);
int NewGaraDistributionMode();
bool SetNewGaraDistributionMode(int mode);
// The three values back to their values at program start.
void ResetGaraProcessValues();

// One dependency link: the linked competition and its position in the collection (used by the
// stored form only; -1 until CGare::RelinkDependencies fills it).
struct CGaraLink {
  int32_t index = -1;
  CGara* gara = nullptr;
};

// Where the writer puts a linked competition: its position among the competitions written, or
// -1 to leave the link out.
using GaraLinkPosition = std::function<int32_t(const CGara* linked)>;

// A competition's formula (GetFormulaCode).
inline constexpr int32_t kFormulaCombined = 0;  // groups, then a knock-out
inline constexpr int32_t kFormulaSingleGroup = 1;
inline constexpr int32_t kFormulaKnockOut = 2;
inline constexpr int32_t kFormulaTopX = 3;
// The Top kind of the Top AB stage (the others are 4, 8 and 12).
inline constexpr int32_t kGaraTopAB = 171;

class CGara : public CInfoObj {
 public:
  // A new competition of the given type: id -1, group size 4, option flags 16, the match
  // defaults and the group-filling algorithm of the preferences.
  explicit CGara(int32_t typeId = -1);
  // Deletes the phase object, the entries (releasing their members) and the archive. Links are
  // not undone: the collection drops them first (CGare::Remove) or deletes every competition.
  ~CGara() override;
  CGara(const CGara&) = delete;
  CGara& operator=(const CGara&) = delete;

  // ---- Type and identity ----

  int32_t GetTypeId() const { return m_typeId; }
  void SetTypeId(int32_t id) { m_typeId = id; }
  // The catalogue record of the type, null when the id is not in the catalogue.
  const GaraTypeRecord* GetType() const;
  // Kind (1 singles, 2 doubles, 3 teams) and sex (1 male, 2 female, 3 mixed) of the type; -1
  // when the type is not in the catalogue.
  int GetKind() const;
  int GetSex() const;
  bool IsTeamEvent() const { return GetKind() == kKindTeams; }

  int32_t GetId() const { return m_id; }
  void SetId(int32_t id) { m_id = id; }
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  const std::string& GetSigla() const { return m_sigla; }
  void SetSigla(const std::string& sigla) { m_sigla = sigla; }
  const std::string& GetNotes() const { return m_notes; }
  void SetNotes(const std::string& notes) { m_notes = notes; }
  // The sigla, ": " and the name.
  std::string GetFullName() const;

  // 1 and the day number and the text "dd/mm/yyyy" of a valid date; 0, nothing changed, else.
  int SetDate(const std::string& text);
  // The date text; with iso the date as "yyyy-mm-dd" (empty when the text is not a valid date).
  std::string GetDateText(bool iso = false) const;
  int32_t GetDayNumber() const { return m_dayNumber; }

  // ---- Formula ----

  // Formula 0: Top kind 0, pre-qualified count = count: 2. Formula 3: the Top kind, and as
  // pre-qualified count the places the Top kind requires (GetTopXQualifierCount(kind, 1, count)):
  // 1, or -1 with that count unchanged when the kind requires none it knows. Formulas 1 and 2:
  // seed count = count, pre-qualified count 0, Top kind 0: 1. Another formula: 0, unchanged.
  int SetFormula(int formula, int topKind, int count);
  // Each output may be null: the formula, the Top kind (0 unless formula 3) and the count (seed
  // count for formulas 1 and 2, pre-qualified count otherwise).
  void GetFormula(int* formula, int* topKind, int* count) const;
  int32_t GetFormulaCode() const { return m_formula; }
  int32_t GetTopKind() const { return m_topKind; }
  int32_t GetSeedCount() const { return m_seedCount; }
  void SetSeedCount(int32_t n) { m_seedCount = n; }
  int32_t GetPreQualifiedCount() const { return m_preQualified; }
  void SetPreQualifiedCount(int32_t n) { m_preQualified = n; }
  // The factory's name of the formula; empty for an unregistered one.
  std::string GetFormulaName() const;
  // Formula 3: the Top name (GetTopKindName); else the factory's name of the formula.
  std::string GetFormulaDescription() const;
  // 4 "Top 4", 8 "Top 8", 12 "Top 12", 171 "Top A" (no group phase) or "Top AB", else "No Top X".
  std::string GetTopKindName() const;
  // Formula 3: "Top AB" for kind 171, else "Top %d"; other formulas: the factory's name.
  std::string GetFormulaLabel() const;

  // ---- Settings ----

  int32_t GetGroupSize() const { return m_groupSize; }
  void SetGroupSize(int32_t n) { m_groupSize = n; }
  int32_t GetFlexibleGroupCount() const { return m_flexibleGroups; }
  void SetFlexibleGroupCount(int32_t n) { m_flexibleGroups = n; }
  int32_t GetQualifiersPerGroup() const { return m_qualifiersPerGroup; }
  void SetQualifiersPerGroup(int32_t n) { m_qualifiersPerGroup = n; }
  int32_t GetThirdPlaceMatch() const { return m_thirdPlace; }
  void SetThirdPlaceMatch(int32_t on) { m_thirdPlace = on; }
  uint8_t GetClubPoints() const { return m_clubPoints; }
  void SetClubPoints(uint8_t on) { m_clubPoints = on; }
  int32_t GetDistributionMode() const { return m_distributionMode; }
  void SetDistributionMode(int32_t mode) { m_distributionMode = mode; }
  // The option the phase object receives when a stored competition is read.
  int32_t GetTopXOption() const { return m_topXOption; }
  void SetTopXOption(int32_t value) { m_topXOption = value; }
  int32_t GetDependencyLevel() const { return m_level; }
  void SetDependencyLevel(int32_t level) { m_level = level; }

  // The default fee in euro, a whole number of cents.
  double GetDefaultFee() const { return m_defaultFee; }
  // Stores the amount rounded to the cent (AmountToCents); false, unchanged, for a value that is
  // not a number or whose cents lie outside the int32 range.
  bool SetDefaultFee(double euro);

  // Sets index (0 to 2) and minutes: 1.
  int GetScheduleDefaults(int* setsIndex, int* minutes) const;
  // 1: stores both and passes them to the phase object when there is one. 0, unchanged, for a
  // sets index outside 0..2 or minutes outside 0..kMaxGaraMatchMinutes.
  int SetScheduleDefaults(int setsIndex, int minutes);

  // The packed team-match format (CGaraSquadraCode) the competition plays: the one every window
  // shows, its draw gives its ties, its file stores and its copies take. A team event whose code
  // was never chosen (0) plays the first format's main variant, as code 0 reads everywhere; 0 for
  // a competition that is not a team event, whatever code it was given.
  int32_t GetTeamFormat() const;
  // Stores the packed code: true. Refused (false, unchanged) when the code is not 0 and the
  // competition is not a team event or the code names no valid format and variant.
  bool SetTeamFormat(int32_t packedCode);
  // Stores 0: true; refused (false) for a team event.
  bool ClearTeamFormat();

  // ---- Flags ----

  int32_t GetOptionFlags() const { return m_optionFlags; }
  void SetOptionFlags(int32_t flags) { m_optionFlags = flags; }
  bool HasOption(int32_t mask) const { return (m_optionFlags & mask) != 0; }
  void SetOption(int32_t mask, bool on);
  bool IsPublished() const { return HasOption(kGaraPublished); }
  void SetPublished(bool on) { SetOption(kGaraPublished, on); }
  bool IsValidForMedals() const { return !HasOption(kGaraNotForMedals); }
  void SetValidForMedals(bool on) { SetOption(kGaraNotForMedals, !on); }
  bool UsesTtxMatches() const { return HasOption(kGaraTtxMatches); }
  void SetTtxMatches(bool on) { SetOption(kGaraTtxMatches, on); }
  // Option bits 4 and 5 as 0..3.
  int GetPlacementMode() const;

  int32_t GetDrawFlags() const { return m_drawFlags; }
  void SetDrawFlags(int32_t flags) { m_drawFlags = flags; }
  bool HasNoDraw() const { return m_drawFlags == 0; }
  bool IsNextPhaseCreated() const { return (m_drawFlags & kGaraNextPhaseDrawn) != 0; }
  void SetNextPhaseCreated(bool on);

  CNotifyFlags& NotifyFlags() { return m_notify; }
  const CNotifyFlags& NotifyFlags() const { return m_notify; }

  // ---- Status and phase object ----

  // The phase object, null before the draw.
  CTournament* GetTournament() const { return m_tournament.get(); }
  // Replaces the phase object (the old one is deleted) and makes this competition its owner.
  void SetTournament(std::unique_ptr<CTournament> tournament);
  // The phase object's current phase; 0 without one.
  int GetCurrentPhase() const;
  // The competition's node of the publication tree: formula, name, sigla, day number, type id and
  // third-place flag; with a phase object, the tournament node by formula (Top X with its Top
  // kind and, as flag bit 0, whether it is a Top AB drawn without groups) filled by the phase
  // object. 1. Throws CStreamException "unsupported tournament type" for another formula and
  // "mismatched topx tournament" for a Top X competition whose phase object is no Top X format.
  int BuildStreamObject(CStreamGara* node) const;
  bool HasStarted() const { return GetCurrentPhase() > 0; }
  bool IsConcluded() const;
  bool IsFirstStageComplete() const;
  bool IsOpeningRoundDecided() const;
  // 4 concluded; else the current phase 0..3 (0 without a phase object); 5 for another phase.
  int GetStatus() const;
  std::string GetStatusText() const { return StatusText(GetStatus()); }
  // "fase iscrizioni", "fase giorni", "fase eliminatoria", "fase top_x alta", "terminata",
  // "sconosciuto" for statuses 0 to 5; "sconosciuto" for any other value too.
  static std::string StatusText(int status);

  // The format's entry limits for the competition's settings: true when minimum >= 0 and
  // maximum >= minimum. Each output may be null.
  bool GetEntryLimits(int* minimum, int* maximum, int* flexibleLimit) const;
  // The same with the caller's parameters record, which receives the competition's formula,
  // group size, flexible group count, pre-qualified count, Top kind, qualifiers per group,
  // consolation and no-group-phase flags.
  bool QueryEntryLimits(CTournamentFactory::CFormatParams* params, int* minimum, int* maximum,
                        int* flexibleLimit) const;
  // Only for Top kind 4: 9 or 10 entries with groups of 6 take groups of 5; 11 entries with groups
  // of 5 take groups of 6. True when the group size changed.
  bool AdjustTopFourGroupSize();
  // Gives the phase object the group size; with adjust (a stored competition being read), a
  // combined format (codes 0 and 3) with groups of 3 and entrants to place (entries minus the
  // pre-qualified) not a multiple of 3 takes 4, and groups of 4 with exactly 6 to place take 3.
  // The phase object's answer; 0 for a null phase object.
  int ApplyGroupSize(CTournament* tournament, bool adjust) const;

  // ---- Draw creation and removal ----

  // Creates the draw: checks the settings and entries against the formula in a fixed order,
  // makes the phase object through the factory, configures it, hands it the entries in seeding
  // order (and, with a placement file path, the placement read from it) and marks the
  // competition drawn. 1 drawn; 2 drawn with a notice in the message buffer (the third-place
  // match of a knock-out of fewer than 4 was dropped); 0 refused, reason in the message buffer;
  // the placement's result (0 or less) when the file cannot be applied. A refusal leaves the
  // competition as it was, without phase object. An exception while sorting the entrants drops
  // the new phase object and reaches the caller, as does the factory's.
  int CreateTournament(const std::string& placementPath = std::string());
  // 2 not a team competition; 1 every team has enough players; 0 a team has fewer than the
  // minimum (given through minimumPlayers, may be null); -1 the competition plays TTX
  // encounters; -2 its team-match variant is not valid; -3 an entry is not a pair or team; -4 an
  // entry is not a team object.
  int CheckTeamsComplete(int* minimumPlayers) const;
  // The players a team needs to play its ties: 0 not a team competition; -1 when the team-match
  // code names no valid format and variant.
  int GetMinTeamPlayers() const;
  // Cancels the draw: draw flags 0, the combined formats give their pre-qualified count back as
  // seed count, option bit 7 cleared, the phase object deleted, the score-sheet list emptied. 1.
  int DeleteTournament();
  // Gives other (a competition of a merged copy) a phase object of this competition's formula,
  // configured with this competition's settings, with this phase object's identifier and other's
  // entries: 1. 0 without a phase object here, when other has one already, or when the new phase
  // object refuses the Top kind or the team format (reason in other's message buffer).
  int CopyDrawInto(CGara& other) const;
  // Gives the phase object every entry in entry order and sorts them (seeded with the
  // competition's id; pairs and teams recompute their points first). Nothing without one.
  void FillEntrants();
  // True when the competition has no phase object and its formula is 0 or 3.
  bool CanUsePlacementFile() const;
  // The phase object's placement provider becomes the placement read from the file, given every
  // entry in entry order: 1; else the provider's reason goes into the message buffer and its
  // result (0 or less) is returned. 0 without a phase object.
  int LoadPlacementFile(const std::string& path);
  // Option bit 10, a group size above 3, and formula 0 or a Top X that is not a Top A without
  // groups.
  bool UsesFlexibleGroups() const;
  // The entrants to split into flexible groups (entries minus pre-qualified); -1 when flexible
  // groups are not used.
  int GetFlexibleEntrantCount() const;
  // Seeded places listed in reports: formula 1: 2; formula 2: the seed count; formulas 0 and 3:
  // the phase object's seed count (0 without one); otherwise 0.
  int GetSeedPlaces() const;
  // False for formulas 1 and 3; true without a phase object; else whether the phase object can
  // remove (when it has one) or add its third-place match.
  bool CanChangeThirdPlaceMatch() const;
  // -2 when it cannot be changed now; 1 without a phase object; else the phase object's answer
  // (the competition's third-place setting follows when that is 1).
  int ChangeThirdPlaceMatch(int on);
  // Passes option bits 4 and 5 to the phase object; false without one.
  bool ApplyPlacementMode();

  // ---- Entry checks (they never change the competition) ----

  // Appends a warning.
  static void AddWarning(CEntryWarningList& list, const CMember* member, int severity,
                         const std::string& text);
  // The highest severity in the list (0 when empty); sorts the list highest first.
  static int FinishWarnings(CEntryWarningList& list);
  // Whether member may be entered: the catalogue, an already entered single member, then the
  // rules. The highest severity.
  int CheckEntry(const CMember* member, CEntryWarningList& list) const;
  // The rules of the competition's type for member (sex, sector, category and foreign players
  // for a single person; composition, sectors and categories of the components for a pair or
  // team); none with option bit 9. The highest severity.
  int CheckEntryRules(const CMember* member, CEntryWarningList& list) const;
  // 0, or 3 when player may not become a component of team in this competition.
  int CheckTeamComponent(const CMember* team, const CMember* player, CEntryWarningList& list) const;
  // The checks of adding player to the entered pair or team: the highest severity.
  int CheckAddToTeam(const CMember* team, const CMember* player, CEntryWarningList& list) const;
  // The checks of a new doubles pair (empty) made of two players: the highest severity.
  int CheckNewPair(const CMember* pair, const CMember* first, const CMember* second,
                   CEntryWarningList& list) const;
  // True when the type's sex is 3 (mixed) or the member's sex.
  bool IsSexAllowed(const CMember* member) const;

  // ---- Entries and archive ----

  // Enters member with a fee in euro (a fee that is not 0 or more takes the default fee), stored
  // in cents rounded to the nearest cent. The entries take a reference of their own (the
  // caller keeps its own). 1 entered; 0 refused, nothing changed (member already entered, full
  // list, an amount that does not fit the cents).
  int AddEntry(CMember* member, double fee);
  // The number of entries whose fee differs from the default fee in cents; unless countOnly,
  // they take it. A negative default fee is never applied: 0.
  int UpdateEntryFees(bool countOnly);
  const CMember* FindSameBib(const CMember* member) const { return m_entries->FindSameBib(member); }
  CMember* FindTeamOf(const CMember* member) const { return m_entries->FindTeamOf(member); }
  // Entered alone or inside a pair or team.
  bool IsPersonEntered(const CMember* member) const { return m_entries->IsPersonEntered(member); }
  static int TakeNextBibNumber() { return CIscritti::TakeNextBibNumber(); }
  // How many best players make the ranking points of an entry: 1 singles, 2 doubles, for a team
  // competition the players per side of its team-match variant; throws std::runtime_error
  // "?invalid value" when that code names no valid variant.
  int GetRatingPlayerCount() const;
  // With a rating player count of 2 or more, every pair or team entry recomputes its points
  // from its best members.
  void RecalcTeamPoints();

  // ---- Substitution and results ----

  // The phase object's answer; false without one.
  bool CanSubstitutePlayers() const;
  // Replaces an entered member (usually a placeholder) by a member not entered, in the phase
  // object's matches, in the entries and among the phase object's entrants. 1 done (check-only:
  // possible); 0 not applicable; -2 the entries refuse; or the phase object's negative answer.
  // Nothing changes when the entries would refuse.
  int SubstitutePlayer(const CSubstitutionRequest& request, CSubstitutionResult* result);
  // The phase object's final placings of the members whose entry has flags 0 (the list is
  // emptied first); -1 when a placed member is not entered; 0 without a phase object.
  int GetFinalRanking(CPlacementList& ranking) const;
  // 1 with position -1 and phase 0 without a phase object; else the phase object's final
  // position.
  int FindEntrantPosition(const CMember* member, int* position, int* phase) const;
  // -1 without a phase object; else where the phase object locates the member, with the rows
  // "Numero incontro" and "Risultato" of its match added when it is found.
  int DescribeEntrantMatch(const CMember* member, CEntrantPosition* position) const;
  // Empties the list; -1 without a phase object; else the phase object's answer.
  int CollectAbsences(const CMember* member, CAbsenceList* list) const;
  // Sets the record's competition type and doubles flag; 0 without a phase object; else sets its
  // format code and returns the phase object's export.
  int ExportResults(std::string& text, CExportMatch* record) const;

  // ---- Quick score sheets ----

  void ClearMatchArchive() { m_archive.Clear(); }
  // Keeps only the records whose position (kind, group or level, index) comes before the given
  // one; the number removed.
  int TrimMatchArchive(int32_t kind, int32_t groupOrLevel, int32_t index);
  int TrimMatchArchiveFromPhase1() { return TrimMatchArchive(1, -1, -1); }
  int TrimMatchArchiveFrom(int32_t kind, int32_t groupOrLevel) {
    return TrimMatchArchive(kind, groupOrLevel, -1);
  }
  // Empties the list, then (with a phase object) collects the phase object's records that the
  // filter accepts, each with the competition's name as its match's note and the match's number
  // and logistics as its time text.
  void CollectMatchRecords(std::vector<CRefertinoRecord>& records,
                           const CMatchFilter& filter) const;
  // 0 when a record of that match number is listed (or the list is full); else appends a copy: 1.
  int AddToMatchArchive(const CRefertinoRecord& record);
  // 1 + the larger of 1 and the highest match number among the phase object's records and the
  // list: at least 2.
  int NextMatchRecordNumber() const;
  // Adds a knock-out record for every match of the draw sheets whose participants are known,
  // that is playable or later and not listed yet: how many.
  int AddNewKnockoutMatchRecords();

  // ---- Entries and archive access ----

  CIscritti& Entries() { return *m_entries; }
  const CIscritti& Entries() const { return *m_entries; }
  int CountEntries() const { return m_entries->Count(); }
  // The number of distinct club ids among the entered members.
  int CountDistinctClubs() const;
  CMatchRecordArchive& MatchArchive() { return m_archive; }
  const CMatchRecordArchive& MatchArchive() const { return m_archive; }

  // ---- Dependencies ----

  const std::vector<CGaraLink>& GetPrerequisites() const { return m_prerequisites; }
  const std::vector<CGaraLink>& GetDependents() const { return m_dependents; }
  std::vector<CGaraLink>& Prerequisites() { return m_prerequisites; }
  std::vector<CGaraLink>& Dependents() { return m_dependents; }
  // 2 when already a prerequisite; 0 refused: null, this competition, a prerequisite that
  // depends on this one directly or through others, or a link beyond the kMaxGaraLinks
  // prerequisites of this competition or dependents of the prerequisite (the reason is then in
  // the message buffer); 1 added, with its reverse link.
  int AddDependency(CGara* prerequisite);
  // 0 not a prerequisite; 1 the link and its reverse link removed; -1 the link removed but the
  // reverse link was missing.
  int RemoveDependency(CGara* prerequisite);
  // 1 when the competition is among the prerequisites, else 0.
  int HasPrerequisite(const CGara* gara) const;
  bool IsPrerequisite(const CGara* gara) const { return HasPrerequisite(gara) != 0; }
  // Removes every prerequisite with its reverse link: how many.
  int RemoveAllPrerequisites();
  // 1 removed from the dependents, 0 not there.
  int RemoveDependent(const CGara* gara);
  // Removes every link to or from this competition, with the reverse links.
  void DropAllLinks();

  CGare* GetOwner() const { return m_owner; }
  void SetOwner(CGare* owner) { m_owner = owner; }

  // ---- Copies and comparisons ----

  // A new competition with the same type, formula, name, notes, sigla, default fee, date, third
  // place, club points, group size, distribution mode, match defaults, seed and pre-qualified
  // counts, Top kind, id, option flags, team format and dependency level; without entries, phase
  // object, dependencies, flexible group count and qualifiers per group.
  std::unique_ptr<CGara> CloneSettings() const;
  // Sigla and id equal and, once both have applied AdjustTopFourGroupSize, the same type,
  // formula, group size, seed and pre-qualified counts, Top kind, third place, distribution mode
  // and option bit 11.
  bool SameStructure(CGara& other);

  // ---- Messages ----

  // The last refusal text (NUL-terminated, at most 1023 bytes).
  const char* GetMessage() const { return m_message.data(); }
  void SetMessage(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void ClearMessage() { m_message[0] = '\0'; }

  // ---- Property list and stored form ----

  // Appends the competition's rows (and its phase object's); flags not 0 asks for the detailed
  // rows. 1.
  int GetInfo(CPropertyList* list, int flags) const override;

  // Writes "GARA", members by their pool index. Links go where positions puts them (left out for
  // -1); without positions each link's stored index is written. 1; 0 when a write fails, the type
  // is not in the catalogue, a link list would exceed kMaxGaraLinks, the archive holds more than
  // it may, or a member has no pool index.
  int WriteChunk(CMyFile& stream, const CMemberIndex& pool,
                 const GaraLinkPosition& positions = {}) const;
  // Reads a "GARA" record of document format fileVersion: 1; 0 for a wrong tag; -1 for malformed
  // data (see the record's rules). Links are read as stored indexes without competitions
  // (CGare::ResolveDependencies turns them into links). On failure the competition is as it was;
  // on success every stored field is replaced, links it had are dropped with their reverse links
  // and the phase object is made again through the format factory.
  int ReadChunk(CMyFile& stream, const CMemberIndex& pool, int32_t fileVersion);

 private:
  // The draw sheets the phase object is made with: 2 for a combined format with a consolation
  // sheet, else 1.
  int SheetCountForDraw() const;
  // Configures a new phase object with the competition's settings (the flexible group count
  // given); false, with the reason in the message buffer of messages, when it refuses the Top
  // kind or the team format.
  bool ConfigureTournament(CTournament& t, int32_t flexibleGroups, CGara* messages) const;
  // The steps of CreateTournament, in its order; each false (or the refusal's code) with the
  // reason in the message buffer. The settings (a draw made already, the pre-qualified count, the
  // Top kind); the teams' players and the pairs' two; the format's limits (filled into params)
  // against the n entries; then the phase object made, configured, given its entrants and the
  // placement file, and marked drawn (1).
  bool CheckDrawSettings();
  bool CheckDrawTeamsAndPairs();
  bool CheckDrawEntryCount(CTournamentFactory::CFormatParams& params, int n);
  bool AllowsDrawBelowMinimum(CTournamentFactory::CFormatParams& params, int n);
  std::string TooFewEntriesText(int minimum) const;
  int MakeDrawnTournament(const std::string& placementPath, int32_t thirdPlace);
  // The team-match variant of the competition's code (code 0: the first format's main variant);
  // null when the code names none.
  const CGaraSquadraSubType::CVariant* TeamVariant() const;
  // The foreign-player rule and the composition rule of a pair or team (entry checks).
  void ForeignPlayerCheck(const CMember* member, CEntryWarningList& list) const;
  void CompositionCheck(const CMember* team, CEntryWarningList& list) const;
  struct StoredFields;
  void SwapStoredFields(StoredFields& fields);
  bool DependsOn(const CGara* target) const;

  // Date.
  std::string m_dateText;
  int32_t m_dayNumber = 0;
  // Match defaults.
  int32_t m_defaultMinutes;
  int32_t m_defaultSetsIndex;
  std::unique_ptr<CTournament> m_tournament;
  int32_t m_topXOption = 1;
  int32_t m_topKind = 0;
  int32_t m_groupSize = 4;
  int32_t m_flexibleGroups = 0;
  int32_t m_qualifiersPerGroup = 2;
  uint8_t m_clubPoints = 1;
  int32_t m_level = -1;
  CMatchRecordArchive m_archive;
  int32_t m_thirdPlace = 1;
  std::array<char, kGaraMessageSize> m_message{};
  int32_t m_teamFormat = 0;
  int32_t m_optionFlags = kGaraDefaultOptionFlags;
  CNotifyFlags m_notify;
  std::unique_ptr<CIscritti> m_entries;
  int32_t m_drawFlags = 0;
  int32_t m_id = -1;
  std::string m_name;
  int32_t m_typeId;
  std::string m_sigla;
  double m_defaultFee = 0.0;
  int32_t m_formula = 0;
  int32_t m_seedCount = 0;
  int32_t m_preQualified = 0;
  std::string m_notes;
  int32_t m_distributionMode;
  std::vector<CGaraLink> m_prerequisites;
  std::vector<CGaraLink> m_dependents;
  CGare* m_owner = nullptr;
};

}  // namespace qorn
