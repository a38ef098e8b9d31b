// The process-wide values that reading a document file changes (the active region, the format
// version being read, the sector rules, the meeting's live-score options and publish-logistics
// option, the next bib number, the match defaults, the silent-new-document flag), kept so that a
// load that fails, or a file read for a merge, leaves them as they were.
#pragma once

#include <cstdint>

namespace qorn {

class CProcessValuesSnapshot {
 public:
  // Takes the current values.
  CProcessValuesSnapshot();
  // Puts them back; nothing here can fail, so it may run at the end of a guard.
  void Restore() const noexcept;

 private:
  int activeRegion_;
  int32_t loadedFileVersion_;
  int sectorRules_;
  uint32_t liveScoreOptions_;
  bool publishLogistics_;
  int nextBibNumber_;
  int defaultSetsIndex_;
  int defaultMatchMinutes_;
  bool silentNewDocument_;
};

}  // namespace qorn
