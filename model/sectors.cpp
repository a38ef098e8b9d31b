#include "model/sectors.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <stdexcept>

#include "foundation/dates.h"
#include "model/sectors_detail.h"

namespace qorn {

namespace sectors_detail {

namespace {

constexpr int kNoMaxAge = 999;

// id, cross-sector flag, first offset, last offset, minimum age.
struct SectorSpec {
  int id;
  int crossSector;
  int firstOffset;
  int lastOffset;
  int minAge;
};

constexpr SectorSpec kRuleSet0[] = {
    {1, 0, -10, 7993, 8}, {2, 1, -12, -10, 0}, {3, 1, -14, -12, 0},
    {4, 1, -17, -14, 0},  {5, 1, -21, -17, 0},
};

constexpr SectorSpec kRuleSet1[] = {
    {110, 0, -10, 7978, 8}, {120, 1, -12, -10, 0}, {130, 1, -14, -12, 0},
    {140, 1, -16, -14, 0},  {150, 1, -18, -16, 0}, {160, 1, -21, -18, 0},
};

constexpr SectorSpec kSeniorSectors[] = {
    {6, 1, -38, -21, 0},  {7, 0, -48, -38, 0},  {8, 0, -58, -48, 0},  {9, 0, -63, -58, 0},
    {10, 0, -68, -63, 0}, {11, 0, -73, -68, 0}, {12, 0, -78, -73, 0}, {13, 0, -2006, -78, 0},
};

constexpr SectorNameRow kNameRows[] = {
    {1, "giovanissimi", "giovn."},    {2, "ragazzi", "ragaz."},
    {3, "allievi", "allv. "},         {4, "juniores", "junr"},
    {5, "under21", "und21"},          {6, "seniores", "senrs"},
    {7, "settore 40-50", "40-50"},    {8, "settore 50-60", "50-60"},
    {9, "settore 60-65", "60-65"},    {10, "settore 65-70", "65-70"},
    {11, "settore 70-75", "70-75"},   {12, "settore 75-80", "75-80"},
    {13, "settore over 80", "ovr80"}, {110, "under11", "giovn."},
    {120, "under13", "giovn."},       {130, "under15", "ragaz."},
    {140, "under17", "allv. "},       {150, "under19", "junr"},
    {160, "under21", "und21"},        {0, "indefinito", "???"},
};

constexpr SectorNameRow kUndefinedRow = kNameRows[std::size(kNameRows) - 1];

void AppendSpecs(std::vector<SectorEntry>& out, const SectorSpec* begin, const SectorSpec* end) {
  for (const SectorSpec* s = begin; s != end; ++s) {
    out.push_back(
        SectorEntry{s->id, s->crossSector, s->firstOffset, s->lastOffset, s->minAge, kNoMaxAge});
  }
}

}  // namespace

std::vector<SectorEntry> AddSectors(const std::vector<SectorEntry>& sectors) {
  std::vector<SectorEntry> table;
  table.reserve(sectors.size());
  for (const SectorEntry& s : sectors) {
    if (!table.empty() && s.lastYearOffset != table.back().firstYearOffset) {
      throw std::runtime_error("sectors not adjacent");
    }
    table.push_back(s);
  }
  return table;
}

std::vector<SectorEntry> RuleSetSectors(int set) {
  std::vector<SectorEntry> sectors;
  if (set == 0) {
    AppendSpecs(sectors, std::begin(kRuleSet0), std::end(kRuleSet0));
  } else {
    AppendSpecs(sectors, std::begin(kRuleSet1), std::end(kRuleSet1));
  }
  AppendSpecs(sectors, std::begin(kSeniorSectors), std::end(kSeniorSectors));
  return sectors;
}

std::vector<SectorNameRow> BuildNameList(const std::vector<SectorEntry>& table) {
  if (table.empty()) throw std::runtime_error("sector table empty");
  std::vector<SectorNameRow> list;
  list.reserve(table.size() + 1);
  for (const SectorEntry& s : table) {
    const SectorNameRow* row = std::find_if(std::begin(kNameRows), std::end(kNameRows),
                                            [&](const SectorNameRow& r) { return r.id == s.id; });
    // Id 0 names the fallback row and cannot be a sector of its own.
    if (row == std::end(kNameRows) || s.id == 0) throw std::runtime_error("invalid sectable");
    list.push_back(*row);
  }
  list.push_back(kUndefinedRow);
  return list;
}

}  // namespace sectors_detail

namespace {

using sectors_detail::SectorNameRow;

// The table and the name list of one rule set.
struct RuleSetTables {
  std::vector<SectorEntry> table;
  std::vector<SectorNameRow> names;
};

RuleSetTables BuildRuleSetTables(int set) {
  RuleSetTables built;
  built.table = sectors_detail::AddSectors(sectors_detail::RuleSetSectors(set));
  built.names = sectors_detail::BuildNameList(built.table);
  return built;
}

// Both rule sets' tables, built together on the first use of either: switching between the sets
// afterwards only changes which one is read, so it allocates nothing and cannot throw (a read of a
// meeting puts the set back at its end, whatever happened).
const RuleSetTables& TablesOf(int set) {
  static const RuleSetTables kBoth[2] = {BuildRuleSetTables(0), BuildRuleSetTables(1)};
  return kBoth[set == 0 ? 0 : 1];
}

// Process-wide state: the active rule set.
int g_ruleSet = 1;

const std::vector<SectorEntry>& Table() { return TablesOf(g_ruleSet).table; }

const std::vector<SectorNameRow>& Names() { return TablesOf(g_ruleSet).names; }

int SeasonYear(int referenceDay) {
  int month = 0;
  int year = 0;
  DayToDate(referenceDay, &month, nullptr, &year);
  return month < 7 ? year - 1 : year;
}

int BirthYear(int birthDay) {
  int year = 0;
  DayToDate(birthDay, nullptr, nullptr, &year);
  return year;
}

// Years stay within a few million for any day number, so these differences cannot overflow.
int SectorOf(const std::vector<SectorEntry>& table, int seasonYear, int birthDay,
             int referenceDay) {
  const int offset = BirthYear(birthDay) - seasonYear;
  const int age = YearsBetween(birthDay, referenceDay);
  for (const SectorEntry& s : table) {
    if (s.firstYearOffset <= offset && offset < s.lastYearOffset && s.minAge <= age &&
        age < s.maxAge) {
      return s.id;
    }
  }
  return 0;
}

}  // namespace

bool SelectSectorRules(int set) noexcept {
  if (set != 0 && set != 1) return false;
  g_ruleSet = set;
  return true;
}

int GetSectorRules() { return g_ruleSet; }

void ResetSectorRules() { g_ruleSet = 1; }

int SectorOfBirthDate(int referenceDay, int birthDay) {
  return SectorOf(Table(), SeasonYear(referenceDay), birthDay, referenceDay);
}

const SectorEntry* FindSectorEntry(int id) {
  const std::vector<SectorEntry>& table = Table();
  auto it =
      std::find_if(table.begin(), table.end(), [id](const SectorEntry& s) { return s.id == id; });
  return it != table.end() ? &*it : nullptr;
}

int SectorCount() { return static_cast<int>(Names().size()); }

int SectorIndexOf(int id) {
  const std::vector<SectorNameRow>& names = Names();
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].id == id) return static_cast<int>(i);
  }
  return -1;
}

