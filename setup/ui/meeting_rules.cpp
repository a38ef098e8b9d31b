/*
 * Holds the meeting sheet's logic apart from its windows: the general texts, the competition list
 * with its create, modify and delete actions, and the final step that puts the sheet into the
 * document. The actions work directly on the meeting's CGare and reach the competition dialog
 * through a runner passed in by the caller. Deletions and third-place switches are remembered in
 * flags, which ApplyMeetingSheet later turns into the update hint for the views.
 */
#include "setup/ui/meeting_rules.h"

#include <memory>

#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gare.h"
#include "platform/prompter.h"
#include "setup/ui/competition_rules.h"

namespace qorn {

// Mirrors StoreTo field by field; a new field has to be added to both and to the two transfer
// methods of the page, or it is lost on the way.
void CManGeneralValues::LoadFrom(const CManifestazione& meeting) {
  organiser = meeting.GetOrganiser();
  name = meeting.GetName();
  place = meeting.GetPlace();
  date = meeting.GetDate();
  code = meeting.GetCode();
  notes = meeting.GetNotes();
}

void CManGeneralValues::StoreTo(CManifestazione& meeting) const {
  meeting.SetOrganiser(organiser);
  meeting.SetName(name);
  meeting.SetPlace(place);
  meeting.SetDate(date);
  meeting.SetCode(code);
  meeting.SetNotes(notes);
}

const std::vector<std::string>& CGaraDefRules::ColumnTitles() {
  static const std::vector<std::string> titles = {"ID", "Nome", "Data", "Stato"};
  return titles;
}

CGaraDefRules::Row CGaraDefRules::RowOf(int index) const {
  Row row;
  CGara* gara = GaraAt(index);
  if (gara == nullptr) return row;
  row.gara = gara;
  row.status = gara->GetStatus();
  // The first cell is the position counted from 1, not the competition's stored id: index 0 shows
  // "1".
  row.cells = {StringFormat("%d", index + 1), gara->GetName(), gara->GetDateText(),
               gara->GetStatusText()};
  return row;
}

std::vector<CGaraDefRules::Row> CGaraDefRules::Rows() const {
  std::vector<Row> rows;
  if (m_gare == nullptr) return rows;
  rows.reserve(static_cast<size_t>(m_gare->Count()));
  for (int i = 0; i < m_gare->Count(); ++i) rows.push_back(RowOf(i));
  return rows;
}

// The result is 0xRRGGBB: 1 and 2 are green, 3 is blue, 4 is red, and other values fall back to
// black.
uint32_t CGaraDefRules::StatusColour(int status) {
  switch (status) {
    case 1:
    case 2:
      return 0x00D000;
    case 3:
      return 0x0000FF;
    case 4:
      return 0xFF0000;
    default:
      return 0x000000;
  }
}

CGara* CGaraDefRules::GaraAt(int row) const {
  return m_gare == nullptr ? nullptr : m_gare->GetAt(row);
}

// Nothing is added to the meeting until the dialog has been accepted; a full list, a cancelled
// dialog and a failed Add return false.
bool CGaraDefRules::NewGara(const CompetitionDialogRunner& run) {
  if (m_gare == nullptr) return false;
  if (m_gare->Count() >= kMaxGare) {
    ShowMessage(
        StringFormat("Impossibile aggiungere una nuova gara.\nE' stato raggiunto il "
                     "numero massimo di %d",
                     kMaxGare));
    return false;
  }
  CDettagliGaraRules dialog;
  for (const CGara* gara : m_gare->GetAll()) dialog.AddTakenSigla(gara->GetSigla());
  // The id is fetched once, so the number in the suggested name and the id set after the dialog
  // are the same.
  const int32_t id = m_gare->NextGaraId();
  dialog.SetName(StringFormat("Nuova gara #%d", id));
  int month = 0;
  int day = 0;
  int year = 0;
  JulianDayToDate(Today(), &month, &day, &year);
  // The day is padded with a blank and the month with a zero: 5 March 2024 becomes " 5/03/2024".
  dialog.SetDate(StringFormat("%2d/%02d/%4d", day, month, year));
  // The type that follows the last competition's type is preset; the dialog opens on the first
  // type that may still be created all the same (the keep-preset flag stays clear).
  if (m_gare->Count() > 0) {
    int row = dialog.FindTypeIndex(m_gare->GetAt(m_gare->Count() - 1)->GetTypeId());
    // With the last competition's type at row 3, row 4 is preset; a type that is not found gives a
    // negative row and no preset.
    if (row >= 0) dialog.SetTypeIndex(row + 1);
  }
  if (!run(dialog)) return false;
  auto gara = std::make_unique<CGara>();
  dialog.StoreToGara(*gara);
  gara->SetId(id);
  // Add takes over the object, so gara must not be used after this call.
  if (!m_gare->Add(std::move(gara))) {
    ShowMessage("Il processo di creazione e' fallito!");
    return false;
  }
  return true;
}

bool CGaraDefRules::ModifyGara(int row, const CompetitionDialogRunner& run) {
  CGara* gara = GaraAt(row);
  if (gara == nullptr) {
    ShowMessage(kNothingSelected);
    return false;
  }
  CDettagliGaraRules dialog;
  dialog.SetModifyMode(true);
  for (const CGara* other : m_gare->GetAll()) {
    // The competition's own code is left out, otherwise keeping it unchanged would count as a
    // duplicate.
    if (other != gara) dialog.AddTakenSigla(other->GetSigla());
  }
  // The type can change only while nobody is entered and the format only while there is no draw.
  dialog.SetTypeChangeable(gara->CountEntries() == 0);
  dialog.SetFormatChangeable(gara->HasNoDraw());
  dialog.SetThirdPlaceChangeable(gara->CanChangeThirdPlaceMatch());
  dialog.LoadFromGara(*gara);
  // Read before StoreToGara, so that the old choice can be compared with the new one and put back
  // if the draw cannot follow.
  const int32_t thirdPlace = gara->GetThirdPlaceMatch();
  if (!run(dialog)) return false;
  dialog.StoreToGara(*gara);
  // The call with true supplies the number for the question; the call with false is made only
  // after Yes.
  const int n = gara->UpdateEntryFees(true);
  if (n > 0 && ShowMessage(StringFormat("Aggiornare il costo di iscrizione per n.%d giocatori gia' "
                                        "iscritti?",
                                        n),
                           MessageKind::Question, MessageButtons::YesNo) == Answer::Yes) {
    gara->UpdateEntryFees(false);
  }
  const int32_t wanted = gara->GetThirdPlaceMatch();
  if (wanted != thirdPlace) {
    const int result = gara->ChangeThirdPlaceMatch(wanted);
    // 1 switched, 2 nothing to do; anything else leaves the draw as it was, so the competition
    // keeps the choice its draw matches.
    if (result != 1 && result != 2 && gara->GetFormulaCode() != kFormulaTopX) {
      gara->SetThirdPlaceMatch(thirdPlace);
      ShowMessage(kInternalError);
    }
    m_thirdPlaceSwitched = true;
  }
  // True even after the error above, because the other values are stored and the row has to be
  // redrawn.
  return true;
}

bool CGaraDefRules::DeleteGara(int row) {
  CGara* gara = GaraAt(row);
  if (gara == nullptr) {
    ShowMessage(kNothingSelected);
    return false;
  }
  if (!gara->HasNoDraw()) {
    ShowMessage("Prima di eliminare questa gara è necessario eliminare il tabellone associato");
    return false;
  }
  // The longer question warns that the entries are lost with the competition; it is used as soon
  // as there is one entry.
  const std::string question =
      gara->CountEntries() == 0
          ? StringFormat("Eliminare la gara %s ?", gara->GetName().c_str())
          : StringFormat("Eliminare la gara %s (tutte le iscrizioni relative andranno perdute) ?",
                         gara->GetName().c_str());
  if (ShowMessage(question, MessageKind::Question, MessageButtons::YesNo) != Answer::Yes) {
    return false;
  }
  if (m_gare->Remove(gara) < 1) {
    ShowMessage(kInternalError, MessageKind::Error);
    return false;
  }
  m_deleted = true;
  return true;
}

// Returns 0 when the links are in order, 1 when they had to be rebuilt, and -1 when they are still
// broken after that. In the last two cases the meeting is left with automatic dependencies
// switched on.
int RelinkMeetingDependencies(CManifestazione& meeting) {
  CGare& gare = meeting.Gare();
  if (gare.RelinkDependencies() <= 0) return 0;
  // A link that names no competition of the meeting: the links are made again from the types.
  meeting.SetAutoDependencies(true);
  // The old lists are emptied first, so that the unresolvable link is gone before new ones are
  // computed.
  gare.ResetDependencyLists();
  gare.ComputeAutoDependencies();
  if (gare.RelinkDependencies() <= 0) {
    ShowMessage(kDependenciesRebuiltText);
    return 1;
  }
  ShowMessage(kDependenciesBrokenText, MessageKind::Error);
  return -1;
}

int ApplyMeetingSheet(CQornDoc& doc, const CManGeneralValues& general, bool autoDependencies,
                      const CGaraDefRules& competitions) {
  doc.SetModifiedFlag(true);
  CManifestazione& meeting = doc.Meeting();
  general.StoreTo(meeting);
  meeting.SetAutoDependencies(autoDependencies);
  // The automatic links are computed before the check, so that RelinkMeetingDependencies tests the
  // current ones.
  if (autoDependencies) meeting.Gare().ComputeAutoDependencies();
  RelinkMeetingDependencies(meeting);
  // The base hint is 2, or 3 after a deletion; a third-place switch adds 0x80, so both together
  // give 0x83.
  int hint = competitions.Deleted() ? 3 : 2;
  if (competitions.ThirdPlaceSwitched()) hint |= 0x80;
  // A document without a shell has no views to update; the hint is returned all the same.
  if (CDocumentShell* shell = doc.GetShell()) shell->UpdateAllViews(hint);
  return hint;
}

}  // namespace qorn
