/*
 * Checks and stores one club's fields, and searches a sorted snapshot of the registry's clubs,
 * with no window involved. For the club dialog, Start completes the fields from the stored club,
 * OnDatabaseKindChange keeps them consistent with the kind, and Confirm checks name and region
 * before ValidateAndStoreClub checks the rest and writes to the registry. For the quick find, the
 * constructor copies the clubs into rows, Find moves from row to row, and Confirm turns a row into
 * a club id.
 */
#include "database/ui/club_dialog_rules.h"

#include "database/societa.h"
#include "foundation/text_helpers.h"
#include "model/member.h"
#include "model/model_state.h"
#include "model/regions.h"
#include "platform/prompter.h"
#include "ui/search_list.h"

namespace qorn {

// ---- Club dialog ----

std::string CSocietaDlgRules::Caption() const {
  return modifyMode ? kClubCaptionModify : kClubCaptionNew;
}

std::vector<std::string> CSocietaDlgRules::RegionItems() {
  std::vector<std::string> items;
  // Region numbers start at 1 and list positions at 0, so position 0 holds region 1; regionIndex +
  // 1 converts back.
  for (int r = 1; r <= RegionCount(); ++r) items.push_back(RegionName(r));
  return items;
}

void CSocietaDlgRules::Start() {
  if (modifyMode && kindIndex != kNational && registry != nullptr) {
    CSocieta::CSocRecord club;
    std::string text;
    // If the club is not found or its code has no text, nation keeps the value the opener gave it.
    if (registry->GetClub(clubId, &club) && FormatNationality(club.nationCode, &text)) {
      nation = text;
    }
  }
  OnDatabaseKindChange();
}

bool CSocietaDlgRules::KindListEnabled() const {
  return registry != nullptr && registry->IsNearlyEmpty(!modifyMode);
}

void CSocietaDlgRules::OnDatabaseKindChange() {
  if (kindIndex != kNational) {
    regionIndex = -1;
    province.clear();
  } else {
    nation = "IT";
    // A region already chosen is kept; only a missing one becomes the first, so a national club
    // has a region number of at least 1.
    if (regionIndex < 0) regionIndex = 0;
  }
}

int CSocietaDlgRules::Confirm() {
  auto refuse = [](const std::string& text) {
    ShowMessage(text);
    return 0;
  };
  // The checks run in this order and stop at the first refusal, so one message is shown at a time
  // and nothing is stored.
  if (name.empty()) return refuse(kClubNameEmptyText);
  if (IsBlankText(name.c_str())) return refuse(kClubNameBlankText);
  if (HasSpecialChars(name.c_str())) return refuse(kClubNameCharsText);
  const int active = ActiveRegionIndex();
  // With regionIndex 4 a national club has region 5; an international club has region 0, so it is
  // refused whenever the registry has an active region.
  const int regionNumber = kindIndex == kNational ? regionIndex + 1 : 0;
  if (active > 0 && regionNumber != active) {
    return refuse(StringFormat(kClubRegionFormat, RegionName(active).c_str()));
  }
  std::string error;
  const int result = ValidateAndStoreClub(&error);
  if (result == 0) ShowMessage(error);
  return result;
}

// Nothing reaches the registry until province, region and nation have passed. Refusals come back
// through error, which must not be null; only the question about an unknown province is shown from
// here.
int CSocietaDlgRules::ValidateAndStoreClub(std::string* error) {
  if (registry == nullptr) {
    *error = kClubInternalErrorText;
    return 0;
  }
  int32_t provinceCode = 0;
  int32_t regionNumber = 0;
  if (kindIndex == kNational) {
    regionNumber = regionIndex + 1;
    provinceCode = StringToPackedCode(province);
    if (provinceCode <= 0) {
      *error = kClubProvinceInvalidText;
      return 0;
    }
    // 1 means the province lies in the chosen region. An unknown province may still be stored if
    // the person answers Yes, while one known to lie in another region is refused.
    switch (CheckProvinceRegion(province.c_str(), regionNumber)) {
      case 1:
        break;
      case kProvinceUnknown:
        if (ShowMessage(StringFormat(kClubProvinceUnknownFormat, province.c_str()),
                        MessageKind::Question, MessageButtons::YesNo) != Answer::Yes) {
          return -1;
        }
        break;
      default: {
        const ProvinceRecord* found = FindProvince(province.c_str());
        if (found == nullptr) {
          *error = kClubInternalErrorText;
        } else {
          *error =
              StringFormat(kClubProvinceRegionFormat, province.c_str(), found->name,
                           RegionName(regionNumber).c_str(), RegionName(found->region).c_str());
        }
        return 0;
      }
    }
  } else if (nation.size() != 3) {
    *error = kClubNationLengthText;
    return 0;
  }
  int nationCode = 0;
  // Both kinds are parsed here. The three-letter check above applies only to international clubs,
  // because a national one carries the two-letter "IT".
  if (!ParseNationality(nation, &nationCode)) {
    *error = kClubNationInvalidText;
    return 0;
  }
  // An id of -1 asks for a new club; in modify mode the existing id is passed so that this club is
  // updated.
  const int result = registry->AddOrUpdateClub(name, regionNumber, nationCode,
                                               modifyMode ? clubId : -1, provinceCode);
  if (result == CSocieta::kClubNameTaken) {
    *error = StringFormat(modifyMode ? kClubModifyNameTakenFormat : kClubNewNameTakenFormat,
                          name.c_str());
    return 0;
  }
  if (result == CSocieta::kClubNoSuchId) {
    *error = modifyMode ? kClubModifyNameText : kClubNewIdText;
    return 0;
  }
  return 1;
}

// ---- Quick find ----

namespace {

// Gives the list search a row count and a starting row, so that it can run without a list control.
class CQuickFindRowSource : public CSearchRowSource {
 public:
  CQuickFindRowSource(int count, int selected) : count_(count), selected_(selected) {}
  int GetRowCount() const override { return count_; }
  int GetFirstSelectedRow() const override { return selected_; }

