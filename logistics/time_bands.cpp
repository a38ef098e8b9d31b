/*
 * Keeps a list of time intervals, each on one day, and refuses a new one that collides with one
 * already held. SetBand turns calendar and clock values into a day number and seconds since
 * midnight, and GetParts turns them back. The fields of a CFascia are public, so AddBand and
 * ReplaceBand check the record again before comparing it with the held bands. Of the two, AddBand
 * sorts; after a ReplaceBand the list can be out of order until the next AddBand.
 */
#include "logistics/time_bands.h"

#include <algorithm>
#include <tuple>

#include "foundation/dates.h"

namespace qorn {

bool IsValidClockTime(int h, int m, int s) {
  return h >= 0 && h <= 23 && m >= 0 && m <= 59 && s >= 0 && s <= 59;
}

int CompareClockTimes(int h1, int m1, int s1, int h2, int m2, int s2) {
  // Tuples compare from the left, so 09:59:59 against 10:00:00 is decided by the hours alone and
  // gives -1.
  const auto a = std::make_tuple(h1, m1, s1);
  const auto b = std::make_tuple(h2, m2, s2);
  if (a < b) return -1;
  return a == b ? 0 : 1;
}

bool BandsOverlap(const CFasciaTurno::CFascia& a, const CFasciaTurno::CFascia& b) {
  // Both tests are strict: 32400-36000 and 36000-39600 (09-10 and 10-11) fail at 36000 < 36000. An
  // empty band strictly inside another still overlaps it.
  return a.day == b.day && a.start < b.end && b.start < a.end;
}

namespace {

// A record that could only come from outside SetBand: an end before its start, or times outside
// the day, would make the slot cutting run backwards.
bool IsWellFormed(const CFasciaTurno::CFascia& band) {
  return band.start >= 0 && band.end >= band.start && band.end <= 86400;
}

}  // namespace

bool CFasciaTurno::CFascia::SetBand(int dayOfMonth, int month, int year, int startH, int startM,
                                    int startS, int endH, int endM, int endS) {
  if (dayOfMonth < 1 || dayOfMonth > 31 || month < 1 || month > 12 || year < 2000 || year > 3000) {
    return false;
  }
  if (!IsValidClockTime(startH, startM, startS) || !IsValidClockTime(endH, endM, endS)) {
    return false;
  }
  if (CompareClockTimes(startH, startM, startS, endH, endM, endS) == 1) return false;
  day = DateToJulianDay(month, dayOfMonth, year);
  start = startH * 3600 + startM * 60 + startS;
  end = endH * 3600 + endM * 60 + endS;
  return true;
}

void CFasciaTurno::CFascia::GetParts(int* dayOfMonth, int* month, int* year, int* startH,
                                     int* startM, int* startS, int* endH, int* endM,
                                     int* endS) const {
  JulianDayToDate(day, month, dayOfMonth, year);
  if (startH != nullptr) *startH = start / 3600;
  // With start 34200, 34200 / 60 is 570 and 570 % 60 is 30, so the parts read 09:30:00.
  if (startM != nullptr) *startM = start / 60 % 60;
  if (startS != nullptr) *startS = start % 60;
  if (endH != nullptr) *endH = end / 3600;
  if (endM != nullptr) *endM = end / 60 % 60;
  if (endS != nullptr) *endS = end % 60;
}

bool CFasciaTurno::SetMatchLength(int minutes) {
  if (minutes < kMinMatchMinutes || minutes > kMaxMatchMinutes) return false;
  m_matchSeconds = minutes * 60;
  return true;
}

const CFasciaTurno::CFascia* CFasciaTurno::GetBand(int index) const {
  if (index < 0 || index >= GetBandCount()) return nullptr;
  return &m_bands[static_cast<size_t>(index)];
}

int CFasciaTurno::AddBand(const CFascia& band) {
  if (!IsWellFormed(band)) return -1;
  for (const CFascia& held : m_bands) {
    if (BandsOverlap(held, band)) return -1;
  }
  m_bands.push_back(band);
  // Sorting can move the new band, so the count returned is not its index.
  std::stable_sort(m_bands.begin(), m_bands.end(), [](const CFascia& a, const CFascia& b) {
    return std::tie(a.day, a.start, a.end) < std::tie(b.day, b.start, b.end);
  });
  return GetBandCount();
}

int CFasciaTurno::ReplaceBand(int index, const CFascia& band) {
  if (index < 0 || index >= GetBandCount()) return -1;
  if (!IsWellFormed(band)) return -2;
  for (int i = 0; i < GetBandCount(); ++i) {
    // The band being replaced is skipped; otherwise moving 09:00-10:00 to 09:30-10:30 would
    // collide with itself.
    if (i != index && BandsOverlap(m_bands[static_cast<size_t>(i)], band)) return -2;
  }
  m_bands[static_cast<size_t>(index)] = band;
  return 1;
}

bool CFasciaTurno::RemoveBand(int index) {
  if (index < 0 || index >= GetBandCount()) return false;
  m_bands.erase(m_bands.begin() + index);
  return true;
}

}  // namespace qorn
