/*
 * Holds the rules for editing a list of time bands, leaving the dialog itself to a callback. Add
 * and Modify prepare the texts, then EditLoop runs the editor, parses what it holds and offers the
 * band to the list, repeating until it is stored or the user cancels. CFasciaOrariaRules carries
 * the texts between rounds, and its Accept checks their form, while the band and the list decide
 * whether the values are acceptable.
 */
#include "logistics/time_band_editor.h"

#include <algorithm>
#include <utility>

#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "platform/prompter.h"

namespace qorn {

namespace {

// Two digits for each part, so 30600 gives "08:30:00".
std::string Clock(int seconds) {
  return StringFormat("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

}  // namespace

std::string BandDateText(const CFasciaTurno::CFascia& band) {
  int day = 0, month = 0, year = 0;
  // Only the date is wanted; null is passed for the six time parts.
  band.GetParts(&day, &month, &year, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  return StringFormat("%02d/%02d/%04d", day, month, year);
}

std::string BandStartText(const CFasciaTurno::CFascia& band) { return Clock(band.start); }
std::string BandEndText(const CFasciaTurno::CFascia& band) { return Clock(band.end); }

// ---------------------------------------------------------------------------------------------
// CFasciaOrariaRules

void CFasciaOrariaRules::SetTexts(std::string date, std::string start, std::string end) {
  m_date = std::move(date);
  m_start = std::move(start);
  m_end = std::move(end);
}

// Checks the date, then the start, then the end, and reports only the first that fails. Whether
// the three make a valid band is left to EditLoop.
bool CFasciaOrariaRules::Accept(const std::string& date, const std::string& start,
                                const std::string& end) {
  // The texts are cut to their maximum length and stored before the checks, so after a refusal the
  // object holds what was entered.
  m_date = date.substr(0, kDateMaxChars);
  m_start = start.substr(0, kTimeMaxChars);
  m_end = end.substr(0, kTimeMaxChars);
  if (ParseDateParts(m_date, nullptr, nullptr, nullptr) != 1) {
    Say(kBadDateText);
    return false;
  }
  if (ParseTimeParts(m_start, nullptr, nullptr, nullptr) != 1) {
    Say(kBadStartText);
    return false;
  }
  if (ParseTimeParts(m_end, nullptr, nullptr, nullptr) != 1) {
    Say(kBadEndText);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// CFasciaListRules

std::vector<CFasciaListRules::CColumn> CFasciaListRules::Columns() {
  // The order must match the cells built in Rows: date, start, end.
  return {{"Data", 100}, {"Ora inizio.", 80}, {"Ora fine", 80}};
}

// The list of bands stays the caller's and may be null: Rows is then empty and the editing
// commands return false.
CFasciaListRules::CFasciaListRules(CFasciaTurno* bands, std::string defaultDate)
    : m_bands(bands), m_defaultDate(std::move(defaultDate)) {}

std::vector<std::array<std::string, CFasciaListRules::kColumnCount>> CFasciaListRules::Rows()
    const {
  std::vector<std::array<std::string, kColumnCount>> rows;
  if (m_bands == nullptr) return rows;
  for (int i = 0; i < m_bands->GetBandCount(); ++i) {
    const CFasciaTurno::CFascia& band = *m_bands->GetBand(i);
    rows.push_back({BandDateText(band), BandStartText(band), BandEndText(band)});
  }
  return rows;
}

// Returns true once a band is stored and false when the editor is cancelled. The same editor
// object serves every round, so after a refusal the user corrects the last texts instead of
// starting again.
bool CFasciaListRules::EditLoop(CFasciaOrariaRules& editor, const EditorRunner& run,
                                const std::function<int(const CFasciaTurno::CFascia&)>& store) {
  while (run(editor)) {
    int month = 0, day = 0, year = 0, sh = 0, sm = 0, ss = 0, eh = 0, em = 0, es = 0;
    CFasciaTurno::CFascia band;
    // Parsed again here because the runner is not bound to have called Accept. The date parser
    // fills month before day, while SetBand takes day first.
    if (ParseDateParts(editor.GetDateText(), &month, &day, &year) != 1 ||
        ParseTimeParts(editor.GetStartText(), &sh, &sm, &ss) != 1 ||
        ParseTimeParts(editor.GetEndText(), &eh, &em, &es) != 1 ||
        !band.SetBand(day, month, year, sh, sm, ss, eh, em, es)) {
      Say(kRefusedText);
      continue;
    }
    // A negative result from the list means it refused the band, which is reported as an overlap.
    if (store(band) < 0) {
      Say(kOverlapText);
      continue;
    }
    return true;
  }
  return false;
}

bool CFasciaListRules::Add(const EditorRunner& editor) {
  if (m_bands == nullptr) return false;
  std::string date = m_defaultDate;
  if (m_bands->GetBandCount() > 0) {
    // Looks through all the bands for the latest day, so the result does not depend on their
    // order. The date proposed is the day after it: with bands on days 100, 102 and 101, it is day
    // 103.
    int latest = m_bands->GetBand(0)->day;
    for (int i = 1; i < m_bands->GetBandCount(); ++i)
      latest = std::max(latest, m_bands->GetBand(i)->day);
    date = FormatDate(latest + 1, 0);
  }
  CFasciaOrariaRules rules;
  rules.SetTexts(date, kDefaultStart, kDefaultEnd);
  return EditLoop(rules, editor,
                  [this](const CFasciaTurno::CFascia& band) { return m_bands->AddBand(band); });
}

bool CFasciaListRules::Modify(int selected, const EditorRunner& editor) {
  // A null list and a selection without a band both end up as null, so one test covers them.
  const CFasciaTurno::CFascia* band = m_bands != nullptr ? m_bands->GetBand(selected) : nullptr;
  if (band == nullptr) {
    Say(kNoSelectionText);
    return false;
  }
  CFasciaOrariaRules rules;
  rules.SetTexts(BandDateText(*band), BandStartText(*band), BandEndText(*band));
  // The band is replaced at its own position, and only after the loop has a valid one; cancelling
  // leaves the old band as it was.
  return EditLoop(rules, editor, [this, selected](const CFasciaTurno::CFascia& changed) {
    return m_bands->ReplaceBand(selected, changed);
  });
}

bool CFasciaListRules::Remove(int selected) {
  // Checked before the question, so the user is never asked to confirm removing nothing.
  if (m_bands == nullptr || m_bands->GetBand(selected) == nullptr) {
    Say(kNoSelectionText);
    return false;
  }
  if (ShowMessage(kRemoveQuestion, MessageKind::Question, MessageButtons::YesNo) != Answer::Yes) {
    return false;
  }
  return m_bands->RemoveBand(selected);
}

}  // namespace qorn
