// The federation's built-in geography: the regional committees and the provinces of each.
#pragma once

#include <string>

namespace qorn {

// One province: its two-letter code, the index of its region and its name.
struct ProvinceRecord {
  const char* code;
  int region;
  const char* name;
};

// Number of regions; they are numbered from 1 to RegionCount().
int RegionCount();
// The region's name, or an empty text for an index outside 1..RegionCount().
std::string RegionName(int index);
// The region's three-letter code, or "UNK" for an index outside 1..RegionCount().
std::string RegionCode(int index);
// Number of provinces, and the province at a position from 0 (null out of range).
int ProvinceCount();
const ProvinceRecord* GetProvinceByIndex(int index);
// The province whose code equals code ignoring ASCII case; null when none (or code is null).
const ProvinceRecord* FindProvince(const char* code);
// 1 when the province exists and belongs to region, -2 when it belongs to another region,
// kProvinceUnknown when no province has that code.
inline constexpr int kProvinceUnknown = -1;
int CheckProvinceRegion(const char* code, int region);

}  // namespace qorn
