/*
 * Keeps the choice made for a new document in the profile and turns it into the region number the
 * document needs. Region list indexes count from 0 and region numbers from 1, with 0 standing for
 * national.
 */
#include "shell/new_document_rules.h"

#include "foundation/text_helpers.h"
#include "model/regions.h"
#include "platform/profile.h"

namespace qorn {

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kKeyChoice = "DefaultDatabase";
constexpr const char* kKeyRegion = "DefaultRegionIdx";
constexpr const char* kKeyEmpty = "DefaultEmptyDB";

}  // namespace

int CNewDocumentRules::LoadDefaults() {
  SetDatabaseChoice(GetProfileInt(kSection, kKeyChoice, 0));
  // A refused index leaves the member unchanged, so 0 is set explicitly; otherwise a second load
  // could keep an older region.
  if (!SetRegionListIndex(GetProfileInt(kSection, kKeyRegion, 0))) regionListIndex_ = 0;
  emptyDatabase_ = GetProfileInt(kSection, kKeyEmpty, 0) != 0;
  return RegionCount();
}

void CNewDocumentRules::SaveDefaults() const {
  WriteProfileInt(kSection, kKeyChoice, choice_);
  WriteProfileInt(kSection, kKeyRegion, regionListIndex_);
  WriteProfileInt(kSection, kKeyEmpty, emptyDatabase_ ? 1 : 0);
}

bool CNewDocumentRules::SetRegionListIndex(int index) {
  if (index < 0 || index >= RegionCount()) return false;
  regionListIndex_ = index;
  return true;
}

int CNewDocumentRules::GetRegionIndex() const {
  // The list index 4 gives region 5 when regional is chosen and 0 when national is, whatever the
  // list holds.
  return choice_ == kRegional ? regionListIndex_ + 1 : 0;
}

std::vector<std::string> CNewDocumentRules::RegionItems() {
  std::vector<std::string> items;
  for (int region = 1; region <= RegionCount(); ++region) {
    items.push_back(StringFormat("%02d: %s", region, RegionName(region).c_str()));
  }
  return items;
}

}  // namespace qorn