bool GetSectorByIndex(int i, int* id, std::string* longName, std::string* shortName) {
  const std::vector<SectorNameRow>& names = Names();
  if (i < 0 || static_cast<size_t>(i) >= names.size()) return false;
  const SectorNameRow& row = names[static_cast<size_t>(i)];
  if (id != nullptr) *id = row.id;
  if (longName != nullptr) *longName = row.longName;
  if (shortName != nullptr) *shortName = row.shortName;
  return true;
}

int PreviousSector(int id) {
  const int index = SectorIndexOf(id);
  if (index < 0) return 0;
  const std::vector<SectorNameRow>& names = Names();
  return names[static_cast<size_t>(index > 0 ? index - 1 : static_cast<int>(names.size()) - 1)].id;
}

const char* SectorName(int id, bool shortName) {
  const std::vector<SectorNameRow>& names = Names();
  // The list always ends with the row of id 0, the fallback.
  const SectorNameRow* row = &names.back();
  for (const SectorNameRow& r : names) {
    if (r.id == id) {
      row = &r;
      break;
    }
  }
  return shortName ? row->shortName : row->longName;
}

int SectorYearRanges(std::vector<SectorDayRange>& out, int referenceDay, int span) {
  out.clear();
  if (span < 0) return 1;
  const std::vector<SectorEntry>& table = Table();
  const int seasonYear = SeasonYear(referenceDay);
  const int64_t lowest = std::max<int64_t>(static_cast<int64_t>(referenceDay) - span, INT32_MIN);
  std::map<int, SectorDayRange> met;

  // Birth year and age are constant over runs of at most a year of birth days, and so is the
  // sector; walk the runs from the reference day backwards instead of every single day.
  auto sameRun = [&](int a, int b) {
    return BirthYear(a) == BirthYear(b) &&
           YearsBetween(a, referenceDay) == YearsBetween(b, referenceDay);
  };
  // Birth years before the oldest band have no sector whatever the age.
  int oldestOffset = 0;
  for (const SectorEntry& s : table) oldestOffset = std::min(oldestOffset, s.firstYearOffset);
  auto note = [&](int sector, int first, int last) {
    auto [it, added] = met.try_emplace(sector, SectorDayRange{first, last, sector});
    if (!added) {
      it->second.firstDay = std::min(it->second.firstDay, first);
      it->second.lastDay = std::max(it->second.lastDay, last);
    }
  };
  int64_t day = referenceDay;
  while (day >= lowest) {
    const int last = static_cast<int>(day);
    if (BirthYear(last) - seasonYear < oldestOffset) {
      note(0, static_cast<int>(lowest), last);
      break;
    }
    // Days of the same run form a suffix of [last - 366, last]: find its first day.
    int64_t lo = std::max<int64_t>(lowest, day - 366);
    int64_t hi = day;
    while (lo < hi) {
      const int64_t mid = lo + (hi - lo) / 2;
      if (sameRun(static_cast<int>(mid), last)) {
        hi = mid;
      } else {
        lo = mid + 1;
      }
    }
    const int first = static_cast<int>(lo);
    note(SectorOf(table, seasonYear, last, referenceDay), first, last);
    day = static_cast<int64_t>(first) - 1;
  }
  out.reserve(met.size());
  for (const auto& entry : met) out.push_back(entry.second);
  return 1;
}

}  // namespace qorn
