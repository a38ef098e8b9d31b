/*
 * Runs two dialogs of a meeting: the page that ties competitions to their prerequisites, and the
 * one that enters the best of a finished or running competition into a dependent one. On the page,
 * a change of mode or of the combo ends in FillList, which rebuilds the rows from the shown
 * competition. For the entries, RunAutoEnterWinners gathers targets and ranking into a
 * CIscAutoRules, has PrepareKeys compute the sort keys, hands it to the runner, then reads back
 * target, selection and fee. The candidates must all be added before PrepareKeys, and the keys
 * must exist before FillList sorts by them.
 */
#include "setup/ui/dependency_rules.h"

#include <algorithm>

#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "engines/elim_base.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/member.h"
#include "model/model_state.h"
#include "model/tournament.h"
#include "platform/prompter.h"

namespace qorn {

// ---- Dependencies page ----

CDependencesRules::CDependencesRules(CGare* gare, bool automatic,
                                     std::function<void()> cancelToClose)
    : m_gare(gare), m_automatic(automatic), m_cancelToClose(std::move(cancelToClose)) {}

// AutomaticRule comes first because it fills the combo and settles m_comboRow. With no
// competitions the row is -1 and SelectCombo returns at once.
void CDependencesRules::Open() {
  AutomaticRule();
  SelectCombo(m_comboRow);
}

void CDependencesRules::OnSetActive() {
  AutomaticRule();
  const bool any = !m_comboRows.empty();
  // Set after AutomaticRule, which enables the list from the mode alone: with no competitions the
  // list has to be disabled again even in manual mode.
  m_boxEnabled = any;
  m_comboEnabled = any;
  if (!any) m_listEnabled = false;
}

void CDependencesRules::SetAutomatic(bool on) {
  if (m_cancelToClose) m_cancelToClose();
  m_automatic = on;
  AutomaticRule();
}

void CDependencesRules::AutomaticRule() {
  m_listEnabled = !m_automatic;
  // In automatic mode the dependencies are recomputed before the refill, because FillList reads
  // its ticks from them.
  if (m_automatic && m_gare != nullptr) m_gare->ComputeAutoDependencies();
  FillCombo();
}

// Rebuilds the combo and keeps the selection by competition, not by row number, so it follows
// m_shown when rows move. If m_shown is no longer in the list, the first row takes over; an empty
// list gives row -1 and a null m_shown. The old m_shown is only compared, not dereferenced, before
// it is replaced.
void CDependencesRules::FillCombo() {
  m_comboRows.clear();
  m_comboGare.clear();
  int shownRow = -1;
  if (m_gare != nullptr) {
    for (CGara* gara : m_gare->GetAll()) {
      if (gara == m_shown) shownRow = static_cast<int>(m_comboGare.size());
      m_comboRows.push_back(gara->GetName());
      m_comboGare.push_back(gara);
    }
  }
  if (shownRow < 0) shownRow = m_comboGare.empty() ? -1 : 0;
  m_comboRow = shownRow;
  m_shown = shownRow < 0 ? nullptr : m_comboGare[static_cast<size_t>(shownRow)];
  FillList();
}

void CDependencesRules::SelectCombo(int row) {
  if (row < 0 || row >= static_cast<int>(m_comboGare.size())) return;
  m_comboRow = row;
  m_shown = m_comboGare[static_cast<size_t>(row)];
  FillList();
}

// Offers as prerequisites the other competitions of the same kind as the shown one, ticked where
// the dependency already exists. A shown competition without a type leaves the list empty.
void CDependencesRules::FillList() {
  m_listRows.clear();
  if (m_shown == nullptr || m_gare == nullptr) return;
  if (m_shown->GetType() == nullptr) return;
  const int kind = m_shown->GetKind();
  for (CGara* gara : m_gare->GetAll()) {
    if (gara == m_shown || gara->GetKind() != kind) continue;
    m_listRows.push_back(
        {gara->GetName(), gara->GetDateText(), gara, m_shown->IsPrerequisite(gara)});
  }
}

bool CDependencesRules::SetChecked(int row, bool checked) {
  if (m_shown == nullptr || row < 0 || row >= static_cast<int>(m_listRows.size())) return false;
  ListRow& r = m_listRows[static_cast<size_t>(row)];
  // Asking for the state the row already has succeeds without touching the model or calling
  // m_cancelToClose, even while the list is disabled.
  if (r.checked == checked) return true;
  // While the dependencies are computed from the types the list only shows them: a tick that
  // reaches it changes nothing (the computation at OK would drop it without a word).
  if (!m_listEnabled) return false;
  if (!checked) {
    m_shown->RemoveDependency(r.gara);
    r.checked = false;
    if (m_cancelToClose) m_cancelToClose();
    return true;
  }
  // A result of 0 means the dependency was refused, reported as circular. The row then stays
  // unticked, so it agrees with the model.
  if (m_shown->AddDependency(r.gara) != 0) {
    r.checked = true;
    if (m_cancelToClose) m_cancelToClose();
    return true;
  }
  r.checked = false;
  ShowMessage(kCircular);
  return false;
}

// ---- Automatic entry dialog ----

namespace {
// Shared by all instances in the process, so an order chosen in one dialog is still in force when
// the next one sorts.
int g_autoEntryOrder = 1;
}  // namespace

int AutoEntryOrder() { return g_autoEntryOrder; }
void SetAutoEntryOrder(int order) {
  if (order >= 0 && order <= 2) g_autoEntryOrder = order;
}

// Returns the number of candidates after the addition. A candidate placed 3 sets m_singleThird,
// but ComputeFlags overwrites that with the tournament's setting when it runs later and finds a
// tournament. Additions can move the vector's elements, so rows that FillList built earlier must
// not be used afterwards.
int CIscAutoRules::AddCandidate(int placing, CMember* member) {
  Candidate c;
  c.placing = placing;
  c.member = member;
  m_candidates.push_back(c);
  if (placing == 3) m_singleThird = true;
  return static_cast<int>(m_candidates.size());
}

// Runs its body once; later calls return at once. Without a tournament the flags keep the values
// they had.
void CIscAutoRules::ComputeFlags() {
  if (m_flagsKnown) return;
  m_flagsKnown = true;
  CTournament* t = m_source != nullptr ? m_source->GetTournament() : nullptr;
  if (t == nullptr) return;
  m_knockout = t->HasKnockoutPhase() && t->GetFormatCode() != kFormulaTopX;
  m_singleThird = t->IsThirdPlaceMatchEnabled() != 0;
}

// Tells whether several candidates share a placing. Places 1 and 2 are single; 3 is shared unless
// there is a third place match, and 5 and beyond always are.
bool CIscAutoRules::IsShared(int placing) const {
  return (placing > 2 && !m_singleThird) || placing > 4;
}

// Computes the keys that FillList sorts ascending. It must run while the candidates are still in
// the order they were added, since the draw key is the index in the vector; after a sort it would
// record the sorted order instead.
void CIscAutoRules::PrepareKeys() {
  // The flags come first: the draw-order keys of shared placings depend on them.
  ComputeFlags();
  for (size_t i = 0; i < m_candidates.size(); ++i) {
    Candidate& c = m_candidates[i];
    c.drawKey = 0;
    int points = 0;
    if (c.member != nullptr) {
      points =
          RegionalRankingActive() ? c.member->GetRegionalPoints() : c.member->GetNationalPoints();
    }
    // Negated so that an ascending sort puts the highest points first; FillList negates it again
    // for display.
    c.pointsKey = -points;
    if (m_knockout && IsShared(c.placing)) c.drawKey = static_cast<int>(i);
  }
}

void CIscAutoRules::Open() {
  ComputeFlags();
  m_limits =
      GetQualifyingPlaceOptions(m_knockout, static_cast<int>(m_candidates.size()), m_singleThird);
  if (m_topSource) {
    // LimitRows adds the manual row after the last limit, so the index m_limits.size() selects it.
    m_orderComboRow = 1;
    m_limitRow = static_cast<int>(m_limits.size());
  } else {
    // Preselects the first limit that reaches 16 for singles or 8 for other kinds. With limits 4,
    // 8, 16 and 32, singles start on row 2 and the others on row 1. If none is large enough the
    // last limit stays; with no limits at all, row 0 is the manual row.
    const int wanted = m_source != nullptr && m_source->GetKind() == kKindSingles ? 16 : 8;
    m_limitRow = static_cast<int>(m_limits.size()) - 1;
    for (size_t i = 0; i < m_limits.size(); ++i) {
      if (m_limits[i] >= wanted) {
        m_limitRow = static_cast<int>(i);
        break;
      }
    }
    if (m_limitRow < 0) m_limitRow = 0;
    m_orderComboRow = 2;
  }
  FillList();
}

std::vector<std::string> CIscAutoRules::OrderRows() {
  return {"Ordina giocatori per posizione del tabellone",
          "Ordina giocatori per punti a parità di posizione",
          "Ordina giocatori in modo casuale a parità di posizione"};
}

std::vector<std::string> CIscAutoRules::LimitRows() const {
  std::vector<std::string> rows;
  for (int limit : m_limits) {
    rows.push_back(limit == 1 ? std::string("solo il vincitore")
                              : StringFormat("fino al %d^ class.", limit));
  }
  rows.push_back(kManualRow);
  return rows;
}

std::vector<std::string> CIscAutoRules::TargetRows() const {
  std::vector<std::string> rows;
  for (const CGara* gara : m_targets) rows.push_back(gara->GetFullName());
  return rows;
}

std::string CIscAutoRules::NameColumnTitle() const {
  return m_source != nullptr && m_source->GetKind() == kKindSingles ? "Giocatore" : "Team";
}

// Sorts the candidates themselves and then rebuilds the rows, which point into m_candidates. The
// sort moves the elements, so the old rows cannot be kept.
void CIscAutoRules::FillList() {
  const int order = g_autoEntryOrder;
  std::stable_sort(m_candidates.begin(), m_candidates.end(),
                   [order](const Candidate& a, const Candidate& b) {
                     if (a.placing != b.placing) return a.placing < b.placing;
                     // Within a placing, candidates without a member go last. This also keeps null
                     // members away from the GetUniqueId call below.
                     if (a.member == nullptr || b.member == nullptr) {
                       return a.member != nullptr && b.member == nullptr;
                     }
                     switch (order) {
                       case 0:
                         return a.drawKey < b.drawKey;
                       case 1:
                         return a.pointsKey < b.pointsKey;
                       default:
                         return a.member->GetUniqueId() < b.member->GetUniqueId();
                     }
                   });
  m_rows.clear();
  const bool manual = ManualMode();
  const int limit = manual || m_limitRow < 0 ? 0 : m_limits[static_cast<size_t>(m_limitRow)];
  for (Candidate& c : m_candidates) {
    ListRow row;
    row.candidate = &c;
    // A shared placing is shown as a range whose end is 2 * placing - 2: 3 gives "3-4", 5 gives
    // "5-8", 9 gives "9-16".
    row.position = m_knockout && IsShared(c.placing)
                       ? StringFormat("%d-%d", c.placing, 2 * c.placing - 2)
                       : StringFormat("%d", c.placing);
    row.name = c.member != nullptr ? c.member->GetFullDisplayName() : std::string();
    row.points = StringFormat("%d", -c.pointsKey);
    // The limit is compared with the placing, not with the row number, so those who share a
    // placing go in or stay out together.
    row.entered = manual ? c.selectedByHand : c.placing <= limit;
    m_rows.push_back(row);
  }
}

void CIscAutoRules::SetLimitRow(int row) {
  m_limitRow = row;
  FillList();
}

void CIscAutoRules::SetOrderRow(int row) {
  m_orderComboRow = row;
  SetAutoEntryOrder(row);
  FillList();
}

void CIscAutoRules::SetTargetRow(int row) { m_targetRow = row; }

void CIscAutoRules::SetManualCheck(int listRow, bool on) {
  if (listRow < 0 || listRow >= static_cast<int>(m_rows.size())) return;
  ListRow& row = m_rows[static_cast<size_t>(listRow)];
  // The tick is stored on the candidate even outside manual mode; it then shows once FillList runs
  // with the manual row selected.
  row.candidate->selectedByHand = on;
  if (ManualMode()) row.entered = on;
}

// Shows how many would be entered and the total the target would then have. With limit 8, 6
// candidates and 20 entries already in the target, the count is cut to 6 and the label reads
// "6/26".
std::string CIscAutoRules::CountLabel() const {
  const CGara* target = GetTarget();
  if (target == nullptr) return "<error>";
  int n = 0;
  if (ManualMode()) {
    for (const Candidate& c : m_candidates) n += c.selectedByHand ? 1 : 0;
  } else if (m_limitRow >= 0) {
    n = m_limits[static_cast<size_t>(m_limitRow)];
  }
  n = std::min(n, static_cast<int>(m_candidates.size()));
  return StringFormat("%d/%d", n, n + target->CountEntries());
}

CGara* CIscAutoRules::GetTarget() const {
  if (m_targetRow < 0 || m_targetRow >= static_cast<int>(m_targets.size())) return nullptr;
  return m_targets[static_cast<size_t>(m_targetRow)];
}

// Applies the same test as the ticks in FillList but skips candidates without a member. The result
// follows the order of the last sort, which is also the order in which RunAutoEnterWinners enters
// them.
std::vector<CMember*> CIscAutoRules::GetSelected() const {
  std::vector<CMember*> out;
  const bool manual = ManualMode();
  const int limit = manual || m_limitRow < 0 ? 0 : m_limits[static_cast<size_t>(m_limitRow)];
  for (const Candidate& c : m_candidates) {
    if (c.member == nullptr) continue;
    if (manual ? c.selectedByHand : c.placing <= limit) out.push_back(c.member);
  }
  return out;
}

double CIscAutoRules::GetEntryFee() const {
  const CGara* target = GetTarget();
  if (m_noFee || target == nullptr) return 0.0;
  return target->GetDefaultFee();
}

// ---- The command ----

bool CanAutoEnterWinners(const CQornDoc& doc) {
  const CGara* gara = doc.GetSelectedGara();
  return gara != nullptr && gara->IsOpeningRoundDecided();
}

// Returns the number of members entered; every early exit returns 0. The checks run before any
// candidate is gathered, so a refusal leaves the document unchanged.
int RunAutoEnterWinners(CQornDoc& doc, const AutoEntryDialogRunner& run) {
  if (!CanAutoEnterWinners(doc)) return 0;
  CGara* source = doc.GetSelectedGara();
  const GaraTypeRecord* type = source->GetType();
  if (type == nullptr) return 0;
  CIscAutoRules dialog;
  dialog.SetSource(source);
  const std::string sigla = CStringEx(type->sigla).ToUpper();
  if (sigla == "SMTQK" || sigla == "SFT80") {
    dialog.SetTopQualifierSource(true);
  }
  if (source->GetDependents().empty()) {
    ShowMessage(
        "Non vi e' nessuna gara che dipende da questa, pertanto non e' possibile "
        "iscrivere i primi classificati in modo automatico. Verificare eventualmente le "
        "dipendenze attraverso il tasto \"Manifestazione\".");
    return 0;
  }
  int offered = 0;
  for (const CGaraLink& link : source->GetDependents()) {
    // Only dependents still in phase 0 can be targets. They are counted apart so that having no
    // dependents and having only started ones give different messages.
    if (link.gara != nullptr && link.gara->GetCurrentPhase() == 0) {
      dialog.AddTarget(link.gara);
      ++offered;
    }
  }
  if (offered == 0) {
    ShowMessage(
        "Sebbene vi siano una o piu' gare dipendenti da questa a cui i primi classificati "
        "potrebbero iscriversi, tali gare sono gia' iniziate e pertanto non e' possibile "
        "effettuare alcuna iscrizione, ne' manualmente ne' in modo automatico (come si sta "
        "provando a fare ora).");
    return 0;
  }
  if (!source->IsConcluded()) {
    if (ShowMessage("Questa gara non e' ancora terminata. Benche' il programma consenta "
                    "ugualmente di effettuare le iscrizioni dei migliori alla gara successiva, si "
                    "rammenta che la prassi dovrebbe essere quella di attendere che la gara "
                    "corrente termini, in modo da avere la classifica completa.\nSi desidera "
                    "comunque procedere utilizzando la classifica attuale ?",
                    MessageKind::Question, MessageButtons::YesNo) != Answer::Yes) {
      return 0;
    }
    ShowMessage(
        "Le posizioni dei giocatori visualizzate sono quelle gia' raggiunte. Ad esempio se "
        "manca la finale, entrambi i giocatori che la devono ancora disputare verranno "
        "classificati come secondi",
        MessageKind::Information);
  }
  CPlacementList ranking;
  if (source->GetFinalRanking(ranking) < 0) {
    ShowMessage("Al momento non e' possibile effettuare le iscrizioni");
    return 0;
  }
  for (const CPlacement& p : ranking) dialog.AddCandidate(p.place, p.member);
  dialog.PrepareKeys();
  if (!run(dialog)) return 0;
  doc.SetModifiedFlag(true);
  CGara* target = dialog.GetTarget();
  if (target == nullptr) {
    ShowMessage("Errore interno!");
    return 0;
  }
  const std::vector<CMember*> chosen = dialog.GetSelected();
  const double fee = dialog.GetEntryFee();
  if (chosen.empty()) {
    ShowMessage("Non vi e' alcun giocatore che soddisfa i criteri di selezione scelti.");
    return 0;
  }
  int errors = 0;
  int entered = 0;
  for (CMember* member : chosen) {
    // A result of 0 or less is a failed entry. The loop goes on with the remaining members, and
    // those already entered stay in, so the return value can be positive even when errors were
    // reported.
    if (target->AddEntry(member, fee) <= 0) {
      ShowMessage("Iscrizione fallita per: " + member->GetFullDisplayName());
      ++errors;
    } else {
      ++entered;
    }
  }
  if (errors > 0) {
    ShowMessage(StringFormat("Incontrati %d errori durante il processo di iscrizione", errors));
  } else {
    ShowMessage("Iscrizioni effettuate con successo", MessageKind::Information);
  }
  return entered;
}

}  // namespace qorn
