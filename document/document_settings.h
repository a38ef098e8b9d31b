// Process-wide values of the document object: the preferences of the profile section "Settings"
// that live outside the document, the silent-new-document flag, the format version of the document
// being read and the age of the player database.
#pragma once

#include <cstdint>

namespace qorn {

// ---- Preferences ("Settings"), read by the document's constructor, written by its destructor ----

// PublishLogistics: the publish-logistics option that a new meeting takes (off at start).
bool GetPublishLogisticsPreference();
void SetPublishLogisticsPreference(bool on);
// MaxNetworkGap: the largest network latency of the hub client in microseconds, 0 off (2000).
int GetMaxNetworkGap();
void SetMaxNetworkGap(int microseconds);
// NameDecoration: how homonyms are told apart after a load: 0 off, 1 card number, 2 birth date,
// 3 unique id, 4 club id (1 at start).
int GetNameDecoration();
void SetNameDecoration(int mode);
// ScoreWarnCheck and ScoreWarn: the upset warning on result entry and its threshold (on, 2000).
bool GetScoreWarnCheck();
void SetScoreWarnCheck(bool on);
int GetScoreWarn();
void SetScoreWarn(int threshold);
// LockLiveScorePrefs (0 at start).
int GetLockLiveScorePrefs();
void SetLockLiveScorePrefs(int value);
// OptimizeRefereeSequence: referee sequencing of the groups (0 at start).
int GetOptimizeRefereeSequence();
void SetOptimizeRefereeSequence(int value);

// ---- State of the document's life ----

// While set, a new document is made from the stored choices of the new-document dialog without
// showing it. Set at start and by every load; cleared by every new document and successful load.
bool IsSilentNewDocument();
void SetSilentNewDocument(bool on);

// The format version of the document being read (or last read): set by the header reader before
// any record is read. The current format (0x40034) at start.
int32_t LoadedFileVersion();
void SetLoadedFileVersion(int32_t version);

// Days between the date of the first player database loaded by the process and its load; -1
// until known.
int DaysSinceDbUpdate();
void SetDaysSinceDbUpdate(int days);

// Every value above back to its value at program start.
void ResetDocumentSettings();

}  // namespace qorn
