/*
 * Prepares data for printed documents: the state of an export choice, the sorted list of entrants
 * and the print settings kept in the profile. The list is built by copying each entrant's texts
 * and sort keys into a row and sorting the rows with one comparator, whose mode comes from the
 * caller or from the settings. Loading and storing share their section and keys, so one reads back
 * what the other wrote.
 */
#include "pdf/doc_rend.h"

#include <algorithm>

#include "database/societa.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_info.h"
#include "model/model_state.h"
#include "platform/profile.h"

namespace qorn {

// The state follows from the flags: 1 when all kExportAll bits are set, 2 for any other non-zero
// value, 0 for none. Setting m_flags alone would leave it stale.
void CDocRend::CGaraExportItem::SetFlags(int flags) {
  m_flags = flags;
  if ((flags & kExportAll) == kExportAll) {
    m_state = 1;
  } else if (flags != 0) {
    m_state = 2;
  } else {
    m_state = 0;
  }
}

// std::sort needs false for an equal pair, so a key counts only when those before it tie. Points
// run from high to low: of two equal names, 120 points come before 90. The entry number differs in
// each row and settles the ties left in the modes that use it.
bool CDocRend::CEntrantRow::Less(const CEntrantRow& a, const CEntrantRow& b, int mode,
                                 int rankingSeed) {
  switch (mode) {
    case kSortByName:
      if (a.name != b.name) return a.name < b.name;
      if (a.points != b.points) return a.points > b.points;
      if (a.randomKey != b.randomKey) return a.randomKey < b.randomKey;
      return a.entryNumber < b.entryNumber;
    case kSortByRanking:
      // A positive result puts a first. The members themselves are compared, not the points copied
      // into the rows.
      return CompareByRanking(a.member, b.member, rankingSeed) > 0;
    case kSortByBib:
      return a.bibNumber < b.bibNumber;
    case kSortByClub:
      if (a.club != b.club) return a.club < b.club;
      if (a.points != b.points) return a.points > b.points;
      return a.entryNumber < b.entryNumber;
    case kSortByRegion:
      if (a.region != b.region) return a.region < b.region;
      if (a.club != b.club) return a.club < b.club;
      if (a.points != b.points) return a.points > b.points;
      if (a.randomKey != b.randomKey) return a.randomKey < b.randomKey;
      return a.entryNumber < b.entryNumber;
    default:
      return a.entryNumber < b.entryNumber;
  }
}

int CDocRend::BuildEntrantRows(const CGara* gara, std::vector<CEntrantRow>& rows,
                               int sortMode) const {
  rows.clear();
  if (gara == nullptr) return 0;
  const CIscritti& entries = gara->Entries();
  const CClubLookup* clubs = m_clubs;
  const bool regional = RegionalRankingActive();
  rows.reserve(static_cast<size_t>(entries.Count()));
  for (int i = 0; i < entries.Count(); ++i) {
    CMember* member = entries.GetMember(i);
    if (member == nullptr) continue;
    CEntrantRow row;
    // Counts places in the entry list, empty ones included: if the second of three is null, the
    // rows get 1 and 3.
    row.entryNumber = i + 1;
    row.name = member->GetFullDisplayName();
    row.points = regional ? member->GetRegionalPoints() : member->GetNationalPoints();
    row.bibNumber = member->GetBibNumber();
    row.randomKey = member->GetTieBreakKey();
    row.club = member->GetIdOrNoteText(false);
    row.region = member->GetClubLocationText(clubs, false);
    row.categorySector = member->GetCategorySectorText(gara->GetDayNumber(), false);
    row.bibText = member->GetBibText();
    row.member = member;
    rows.push_back(std::move(row));
  }
  int mode = sortMode;
  // -1 asks for the stored setting, or ranking without options. A stored value that Less does not
  // know sorts by entry number.
  if (mode == -1) mode = m_options != nullptr ? m_options->sortSubscribersBy : kSortByRanking;
  // The mode and the seed go with the comparator, for this sort only.
  const int seed = gara->GetId();
  std::sort(rows.begin(), rows.end(), [mode, seed](const CEntrantRow& a, const CEntrantRow& b) {
    return CEntrantRow::Less(a, b, mode, seed);
  });
  return static_cast<int>(rows.size());
}

void CDocRend::CPdfGlobalAttributes::Load() {
  auto flag = [](const char* key, bool fallback) {
    return GetProfileInt(kSection, key, fallback ? 1 : 0) != 0;
  };
  sortSubscribersBy = GetProfileInt(kSection, kSortSubscribersBy, kSortByRanking);
  globalSortSubscribersBy = GetProfileInt(kSection, kGlobalSortSubscribersBy, 0);
  topABPrintableTreeMaxDepth = GetProfileInt(kSection, kTopABPrintableTreeMaxDepth, 4);
  treeLowerCaption = flag(kTreeLowerCaption, true);
  noPageOffsetter = flag(kNoPageOffsetter, true);
  viewerAutoRun = flag(kViewerAutoRun, false);
  includeGlobalMemberList = flag(kIncludeGlobalMemberList, true);
  includeGlobalAbsentMembersList = flag(kIncludeGlobalAbsentMembersList, true);
  roundsCompactNotation = flag(kRoundsCompactNotation, false);
  useETTU = flag(kUseETTU, true);
  showTopPlayers = flag(kShowTopPlayers, true);
  // Not kept in the profile: Load sets it to true and Store leaves it out, so a change lasts until
  // the next Load.
  printTeamCompositions = true;
}

bool CDocRend::CPdfGlobalAttributes::Store() const {
  bool stored = true;
  auto put = [&stored](const char* key, int value) {
    // The write stands before && so that an earlier failure does not skip it; one failure makes
    // the result false, but the remaining values are still written.
    stored = WriteProfileInt(kSection, key, value) && stored;
  };
  put(kSortSubscribersBy, sortSubscribersBy);
  put(kGlobalSortSubscribersBy, globalSortSubscribersBy);
  put(kTopABPrintableTreeMaxDepth, topABPrintableTreeMaxDepth);
  put(kTreeLowerCaption, treeLowerCaption ? 1 : 0);
  put(kNoPageOffsetter, noPageOffsetter ? 1 : 0);
  put(kViewerAutoRun, viewerAutoRun ? 1 : 0);
  put(kIncludeGlobalMemberList, includeGlobalMemberList ? 1 : 0);
  put(kIncludeGlobalAbsentMembersList, includeGlobalAbsentMembersList ? 1 : 0);
  put(kRoundsCompactNotation, roundsCompactNotation ? 1 : 0);
  put(kUseETTU, useETTU ? 1 : 0);
  put(kShowTopPlayers, showTopPlayers ? 1 : 0);
  return stored;
}

}  // namespace qorn
