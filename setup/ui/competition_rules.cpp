/*
 * Holds the values of the competition card and decides which can be edited, how they depend on
 * each other and whether they may be confirmed. The caller presets the object or loads it with
 * LoadFromGara, then Open builds the rows and applies the locks. Changes of type, formula or Top
 * row recompute the dependent fields. Confirm turns the texts into numbers, refuses bad
 * combinations and asks about doubtful ones, and StoreToGara then writes the result. Fee and seeds
 * exist both as text and as number, and the two agree only after loading, opening or a successful
 * ExchangeValues.
 */
#include "setup/ui/competition_rules.h"

#include "formats/topx_interface.h"
#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/team_formats.h"
#include "model/tournament_factory.h"
#include "platform/profile.h"
#include "platform/prompter.h"
#include "ui/validators.h"

namespace qorn {

namespace {

// The order must match m_topChoices, filled in Open: one row index is used for both the text here
// and the kind there.
constexpr const char* kTopChoiceText = "4;8;12;AB";

}  // namespace

std::string FeeToText(double euro) { return DoubleToString(euro, true); }

// Match minutes, sets and distribution start from the defaults for new competitions. Without a
// type table the list of ids stays empty, so SelectedTypeId gives -1 and Confirm refuses.
CDettagliGaraRules::CDettagliGaraRules()
    : m_matchMinutes(NewGaraMatchMinutes()),
      m_setsIndex(NewGaraSetsIndex()),
      m_distributionMode(NewGaraDistributionMode()) {
  if (const CGaraTypeTable* table = CGaraTypeTable::Instance()) table->GetSortedList(m_typeIds);
  m_feeText = FeeToText(m_fee);
}

int CDettagliGaraRules::FindTypeIndex(int typeId) const {
  for (size_t i = 0; i < m_typeIds.size(); ++i) {
    if (m_typeIds[i] == typeId) return static_cast<int>(i);
  }
  return -1;
}

// An index outside the list gives -1 and not a wrong id; SelectedType turns that into null, which
// its callers test.
int CDettagliGaraRules::SelectedTypeId() const {
  if (m_typeIndex < 0 || m_typeIndex >= static_cast<int>(m_typeIds.size())) return -1;
  return m_typeIds[static_cast<size_t>(m_typeIndex)];
}

const GaraTypeRecord* CDettagliGaraRules::SelectedType() const {
  int id = SelectedTypeId();
  return id < 0 ? nullptr : FindGaraType(id);
}

std::string CDettagliGaraRules::Caption() const {
  if (!m_caption.empty()) return m_caption;
  return m_modify ? kCaptionModify : kCaptionNew;
}

// ---- Load and store ----

bool CDettagliGaraRules::LoadFromGara(const CGara& gara) {
  int row = FindTypeIndex(gara.GetTypeId());
  // A type that is not in the list falls back to the first row.
  m_typeIndex = row < 0 ? 0 : row;
  int formula = 0;
  int topKind = 0;
  int count = 0;
  gara.GetFormula(&formula, &topKind, &count);
  m_formula = formula;
  m_topKind = topKind;
  // A negative count becomes 0 before the cast, which would otherwise turn -1 into a huge unsigned
  // number.
  m_seeds = count < 0 ? 0u : static_cast<unsigned>(count);
  m_seedsText = IntToString(static_cast<int>(m_seeds));
  m_name = gara.GetName();
  m_notes = gara.GetNotes();
  m_fee = gara.GetDefaultFee();
  m_feeText = FeeToText(m_fee);
  m_sigla = gara.GetSigla();
  m_date = gara.GetDateText();
  m_thirdPlace = gara.GetThirdPlaceMatch();
  m_clubPoints = gara.GetClubPoints();
  // The card keeps the row and not the size: 4 players are row 1. StoreToGara and Confirm add the
  // 3 back.
  m_groupSizeIndex = gara.GetGroupSize() - 3;
  m_qualifiersPerGroup = gara.GetQualifiersPerGroup();
  const int32_t flags = gara.GetOptionFlags();
  m_flexibleGroups = (flags & kGaraFlexibleGroups) != 0 ? 1 : 0;
  m_consolation = (flags & kGaraConsolation) != 0 ? 1 : 0;
  // Bits 0x10 and 0x20 are stored inverted: a set bit means that the "ignore seeds" option is off.
  // StoreToGara inverts them again, so both places must change together.
  m_ignoreSeedsConsolation = (flags & 0x10) != 0 ? 0 : 1;
  m_ignoreSeedsTopB = (flags & 0x20) != 0 ? 0 : 1;
  m_topANoGroups = (flags & kGaraNoGroupPhase) != 0 ? 1 : 0;
  m_hierarchical = (flags & 0x40) != 0 ? 1 : 0;
  m_distributionMode = gara.GetDistributionMode();
  m_validForMedals = gara.IsValidForMedals() ? 1 : 0;
  m_timedSets = gara.UsesTtxMatches() ? 1 : 0;
  gara.GetScheduleDefaults(&m_setsIndex, &m_matchMinutes);
  CGaraSquadraCode code(m_teamFormat);
  // When the team code can't be unpacked, the fields above are already loaded and m_teamFormat
  // keeps its earlier value; the caller sees false.
  if (!code.Unpack(gara.GetTeamFormat(), true)) {
    Say("Problemi col tipo di gara a squadre");
    return false;
  }
  m_teamFormat = code.Pack();
  return true;
}

// Writes the numbers m_fee and m_seeds, not their texts, so it belongs after a successful Confirm,
// which parses them.
void CDettagliGaraRules::StoreToGara(CGara& gara) const {
  gara.SetTypeId(SelectedTypeId());
  const int seeds = static_cast<int>(m_seeds);
  // A Top kind that requires no count it knows keeps the competition's count.
  gara.SetFormula(m_formula, m_topKind, seeds);
  gara.SetName(m_name);
  gara.SetNotes(m_notes);
  gara.SetSigla(m_sigla);
  gara.SetDefaultFee(m_fee);
  gara.SetDate(m_date);
  // Reads the formula back from the competition, so SetFormula has to come first. A Top has no
  // third-place match, whatever the box says.
  gara.SetThirdPlaceMatch(m_thirdPlace != 0 && gara.GetFormulaCode() != kFormulaTopX ? 1 : 0);
  gara.SetClubPoints(static_cast<uint8_t>(m_clubPoints != 0 ? 1 : 0));
  gara.SetGroupSize(m_groupSizeIndex + 3);
  gara.SetQualifiersPerGroup(m_qualifiersPerGroup);
  // Starts from the flags the competition already has, so bits without an option on this card
  // survive.
  int32_t flags = gara.GetOptionFlags();
  // Sets or clears one bit and leaves the others: with flags 0x50, switching mask 0x10 off leaves
  // 0x40.
  auto put = [&flags](int32_t mask, bool on) { flags = on ? (flags | mask) : (flags & ~mask); };
  put(kGaraFlexibleGroups, m_flexibleGroups != 0);
  put(kGaraConsolation, m_consolation != 0);
  put(0x10, m_ignoreSeedsConsolation == 0);
  put(0x20, m_ignoreSeedsTopB == 0);
  put(kGaraNoGroupPhase, m_topANoGroups != 0);
  put(0x40, m_hierarchical != 0);
  gara.SetOptionFlags(flags);
  gara.SetDistributionMode(m_distributionMode);
  gara.SetValidForMedals(m_validForMedals != 0);
  gara.SetTtxMatches(m_timedSets != 0);
  gara.SetScheduleDefaults(m_setsIndex, m_matchMinutes);
  const GaraTypeRecord* type = FindGaraType(gara.GetTypeId());
  // Only team types carry a team format; for others an old one is cleared. If the format is
  // rejected, a message is shown and the rest is still stored.
  if (type == nullptr || type->kind != kKindTeams) {
    gara.ClearTeamFormat();
  } else if (!gara.SetTeamFormat(m_teamFormat)) {
    Say("Variante a squadre non ammessa per questo tipo di gara Ignoro");
  }
  gara.ApplyPlacementMode();
}

// ---- Opening and rules ----

void CDettagliGaraRules::Open() {
  // The remembered habit of copying the name, on when nothing is saved. ApplyLocks may switch it
  // off below.
  m_copyName = GetProfileInt("Settings", "GaraCopyName", 1);
  m_typeRows.clear();
  m_typeUsable.clear();
  int firstUsable = -1;
  for (size_t i = 0; i < m_typeIds.size(); ++i) {
    const GaraTypeRecord* type = FindGaraType(m_typeIds[i]);
    // A competition being modified may keep a deprecated type. On a new card such types stay in
    // the list with a suffix, because a row number must remain an index into m_typeIds; Confirm is
    // what refuses them.
    const bool usable = m_modify || !IsDeprecatedGaraType(m_typeIds[i]);
    std::string row = type != nullptr ? type->name : "";
    if (!usable) row += kDeprecatedSuffix;
    m_typeRows.push_back(row);
    m_typeUsable.push_back(usable);
    if (usable && firstUsable < 0) firstUsable = static_cast<int>(i);
  }
  m_topChoices = {{4, "4"}, {8, "8"}, {12, "12"}, {kTopAB, "AB"}};
  if (m_typeIndex >= static_cast<int>(m_typeIds.size())) m_typeIndex = 0;
  // A new card opens on the first usable type, or on row 0 if there is none, unless the caller
  // asked to keep its preset.
  if (!m_modify && !m_keepPreset) m_typeIndex = firstUsable < 0 ? 0 : firstUsable;
  // The card opens with the code it was given (a competition's own, or the one an import
  // brings), and a competition being modified with its own name: they follow the type only when
  // the person changes it. A new card takes the type's code, and its name with "Copia nome".
  const std::string ownSigla = m_sigla;
  const std::string ownName = m_name;
  // Must follow the two copies above, because it calls OnTypeChanged, which overwrites the code
  // and possibly the name.
  ApplyLocks();
  m_seedsText = IntToString(static_cast<int>(m_seeds));
  m_feeText = FeeToText(m_fee);
  if (m_formula == kFormulaTopX) {
    FillTopChoices();
    // Row 0 is set first because SelectTopKind leaves the row alone when it doesn't know the kind.
    m_topRow = 0;
    SelectTopKind(m_topKind);
  } else {
    m_topRows = {"-"};
    m_topRow = 0;
  }
  OnTypeChanged();
  if (!ownSigla.empty()) m_sigla = ownSigla;
  if (m_modify && !ownName.empty()) m_name = ownName;
  // -1 says that the Top rows are on show; 0 or more says that they are replaced by "-" and that
  // this row waits to return. The value must match the branch taken above, and OnFormulaChanged
  // relies on it.
  m_savedTopRow = m_formula == kFormulaTopX ? -1 : 0;
  OnFormulaChanged();
}

// The code follows the type each time, while the name has its own conditions in TakeTypeName. With
// no valid type both stay as they are.
void CDettagliGaraRules::OnTypeChanged() {
  const GaraTypeRecord* type = SelectedType();
  if (type == nullptr) return;
  m_sigla = type->sigla;
  TakeTypeName(*type);
}

void CDettagliGaraRules::OnCopyNameClicked() {
  if (const GaraTypeRecord* type = SelectedType()) TakeTypeName(*type);
}

// While the type can be changed, the name follows it only with the copy option on. With a locked
// type, the type's name just fills an empty one.
void CDettagliGaraRules::TakeTypeName(const GaraTypeRecord& type) {
  if (m_typeChangeable) {
    if (m_copyName != 0) m_name = type.name;
  } else if (m_name.empty()) {
    m_name = type.name;
  }
}

void CDettagliGaraRules::SelectType(int row) {
  m_typeIndex = row;
  OnTypeChanged();
}

void CDettagliGaraRules::ApplyLocks() {
  OnTypeChanged();
  // This forced 0 does not reach the saved preference, since Confirm writes it only when the type
  // can be changed.
  if (!m_typeChangeable) m_copyName = 0;
}

void CDettagliGaraRules::FillTopChoices() { m_topRows = SplitString(kTopChoiceText, ";"); }

// Swaps the Top rows for "-" and back without losing the choice. With row 2 (Top 12) selected,
// switching off stores 2 and shows "-" at row 0; switching on refills the rows, selects 2 and
// resets the store to -1. The tests on m_savedTopRow make repeated calls harmless: a second "off"
// would otherwise store the 0 of "-".
void CDettagliGaraRules::EnableTopChoice(bool on) {
  if (on) {
    if (m_savedTopRow >= 0) {
      FillTopChoices();
      m_topRow = m_savedTopRow;
      m_savedTopRow = -1;
    }
  } else if (m_savedTopRow < 0) {
    m_savedTopRow = m_topRow;
    m_topRows = {"-"};
    m_topRow = 0;
  }
  m_topEnabled = on;
}

int CDettagliGaraRules::GetSelectedTopKind() const {
  if (m_topRow < 0 || m_topRow >= static_cast<int>(m_topChoices.size())) return -1;
  return m_topChoices[static_cast<size_t>(m_topRow)].first;
}

// Returns false and keeps the current row when the kind is not listed.
bool CDettagliGaraRules::SelectTopKind(int kind) {
  for (size_t i = 0; i < m_topChoices.size(); ++i) {
    if (m_topChoices[i].first == kind) {
      m_topRow = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

void CDettagliGaraRules::SelectFormula(int formula) {
  m_formula = formula;
  OnFormulaChanged();
}

void CDettagliGaraRules::SelectTopRow(int row) {
  m_topRow = row;
  OnFormulaChanged();
}

// Derives from formula and locks the label of the count, which fields are enabled and, for most
// Top kinds, the count itself. It runs after each change of formula or Top row, and at the end of
// Open.
void CDettagliGaraRules::OnFormulaChanged() {
  const int f = m_formula;
  const bool changeable = m_formatChangeable;
  m_seedsLabel = f == 0 ? kDirectLabel : kSeedsLabel;
  if (f == 0 || f == 2) m_seedsEnabled = changeable;
  if (f == 1) m_seedsEnabled = false;
  if (f == 3) {
    // While "-" is shown, m_topRow is 0 and says nothing about the kind, so the stored row is used
    // if there is one.
    const int row = m_savedTopRow >= 0 ? m_savedTopRow : m_topRow;
    // Row 3 is AB, the one Top kind whose count is typed by the person.
    if (changeable && row == 3) {
      m_seedsEnabled = true;
    } else {
      m_seedsEnabled = false;
      if (changeable) {
        int kind = row >= 0 && row < static_cast<int>(m_topChoices.size())
                       ? m_topChoices[static_cast<size_t>(row)].first
                       : -1;
        // Only the text is set here; m_seeds follows when ExchangeValues parses it.
        m_seedsText = IntToString(CTopXInterface::GetTopXQualifierCount(kind, 1, 0));
      } else {
        m_seedsText = IntToString(static_cast<int>(m_seeds));
        // Marks the row as already stored, so that EnableTopChoice(false) below does not replace
        // the rows with "-". A locked Top therefore still shows its kind, greyed.
        m_savedTopRow = row;
      }
    }
    EnableTopChoice(changeable);
  } else {
    EnableTopChoice(false);
  }
  // The third-place match has a lock of its own, apart from that of the format, and is offered
  // only for formulas 0 and 2.
  m_thirdPlaceEnabled = (f == 0 || f == 2) && m_thirdPlaceChangeable;
  m_groupSizeEnabled = (f == 0 || f == 3) && changeable;
}

void CDettagliGaraRules::ApplyQuickSelection(int typeId) {
  int row = FindTypeIndex(typeId);
  if (row < 0) return;
  SelectType(row);
}

// ---- OK ----

bool CDettagliGaraRules::ExchangeValues() {
  std::string message;
  double fee = 0.0;
  long seeds = 0;
  // The chain stops at the first failure, so the message belongs to that field. Numbers go to
  // locals first, and a refusal leaves m_fee and m_seeds unchanged.
  const bool ok = CheckTextLength(m_name, kMaxNameLength, &message) &&
                  CheckRealText(m_feeText, 0.0, kMaxFee, &fee, &message) &&
                  CheckTextLength(m_sigla, kMaxSiglaLength, &message) &&
                  CheckTextLength(m_date, kMaxDateLength, &message) &&
                  CheckIntText(m_seedsText, 0, kMaxSeeds, &seeds, &message);
  if (!ok) {
    Say(message, MessageKind::Warning);
    return false;
  }
  m_fee = fee;
  m_seeds = static_cast<unsigned>(seeds);
  return true;
}

bool CDettagliGaraRules::CheckNamesAndOptions() const {
  if (HasSpecialChars(m_name.c_str())) {
    Say("Il nome gara contiene caratteri proibiti");
    return false;
  }
  if (HasSpecialChars(m_sigla.c_str())) {
    Say("La sigla della gara contiene caratteri proibiti");
    return false;
  }
  if (SelectedTypeId() < 0) {
    Say("Nessuna gara selezionata");
    return false;
  }
  if (m_topANoGroups != 0 && m_consolation != 0) {
    Say("La selezione del TopAB senza gironi non è compatibile con il tabellone extra richiesto");
    return false;
  }
  // Row 0, groups of 3, is the only size refused for flexible groups.
  if (m_flexibleGroups != 0 && m_groupSizeIndex + 3 == 3) {
    Say("L'opzione gironi flessibili non è consentita con gironi di soli 3 giocatori. Se si "
        "desidera un mix di gironi, un po' da 3 un po' da 4, selezionare 4 giocatori per girone "
        "e poi in fase di creazione del torneo spuntare la proporzione desiderata.");
    return false;
  }
  return true;
}

// Parses first, then applies the firm rules, and only then asks questions, so nobody has to answer
// one about a card that would be refused anyway. False at any point keeps the dialog open.
bool CDettagliGaraRules::Confirm() {
  m_topKind = GetSelectedTopKind();
  if (!ExchangeValues()) return false;
  if (!CheckNamesAndOptions()) return false;
  // Anything other than 1 is refused, so an unreadable date fails just like one out of range.
  if (IsDateWithin(m_date.c_str(), "01/01/2000", "31/12/2399") != 1) {
    Say("Data incontri non valida");
    return false;
  }
  const int typeId = SelectedTypeId();
  if (!m_modify && IsDeprecatedGaraType(typeId)) {
    Say("Questo tipo di gara non può più essere creato.", MessageKind::Warning);
    return false;
  }
  const int groupSize = m_groupSizeIndex + 3;
  const int seeds = static_cast<int>(m_seeds);
  if (m_consolation != 0) {
    if (m_formula != kFormulaCombined) {
      Say("Il tabellone di consolazione puo' essere utilizzato solo con la formula: "
          "gironi+eliminatoria");
      return false;
    }
    if (groupSize <= 2) {
      Say("Il tabellone di consolazione puo' essere utilizzato soltanto con gironi da almeno 3 "
          "giocatori per girone");
      return false;
    }
    // Someone must be left over for the consolation draw: groups of 4 with 2 qualifiers leave 2,
    // while groups of 3 with 3 leave nobody and are refused.
    if (groupSize <= m_qualifiersPerGroup) {
      Say("E' necessario avere almeno un qualificando per giorne nel tabellone di "
          "consolazione.");
      return false;
    }
  }
  // Up to 2 qualifiers pass without further tests. Above that, groups must be larger than the
  // number qualifying: 3 out of 4 is accepted, 4 out of 4 is not. The two comparisons are separate
  // only to give different messages.
  if (m_qualifiersPerGroup > 2) {
    if (m_formula != kFormulaCombined) {
      Say("La modalita' con 3 o piu' qualificati per girone puo' essere utilizzata solo con la "
          "formula: gironi+eliminatoria");
      return false;
    }
    if (groupSize == m_qualifiersPerGroup) {
      Say("Non si possono qualificare tutti i giocatori nei gironi");
      return false;
    }
    if (groupSize < m_qualifiersPerGroup) {
      Say("Ci sono piu' qualifandi nei gironi che giocatori.");
      return false;
    }
  }
  if (m_formula == kFormulaCombined) {
    if (seeds % 2 != 0) {
      Say("Il numero di giocatori da qualificare direttamente al 2' turno deve essere pari.");
      return false;
    }
    CTournamentFactory::CFormatParams params;
    params.Init();
    params.formatCode = 0;
    params.groupSize = groupSize;
    params.preQualifiedCount = seeds;
    params.qualifiersPerGroup = m_qualifiersPerGroup;
    params.consolation = 0;
    // If there is no factory both limits stay -1 and pass the two tests below, so the check is
    // skipped.
    int minimum = -1;
    int maximum = -1;
    if (CTournamentFactory* factory = CTournamentFactory::GetInstance()) {
      minimum = factory->GetMinEntrants(params);
      maximum = factory->GetMaxEntrants(params);
    }
    if (maximum == 0) {
      Say("Numero di teste di serie non accettabile. Eccede il numero max. di giocatori nel "
          "tabellone");
      return false;
    }
    // No field size can satisfy such limits: with a minimum of 20 and a maximum of 16, for
    // instance, the card is refused and both numbers are shown.
    if (maximum < minimum) {
      Say(
          StringFormat("Impossibile accettare questi parametri di gara. Il numero minimo di "
                       "giocatori ammessi (%d) supera il numero massimo (%d) a causa delle %d "
                       "teste di serie",
                       minimum, maximum, seeds));
      return false;
    }
  }
  const GaraTypeRecord* type = FindGaraType(typeId);
  const bool teams = type != nullptr && type->kind == kKindTeams;
  if (teams) {
    if (m_clubPoints != 0) {
      Say("Le gare a squadre non sono valide per assegnare punti alle societa'");
      return false;
    }
    if (m_timedSets != 0) {
      Say("Le gare a squadre non sono compatibili con gli incontri TTX");
      return false;
    }
  }
  if (m_formula == kFormulaTopX) {
    if (m_topKind != 4 && m_topKind != 8 && m_topKind != 12 && m_topKind != kTopAB) {
      Say("Tipologia di gara Top non valida");
      return false;
    }
    // Top 8 and Top 12 have no group-size test here; Top 4 takes groups of 5 or 6, and AB has its
    // own rules below.
    if (m_topKind == 4 && groupSize != 5 && groupSize != 6) {
      Say("Per il Top 4 occorre impostare tassativamente il numero di giocatori per girone a 5 o "
          "6.");
      return false;
    }
    if (m_topKind == kTopAB) {
      // With a group phase the group size counts and must be 3 or 4. Without one the size is not
      // looked at, but the count has to be 0.
      if (m_topANoGroups == 0) {
        if (groupSize != 3 && groupSize != 4) {
          Say("Per il TopAB occorre impostare il numero di giocatori per girone a 3 o a 4.");
          return false;
        }
      } else if (seeds != 0) {
        Say("Non ci possono essere pre-qualificati nel TopA");
        return false;
      }
    }
  }
  // The set must not hold the code of the competition being modified, or keeping that code would
  // be refused.
  if (m_takenSiglas.count(m_sigla) != 0) {
    Say("Esiste gia' una gara definita con questa sigla (e probabilmente con le stesse "
        "caratteristiche).\nSe si desidera inserire comunque questa gara è in ogni caso "
        "necessario cambiare almeno la sigla.\n\nE' bene comunque accertarsi dell'opportunita' "
        "di cio' che si sta cercando di fare.");
    return false;
  }
  // An untouched default time is taken as a sign that nobody thought about it. Here Yes goes back
  // to the card, whereas in the next question it is No that does.
  if (teams && m_matchMinutes == NewGaraMatchMinutes()) {
    std::string question = StringFormat(
        "E' stata impostata una gara a squadre ma il tempo stimato di ogni incontro non e' stato "
        "modificato ed e' rimasto quindi quello di default riferito agli incontri singoli (%d "
        "minuti).\n\nOgni incontro di una gara a squadre prevede almeno 3 sottopartite, pertanto "
        "tale tempo dovrebbe essere convenientemente moltiplicato per 3 o per 4 al fine di tenere "
        "conto della verosimile occupazione del tavolo.\nIl tasto \"Avanzate\" del pannello "
        "sottostante permette di alterare questo tempo.\n\nSi desidera dunque annullare la "
        "conferma per avere la possibilita' di alterare tale parametro ?",
        NewGaraMatchMinutes());
    if (ShowMessage(question, MessageKind::Question, MessageButtons::YesNo) == Answer::Yes) {
      return false;
    }
  }
  if (!m_modify && m_formula == kFormulaKnockOut && seeds == 0) {
    if (ShowMessage("Si e' sicuri che non vi siano teste di serie in questa gara a eliminatoria "
                    "diretta ?",
                    MessageKind::Question, MessageButtons::YesNo) == Answer::No) {
      return false;
    }
  }
  // Comes after the other checks because it may itself change the draw option and the count.
  if (!CheckHierarchicalDraw()) return false;
  if (m_typeChangeable) WriteProfileInt("Settings", "GaraCopyName", m_copyName);
  return true;
}

// Compares the hierarchical draw option with what the type and formula lead one to expect. In each
// question Cancel stops the confirmation, Yes adjusts the values and No goes on with them as they
// are. Formulas other than the combined one and Top are not examined.
bool CDettagliGaraRules::CheckHierarchicalDraw() {
  if (m_formula != kFormulaCombined && m_formula != kFormulaTopX) return true;
  const int t = SelectedTypeId();
  // Both ends count: ids 21 and 35 belong to the range, 20 and 36 do not.
  const bool youth = t >= 21 && t <= 35;
  if (!youth) {
    if (m_hierarchical == 0) return true;
    Answer a = ShowMessage(
        "Per questo tipo di gara/formula non ci si aspetta che sia attiva la spunta: \"Sorteggio "
        "gerarchico\" nel menu': \"Avanzate/Altro\".\n\nSi desidera disattivare questa "
        "impostaziona?",
        MessageKind::Question, MessageButtons::YesNoCancel);
    if (a == Answer::Cancel) return false;
    if (a == Answer::Yes) m_hierarchical = 0;
    return true;
  }
  if (m_hierarchical != 0 && m_seeds == 4) return true;
  if (m_formula != kFormulaTopX || m_topKind == kTopAB || m_hierarchical != 0) {
    if (m_seeds == 4 || (m_formula == kFormulaTopX && m_topKind == 8)) return true;
    Answer a = ShowMessage(
        "Per questo tipo di gara/formula ci si aspetta che 4 giocatori si qualifichino "
        "direttamente al secondo turno e che sia attiva la spunta: \"Sorteggio gerarchico\" nel "
        "menu': \"Avanzate/Altro\".\n\nSi desidera procedere aggiornando queste impostazioni?",
        MessageKind::Question, MessageButtons::YesNoCancel);
    if (a == Answer::Cancel) return false;
    if (a == Answer::Yes) {
      m_hierarchical = 1;
      m_seeds = 4;
      // Number and text change together, so the field shows 4 when the window is refreshed and a
      // later parse gives the same value.
      m_seedsText = "4";
    }
    return true;
  }
  // What remains is a Top other than AB with the option off. Its count is not typed by the person,
  // so only the option is offered for change.
  Answer a = ShowMessage(
      "Per questo tipo di gara/formula ci si aspetta che sia attiva la spunta: \"Sorteggio "
      "gerarchico\" nel menu': \"Avanzate/Altro\".\n\nSi desidera procedere aggiornando queste "
      "impostazioni?",
      MessageKind::Question, MessageButtons::YesNoCancel);
  if (a == Answer::Cancel) return false;
  if (a == Answer::Yes) m_hierarchical = 1;
  return true;
}

bool CDettagliGaraRules::Cancel() const {
  // Without a question set by the caller, the card closes at once; otherwise only Yes closes it.
  if (m_cancelQuestion.empty()) return true;
  return ShowMessage(m_cancelQuestion, MessageKind::Question, MessageButtons::YesNo) == Answer::Yes;
}

// ---- Local options ----

bool CDettagliGaraRules::ShowsTeamPage() const {
  const GaraTypeRecord* type = SelectedType();
  return type != nullptr && type->kind == kKindTeams;
}

// Must list the same fields as SetLocalOptions: one missing on either side would be lost or reset
// when the sheet is confirmed.
CGaraLocalOptions CDettagliGaraRules::LocalOptions() const {
  CGaraLocalOptions o;
  o.matchMinutes = m_matchMinutes;
  o.setsIndex = m_setsIndex;
  o.distributionMode = m_distributionMode;
  o.flexibleGroups = m_flexibleGroups;
  o.teamFormat = m_teamFormat;
  o.ignoreSeedsConsolation = m_ignoreSeedsConsolation;
  o.qualifiersPerGroup = m_qualifiersPerGroup;
  o.ignoreSeedsTopB = m_ignoreSeedsTopB;
  o.topANoGroups = m_topANoGroups;
  o.validForMedals = m_validForMedals;
  o.hierarchicalDraw = m_hierarchical;
  o.timedSets = m_timedSets;
  return o;
}

// Takes the values without checking how they fit the card. A clash, such as 3 qualifiers with
// groups of 3, is found in Confirm.
void CDettagliGaraRules::SetLocalOptions(const CGaraLocalOptions& o) {
  m_matchMinutes = o.matchMinutes;
  m_setsIndex = o.setsIndex;
  m_distributionMode = o.distributionMode;
  m_flexibleGroups = o.flexibleGroups != 0 ? 1 : 0;
  m_teamFormat = o.teamFormat;
  m_ignoreSeedsConsolation = o.ignoreSeedsConsolation;
  m_qualifiersPerGroup = o.qualifiersPerGroup;
  m_ignoreSeedsTopB = o.ignoreSeedsTopB;
  m_topANoGroups = o.topANoGroups;
  m_validForMedals = o.validForMedals;
  m_hierarchical = o.hierarchicalDraw;
  m_timedSets = o.timedSets;
}

}  // namespace qorn