 private:
  int count_;
  int selected_;
};

}  // namespace

CSocQuickFindRules::CSocQuickFindRules(const CSocieta* registry) {
  if (registry == nullptr) return;
  std::vector<std::pair<std::string, int32_t>> list;
  registry->GetSortedNameList(&list);
  for (const auto& [clubName, id] : list) {
    Row row;
    row.id = id;
    // The code is padded to six digits, so id 42 becomes "000042" and can be found by "42" or
    // "0042".
    row.code = StringFormat("%06d", id);
    row.name = clubName;
    row.region = RegionName(registry->GetRegion(id));
    rows_.push_back(std::move(row));
  }
}

int CSocQuickFindRules::Find(const std::string& text, int selectedRow) const {
  // The record keeps only a pointer to this local source, which therefore has to live until the
  // search has returned.
  CQuickFindRowSource source(static_cast<int>(rows_.size()), selectedRow);
  CSearchRecord record;
  record.terms.conditions[0].active = true;
  record.terms.conditions[0].field = 0;
  record.terms.conditions[0].text = text;
  record.terms.caseSensitive = 0;
  record.list = &source;
  // The search calls this with the row under test in r.row; 1 means a match in the code or in the
  // lower-cased name.
  record.match = [this](const CSearchRecord& r, int condition) -> int {
    const std::string& term = r.terms.conditions[static_cast<size_t>(condition)].text;
    const Row& row = rows_[static_cast<size_t>(r.row)];
    return row.code.find(term) != std::string::npos ||
                   ToLowerString(row.name).find(term) != std::string::npos
               ? 1
               : 0;
  };
  CSearchListCtrl search;
  const int found = search.SearchFromSelection(&record);
  // Only a result of 1 moves the selection. A result of 0 also shows a message, and other results
  // leave the row unchanged in silence.
  if (found == 1) return record.row;
  if (found == 0) ShowMessage(kQuickFindNothingFoundText);
  return selectedRow;
}

bool CSocQuickFindRules::Confirm(int selectedRow) {
  // The list control's "no selection" arrives here as a negative row, so the range test must come
  // before rows_ is indexed.
  if (selectedRow < 0 || selectedRow >= static_cast<int>(rows_.size())) {
    ShowMessage(kQuickFindNothingSelectedText);
    return false;
  }
  selectedClubId_ = rows_[static_cast<size_t>(selectedRow)].id;
  return true;
}

}  // namespace qorn
