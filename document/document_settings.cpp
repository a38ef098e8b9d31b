/*
 * Keeps the process-wide document values in one struct in static storage, which the free functions
 * read and write directly. Setters store what they are given without a range check. The referee
 * sequencing setter also passes its value on to the engines, so that setting lives in two places.
 */
#include "document/document_settings.h"

#include "engines/engines_state.h"

namespace qorn {

namespace {

constexpr int32_t kCurrentDocumentFormat = 0x40034;

// The initialisers are the start values, and ResetDocumentSettings gets them back from a fresh
// struct, so a new field needs its start value here and nowhere else.
struct DocumentSettings {
  bool publishLogistics = false;
  int maxNetworkGap = 2000;
  int nameDecoration = 1;
  bool scoreWarnCheck = true;
  int scoreWarn = 2000;
  int lockLiveScorePrefs = 0;
  int optimizeRefereeSequence = 0;
  bool silentNewDocument = true;
  int32_t loadedFileVersion = kCurrentDocumentFormat;
  int daysSinceDbUpdate = -1;
};

DocumentSettings g_settings;

}  // namespace

bool GetPublishLogisticsPreference() { return g_settings.publishLogistics; }
void SetPublishLogisticsPreference(bool on) { g_settings.publishLogistics = on; }
int GetMaxNetworkGap() { return g_settings.maxNetworkGap; }
void SetMaxNetworkGap(int microseconds) { g_settings.maxNetworkGap = microseconds; }
int GetNameDecoration() { return g_settings.nameDecoration; }
void SetNameDecoration(int mode) { g_settings.nameDecoration = mode; }
bool GetScoreWarnCheck() { return g_settings.scoreWarnCheck; }
void SetScoreWarnCheck(bool on) { g_settings.scoreWarnCheck = on; }
int GetScoreWarn() { return g_settings.scoreWarn; }
void SetScoreWarn(int threshold) { g_settings.scoreWarn = threshold; }
int GetLockLiveScorePrefs() { return g_settings.lockLiveScorePrefs; }
void SetLockLiveScorePrefs(int value) { g_settings.lockLiveScorePrefs = value; }
int GetOptimizeRefereeSequence() { return g_settings.optimizeRefereeSequence; }
// The groups read the switch from the engines' own copy (they cannot see the document).
void SetOptimizeRefereeSequence(int value) {
  g_settings.optimizeRefereeSequence = value;
  // The engines get only on or off: 2 is kept as 2 above but arrives there as true.
  SetGroupRefereeSequencing(value != 0);
}

bool IsSilentNewDocument() { return g_settings.silentNewDocument; }
void SetSilentNewDocument(bool on) { g_settings.silentNewDocument = on; }

int32_t LoadedFileVersion() { return g_settings.loadedFileVersion; }
void SetLoadedFileVersion(int32_t version) { g_settings.loadedFileVersion = version; }

int DaysSinceDbUpdate() { return g_settings.daysSinceDbUpdate; }
void SetDaysSinceDbUpdate(int days) { g_settings.daysSinceDbUpdate = days; }

// Resets this struct only and doesn't call SetGroupRefereeSequencing; ResetDocumentState calls
// ResetEnginesState separately.
void ResetDocumentSettings() { g_settings = DocumentSettings(); }

}  // namespace qorn
