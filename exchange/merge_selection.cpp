/*
 * Turns the source competitions into preselected rows, passes them to a chooser and hands the
 * picked pointers back to the merge. Rows only point at the source's competitions, which must
 * outlive the choice.
 */
#include "exchange/merge_selection.h"

#include "document/aux_document.h"
#include "model/gara.h"
#include "model/gare.h"
#include "platform/prompter.h"

namespace qorn {

bool CSelectiveMergeRules::IsProposed(const CGare& destination, const CGara& source) {
  for (const CGara* d : destination.GetAll()) {
    if (d->GetSigla() != source.GetSigla()) continue;
    // Same code but another id means a different competition, so it starts unchecked; SetChecked
    // can still tick it.
    if (d->GetId() != source.GetId()) return false;
    return source.GetTournament() != nullptr &&
           (d->GetTournament() == nullptr || !d->IsConcluded());
  }
  // No destination competition has this code, so even an undrawn one is proposed.
  return true;
}

void CSelectiveMergeRules::SetUp(const CGare& source, const CGare& destination) {
  m_rows.clear();
  for (CGara* g : source.GetAll()) {
    CSelectiveMergeRow row;
    row.gara = g;
    row.sigla = g->GetSigla();
    row.name = g->GetName();
    row.status = g->GetStatusText();
    row.checked = IsProposed(destination, *g);
    m_rows.push_back(std::move(row));
  }
}

void CSelectiveMergeRules::SetChecked(size_t row, bool checked) {
  // An index past the last row is ignored.
  if (row < m_rows.size()) m_rows[row].checked = checked;
}

bool CSelectiveMergeRules::Confirm(std::vector<CGara*>& chosen) const {
  chosen.clear();
  for (const CSelectiveMergeRow& row : m_rows) {
    if (row.checked) chosen.push_back(row.gara);
  }
  if (chosen.empty()) {
    ShowMessage("Nessuna gara selezionata");
    return false;
  }
  return true;
}

bool CInteractiveMergeEngine::SelectCompetitions(const CGare& sourceGare,
                                                 std::vector<CGara*>& chosen) {
  if (!m_chooser || GetDestination() == nullptr) return false;
  CSelectiveMergeRules rules;
  rules.SetUp(sourceGare, GetDestination()->Meeting().Gare());
  // A separate list keeps the caller's chosen untouched when the chooser returns false.
  std::vector<CGara*> picked;
  if (!m_chooser(rules, picked)) return false;
  chosen = std::move(picked);
  return true;
}

}  // namespace qorn
