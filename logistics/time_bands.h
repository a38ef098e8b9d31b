// The time bands of one table assignment: the stretches of a day in which matches may be played,
// and the one match length that cuts them into slots. A CFasciaTurno lives only as long as one
// table assignment and is never stored in the document.
#pragma once

#include <vector>

namespace qorn {

// Time of day parts: hours 0..23, minutes and seconds 0..59.
bool IsValidClockTime(int h, int m, int s);
// -1, 0 or 1, comparing hours, then minutes, then seconds.
int CompareClockTimes(int h1, int m1, int s1, int h2, int m2, int s2);

class CFasciaTurno {
 public:
  static constexpr int kDefaultMatchSeconds = 1800;
  static constexpr int kMinMatchMinutes = 1;
  static constexpr int kMaxMatchMinutes = 360;

  // One band: a day number (Julian day) and [start, end) in seconds since midnight. The end is
  // never before the start; an empty band (start equal to end) is allowed and holds no slot.
  struct CFascia {
    int day = 0;
    int start = 0;
    int end = 0;

    // Fills the record from a calendar date and two clock times: false, the record unchanged,
    // when the day is not 1..31, the month not 1..12, the year not 2000..3000, a time is not a
    // valid clock time, or the start comes after the end.
    bool SetBand(int dayOfMonth, int month, int year, int startH, int startM, int startS, int endH,
                 int endM, int endS);
    // The date of the day and the clock parts of start and end (each output may be null).
    void GetParts(int* dayOfMonth, int* month, int* year, int* startH, int* startM, int* startS,
                  int* endH, int* endM, int* endS) const;
  };

  // No bands, 30 minutes.
  CFasciaTurno() = default;
  virtual ~CFasciaTurno() = default;

  // False, nothing changed, unless 1 <= minutes <= 360.
  bool SetMatchLength(int minutes);
  // The match length in whole minutes.
  int GetMatchLength() const { return m_matchSeconds / 60; }

  int GetBandCount() const { return static_cast<int>(m_bands.size()); }
  // Null when the index is out of range.
  const CFascia* GetBand(int index) const;
  // -1 (nothing added) when the band overlaps one already held or is malformed (end before
  // start); otherwise appends it, sorts the list by day, start, end and returns the new count.
  int AddBand(const CFascia& band);
  // -1 index out of range; -2 the band overlaps a band at another index or is malformed;
  // otherwise overwrites in place (the list is not sorted again) and returns 1.
  int ReplaceBand(int index, const CFascia& band);
  // False when there is no band at index; later bands move down one place.
  bool RemoveBand(int index);

 private:
  int m_matchSeconds = kDefaultMatchSeconds;
  std::vector<CFascia> m_bands;
};

// Two bands overlap when they lie on the same day and each starts before the other ends; bands
// that only touch do not overlap.
bool BandsOverlap(const CFasciaTurno::CFascia& a, const CFasciaTurno::CFascia& b);

}  // namespace qorn
