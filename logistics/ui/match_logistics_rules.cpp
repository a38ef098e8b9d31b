/*
 * Holds the checks, conversions and texts behind the single-match editor and the plan preview. A
 * match is loaded into plain fields, the typed texts are checked and taken together, and a
 * separate store step writes them to a match. The preview keeps its own match copies and runs that
 * same load, edit and store cycle on one of them. Days and starts use -1 for "not set", and
 * durations are minutes here but seconds in the match.
 */
#include "logistics/ui/match_logistics_rules.h"

#include <cstdint>
#include <optional>

#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "platform/prompter.h"
#include "ui/validators.h"

namespace qorn {

namespace {

// The first five characters of a text ("dd/mm" of a date, "hh:mm" of a time).
std::string Head5(const std::string& text) { return text.substr(0, 5); }

std::string DayMonthText(int day) { return Head5(FormatDate(day, 0)); }
// A start of 0 is midnight and is shown as a time; only negative values count as missing.
std::string HoursMinutesText(int start) {
  return start >= 0 ? Head5(FormatSeconds(start)) : CPreviwOrariRules::kNotAvailableText;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// CLogisticaIncontroRules

int CLogisticaIncontroRules::LoadFromMatch(const CTMatch* match, const CTMatch* previous) {
  if (match == nullptr) return 0;
  for (int side = 0; side < 2; ++side) {
    m_participants[side].clear();
    match->GetParticipantName(side, m_participants[side]);
  }
  // Bit 1 of the flags marks an assigned table. Only table, day and start can come from previous;
  // the names, number and duration below are read from match itself.
  const CTMatch* source = match;
  if (previous != nullptr && (match->GetLogisticsFlags() & 1) == 0 &&
      (previous->GetLogisticsFlags() & 1) != 0) {
    source = previous;
  }
  m_table = source->GetTable();
  m_day = source->GetDay();
  m_start = source->GetStartSecond();
  m_number = match->GetNumber();
  // Whole minutes only: 1830 seconds load as 30 and are stored again as 1800.
  m_duration = match->GetDuration() / 60;
  return 1;
}

int CLogisticaIncontroRules::StoreToMatch(CTMatch* match) const {
  if (match == nullptr) return 0;
  if (!m_validate) {
    match->ResetLogistics();
    return 1;
  }
  // With "seq" accepted, the start and day written here are both -1.
  match->SetTable(m_table);
  match->SetStartSecond(m_start);
  match->SetDay(m_day);
  match->SetDuration(m_duration * 60);
  return 1;
}

std::string CLogisticaIncontroRules::GetCaption() const {
  return StringFormat(kCaptionFormat, m_number);
}

std::string CLogisticaIncontroRules::InitialDateText() const {
  // Accept compares with this same constant, so an untouched "seq" comes back as no day and no
  // start.
  return m_day < 0 ? kSequenceText : FormatDate(m_day, 0);
}

std::string CLogisticaIncontroRules::InitialTimeText() const {
  return m_start >= 0 ? FormatSeconds(m_start) : std::string();
}

std::string CLogisticaIncontroRules::InitialTableText() const {
  return StringFormat("%d", m_table);
}

std::string CLogisticaIncontroRules::InitialDurationText() const {
  return StringFormat("%d", m_duration);
}

bool CLogisticaIncontroRules::Accept(bool validate, const std::string& tableText,
                                     const std::string& dateText, const std::string& timeText,
                                     const std::string& durationText) {
  // The loaded table, day, start and duration stay in the fields; only the flag tells StoreToMatch
  // to reset the match.
  if (!validate) {
    m_validate = false;
    return true;
  }
  // The fields' own checks.
  long duration = 0;
  std::string message;
  if (!CheckIntText(durationText, 0, kMaxDuration, &duration, &message)) {
    ShowMessage(message, MessageKind::Warning, MessageButtons::Ok);
    return false;
  }
  // 0 passes and means no table; 1024 is the highest number taken, and 1025 is refused.
  const std::optional<long> table = ParseIntText(tableText);
  if (!table || *table < 0 || *table > kMaxTable) {
    Say(StringFormat(kTableFormat, kMaxTable));
    return false;
  }
  int day = -1;
  int start = -1;
  // The comparison is exact. For "seq" the time text is not looked at, and day and start stay -1.
  if (dateText != kSequenceText) {
    if (IsDateWithin(dateText.c_str(), kFirstDate, kLastDate) == 0) {
      Say(kBadDateText);
      return false;
    }
    day = ParseDate(dateText.c_str());
    if (day == 0) {
      Say(kDateRefusedText);
      return false;
    }
    start = ParseTimeSeconds(timeText);
    if (start < 0) {
      Say(kBadTimeText);
      return false;
    }
  }
  // Fields are written only after every check has passed, so a refusal cannot leave a mix of old
  // and new values. The limits above also make the casts to int lossless.
  m_validate = true;
  m_table = static_cast<int>(*table);
  m_duration = static_cast<int>(duration);
  m_day = day;
  m_start = start;
  return true;
}

// ---------------------------------------------------------------------------------------------
// CPreviwOrariRules

int CPreviwOrariRules::AddPlanned(int key, const CTMatch& match) {
  // Appending to a deque does not move its elements, so pointers from GetPlanned stay valid while
  // more matches are added.
  m_planned.push_back(CPlannedMatch{key, match});
  return GetCount();
}

const CPlannedMatch* CPreviwOrariRules::GetPlanned(int row) const {
  if (row < 0 || row >= GetCount()) return nullptr;
  return &m_planned[static_cast<size_t>(row)];
}

std::vector<CLogisticsColumn> CPreviwOrariRules::Columns() {
  using A = CLogisticsColumn::Align;
  // The order must match the Column enum and the order in which RowTexts pushes its texts.
  return {{"#", 40, A::Left},    {"Tav.", 40, A::Right},        {"Data", 75, A::Right},
          {"Ora", 75, A::Right}, {"Giocatore 1", 130, A::Left}, {"Giocatore 2", 130, A::Left}};
}

std::vector<std::string> CPreviwOrariRules::RowTexts(int row) const {
  const CPlannedMatch* planned = GetPlanned(row);
  if (planned == nullptr) return {};
  const CTMatch& m = planned->match;
  std::vector<std::string> texts;
  texts.push_back(StringFormat("%d", row + 1));
  texts.push_back(m.GetTable() > 0 ? StringFormat("%d", m.GetTable()) : kNotAvailableText);
  // Bit 2 of the flags marks an assigned day; without it both date and time are shown as not
  // available.
  if ((m.GetLogisticsFlags() & 2) != 0) {
    texts.push_back(DayMonthText(m.GetDay()));
    texts.push_back(HoursMinutesText(m.GetStartSecond()));
  } else {
    texts.push_back(kNotAvailableText);
    texts.push_back(kNotAvailableText);
  }
  for (int side = 0; side < 2; ++side) {
    std::string name;
    m.GetParticipantName(side, name);
    texts.push_back(name);
  }
  return texts;
}

std::string CPreviwOrariRules::StartText(bool latest) const {
  const CTMatch* found = nullptr;
  int64_t best = 0;
  for (const CPlannedMatch& planned : m_planned) {
    const CTMatch& m = planned.match;
    if ((m.GetLogisticsFlags() & 2) == 0) continue;
    // Day and start become one number of seconds: day 10 at 01:00 gives 10 * 86400 + 3600 =
    // 867600. The product needs 64 bits, as it passes the 32-bit limit from day 24856.
    const int64_t at = static_cast<int64_t>(m.GetDay()) * 86400 + m.GetStartSecond();
    // The strict comparison keeps the earlier row when two starts are equal.
    if (found == nullptr || (latest ? at > best : at < best)) {
      found = &m;
      best = at;
    }
  }
  if (found == nullptr) return " - ";
  return DayMonthText(found->GetDay()) + " - " + HoursMinutesText(found->GetStartSecond());
}

std::string CPreviwOrariRules::FirstStartText() const { return StartText(false); }
std::string CPreviwOrariRules::LastStartText() const { return StartText(true); }

bool CPreviwOrariRules::Modify(int row, const MatchEditor& editor) {
  if (row < 0) {
    Say(kNoSelectionText);
    return false;
  }
  if (row >= GetCount()) {
    Say(kInternalErrorText);
    return false;
  }
  CTMatch& copy = m_planned[static_cast<size_t>(row)].match;
  CLogisticaIncontroRules rules;
  // No previous match is given, so a copy without a table shows its own values, not its
  // neighbour's.
  rules.LoadFromMatch(&copy, nullptr);
  // The editor works on separate rules, so cancelling, or having no editor set, leaves the copy as
  // it was.
  if (!editor || !editor(rules)) return false;
  // With the check off this resets the copy's logistics, which also counts as a change.
  rules.StoreToMatch(&copy);
  return true;
}

}  // namespace qorn
