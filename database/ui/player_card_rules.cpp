/*
 * Holds the card's fields and club list and decides what may be shown, confirmed and written to a
 * player. LoadFromPlayer or StartNewPlayer fills fields_, the card replaces them with what was
 * typed, and StoreToPlayer writes them back after running CheckConfirm itself. The registry must
 * be set before loading, because the player's club is turned into a list position at that moment.
 * Choices are kept as list positions and converted to the model's codes on the way in and out. The
 * fee is not part of the player: StoreToPlayer leaves it for the caller to fetch.
 */
#include "database/ui/player_card_rules.h"

#include "database/database.h"
#include "database/societa.h"
#include "database/ui/entry_dialog_rules.h"
#include "foundation/dates.h"
#include "foundation/text_helpers.h"
#include "model/categories.h"
#include "model/kind_codes.h"
#include "model/member.h"
#include "model/model_state.h"
#include "ui/validators.h"

namespace qorn {

// Position 0 stands for kSexMale when loading and storing, so the order is fixed.
const std::vector<std::string>& SexItems() {
  static const std::vector<std::string> kItems = {"Maschile", "Femminile"};
  return kItems;
}

const std::vector<std::string>& NationalityItems() {
  static const std::vector<std::string> kItems = {"Italiano", "Straniero"};
  return kItems;
}

// The position is itself the sector choice stored in the player. Inserting or reordering items
// would give stored players another sector, which is why the retired ones stay in the list.
const std::vector<std::string>& SectorChoiceItems() {
  static const std::vector<std::string> kItems = {
      "calcolo convenzionale", "Promo Under 10 (B)", "Promo Under 14 (C)", "Promo Under 18 (D)",
      "Promo Over 18 (E)",     "Promo Generico (P)", "Amatore (T)"};
  return kItems;
}

std::vector<std::string> CategoryItems() {
  std::vector<std::string> items;
  // Item i is the category at rank i, and the last rank gets no item: a count of 10 would give
  // ranks 0 to 8.
  for (int i = 0; i + 1 < CategoryCount(); ++i)
    items.push_back(CategoryName(CategoryAtRank(i), false));
  return items;
}

// Position 2 (C) lies between retired ones but is still accepted, so this can't become a range
// test.
bool IsRetiredSectorChoice(int index) { return index == 1 || index == 3 || index == 4; }

std::string CardNumberRangeText() {
  return FieldIntRangeMessage("\"N. Tessera\"", 0, static_cast<long>(kPlayerCardNumberMax));
}

std::string PointsRangeText(bool national) {
  return FieldIntRangeMessage(
      national ? "\"Punti\" (Dati nazionali)" : "\"Punti\" (Dati regionali)", 0, kPlayerPointsMax);
}

std::string CardFeeRangeText() {
  // The limit itself is excluded, so the message names the amount one cent below it: a limit of
  // 100000 cents reads as 999.99.
  return FieldRealRangeMessage("\"Quota iscrizione\"", 0.0, (kEntryFeeLimitCents - 1) / 100.0);
}

bool ReadCardNumberText(const std::string& text, int64_t* number) {
  long value = 0;
  if (!CheckIntText(text, 0, static_cast<long>(kPlayerCardNumberMax), &value, nullptr)) {
    return false;
  }
  *number = value;
  return true;
}

bool ReadPointsText(const std::string& text, int32_t held, int32_t* points) {
  const std::optional<long> value = ParseIntText(text);
  if (!value) return false;
  // With 1200000 held, typing 1200000 again passes but 1200001 is refused. On refusal points stays
  // untouched.
  if (*value != held && (*value < 0 || *value > kPlayerPointsMax)) return false;
  *points = static_cast<int32_t>(*value);
  return true;
}

bool ReadBibText(const std::string& text, int32_t* bib) {
  long value = 0;
  // Accepts the full range of an int, so 0 is read here and refused later by CheckConfirm.
  if (!CheckIntText(text, INT32_MIN, INT32_MAX, &value, nullptr)) return false;
  *bib = static_cast<int32_t>(value);
  return true;
}

namespace {

// The fields of a card before anything is loaded: empty texts, both categories at the rank of
// category 5, every other value 0.
CPlayerCardFields StartFields() {
  CPlayerCardFields f;
  // CategoryRank gives the list position of category 5, not the code 5 itself.
  f.nationalCategoryIndex = CategoryRank(5);
  f.regionalCategoryIndex = CategoryRank(5);
  return f;
}

}  // namespace

CPlayerCardRules::CPlayerCardRules() : fields_(StartFields()) {}

// Replaces every field except the fee, which keeps the value set by SetFee. On 0 or -1 the fields
// stay as they were.
int CPlayerCardRules::LoadFromPlayer(const CMember* player) {
  if (player == nullptr) return 0;
  if (player->IsLeader()) return -1;
  CPlayerCardFields& f = fields_;
  f.birthDate = FormatDate(player->GetBirthDate(), 0);
  f.nationalPoints = player->GetNationalPoints();
  f.regionalPoints = player->GetRegionalPoints();
  f.firstName = player->GetFirstName();
  f.surname = player->GetSurname();
  // Going through uint32_t keeps the upper half of the range positive: a stored -1 shows as
  // 4294967295, and StoreToPlayer reverses this.
  f.cardNumber = static_cast<uint32_t>(player->GetCardNumber());
  f.sexIndex = player->GetOwnSexCode() == kSexMale ? 0 : 1;
  f.bibNumber = player->GetOwnBibNumber();
  f.sectorIndex = player->GetSectorChoice();
  f.mark = player->GetMarkFlag() != 0;
  f.nationalityIndex = player->GetForeignFlag() != 0 ? 1 : 0;
  int national = player->GetNationalCategory();
  int regional = player->GetRegionalCategory();
  // A national category of 0 is replaced by the one that follows from the national points and the
  // sex.
  if (national == 0) {
    national = CategoryFromPoints(player->GetNationalPoints(), player->GetOwnSexCode());
    if (national == 0) {
      regional = CategoryFromPoints(player->GetRegionalPoints(), player->GetOwnSexCode());
    }
  }
  f.nationalCategoryIndex = CategoryRank(national);
  f.regionalCategoryIndex = CategoryRank(regional);
  f.playerId = static_cast<uint32_t>(player->GetUniqueId());
  // A club the list does not hold is kept as it is (no item selected).
  f.clubIndex = clubs_.IndexOf(player->GetClubId());
  return 1;
}

void CPlayerCardRules::SelectClub(int32_t clubId) {
  const int index = clubs_.IndexOf(clubId);
  if (index >= 0) fields_.clubIndex = index;
}

void CPlayerCardRules::StartNewPlayer(int32_t playerId, int32_t clubId) {
  // This resets the fee too, so SetFee has to come after StartNewPlayer.
  fields_ = StartFields();
  fields_.playerId = static_cast<uint32_t>(playerId);
  const int index = clubs_.IndexOf(clubId);
  // An empty list gives -1, which makes StoreToPlayer leave the club alone.
  fields_.clubIndex = index >= 0 ? index : (clubs_.IsEmpty() ? -1 : 0);
}

void CPlayerCardRules::SetFee(double amount) {
  int32_t cents = 0;
  fields_.feeCents = EntryFeeToCents(amount, &cents) ? cents : 0;
}

// The order decides which message appears when several fields are wrong. The bib is checked before
// the read-only exit because a read-only card can still have an editable bib.
std::optional<std::string> CPlayerCardRules::CheckConfirm() const {
  const CPlayerCardFields& f = fields_;
  if (!readOnly && IsRetiredSectorChoice(f.sectorIndex)) return std::string(kRetiredSectorText);
  // Both ends are allowed: 1 and 10000 pass, 0 and 10001 don't. A bib that is shown but not
  // editable is checked as well.
  if (bibMode > kBibHidden && (f.bibNumber < 1 || f.bibNumber > kBibMax)) {
    return std::string(kBibRangeText);
  }
  if (readOnly) return std::nullopt;  // nothing else is written back
  if (IsBlankText(f.firstName.c_str())) return std::string(kFirstNameEmptyText);
  if (HasSpecialChars(f.firstName.c_str())) return std::string(kFirstNameCharsText);
  if (IsBlankText(f.surname.c_str())) return std::string(kSurnameEmptyText);
  if (HasSpecialChars(f.surname.c_str())) return std::string(kSurnameCharsText);
  const int day = ParseDate(f.birthDate.c_str());
  // ParseDate gives 0 for a text that is no date; testing it first keeps that case apart from a
  // real date out of bounds.
  if (day == 0) return std::string(kBirthDateInvalidText);
  // Dates compare as day numbers; 1 January 1900 and the latest allowed day are both accepted.
  if (day < DateToDay(1, 1, 1900) || day > LatestPlayerBirthDay()) {
    return std::string(kBirthDateBoundsText);
  }
  return std::nullopt;
}

bool CPlayerCardRules::DateRoundTripHolds(int day) {
  return ParseDate(FormatDate(day, 0).c_str()) == day;
}

std::optional<std::string> CPlayerCardRules::CheckDateRoundTrip() const {
  if (readOnly) return std::nullopt;
  const int day = ParseDate(fields_.birthDate.c_str());
  // An unreadable date is CheckConfirm's matter and gives no second message here.
  if (day == 0 || DateRoundTripHolds(day)) return std::nullopt;
  return std::string(kDateRoundTripText);
}

int CPlayerCardRules::StoreToPlayer(CMember* player) const {
  if (player == nullptr) return 0;
  if (player->IsLeader()) return -1;
  // Checking before the first setter is what keeps a refused player wholly unchanged.
  if (CheckConfirm()) return -2;
  const CPlayerCardFields& f = fields_;
  if (readOnly) {
    // A bib in mode kBibReadOnly was checked above but is not written.
    if (bibMode == kBibEditable) player->SetBibNumber(f.bibNumber);
    player->SetMarkFlag(f.mark ? 1 : 0);
    return 1;
  }
  player->SetBirthDate(ParseDate(f.birthDate.c_str()));
  // CheckConfirm has ruled out blank names, so trimming can't leave an empty one.
  player->SetName(TrimString(f.surname), TrimString(f.firstName));
  player->SetNationalPoints(f.nationalPoints);
  player->SetRegionalPoints(f.regionalPoints);
  // The reverse of the cast in LoadFromPlayer: 4294967295 becomes -1 again, the same 32 bits.
  player->SetCardNumber(static_cast<int32_t>(static_cast<uint32_t>(f.cardNumber)));
  player->SetSexCode(f.sexIndex != 0 ? kSexFemale : kSexMale);
  if (bibMode == kBibEditable) player->SetBibNumber(f.bibNumber);
  player->SetForeignFlag(f.nationalityIndex != 0 ? 1 : 0);
  player->SetNationalCategory(CategoryAtRank(f.nationalCategoryIndex));
  player->SetRegionalCategory(CategoryAtRank(f.regionalCategoryIndex));
  player->SetUniqueId(static_cast<int32_t>(static_cast<uint32_t>(f.playerId)));
  player->SetSectorChoice(f.sectorIndex);  // a choice without an item stays as stored
  player->SetMarkFlag(f.mark ? 1 : 0);
  // Club, region and province are written together or not at all, so that the region and province
  // belong to the club stored.
  if (clubs_.Contains(f.clubIndex)) {
    const int32_t clubId = clubs_.List()[static_cast<size_t>(f.clubIndex)].second;
    player->SetClubId(clubId);
    const CSocieta* registry = clubs_.GetRegistry();
    player->SetClubRegion(registry != nullptr ? registry->GetRegion(clubId) : -1);
    player->SetClubProvince(registry != nullptr ? registry->GetProvinceCode(clubId) : -1);
  }
  return 1;
}

// Region index 0 means that the national ranking is active. The regional test is its opposite, so
// at most one pair of ranking fields can be edited.
bool CPlayerCardRules::NationalRankingEditable() const {
  return !readOnly && ActiveRegionIndex() == 0;
}

bool CPlayerCardRules::RegionalRankingEditable() const {
  return !readOnly && ActiveRegionIndex() != 0;
}

}  // namespace qorn
