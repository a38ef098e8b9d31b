// The document root: it holds the meeting and frames it as the record "BGSH".
#pragma once

#include <cstdint>
#include <set>

#include "document/meeting.h"

namespace qorn {

class CGara;
class CIscritti;
class CMemberIndex;
class CMyFile;

class CBigStorage {
 public:
  CBigStorage();
  virtual ~CBigStorage();
  CBigStorage(const CBigStorage&) = delete;
  CBigStorage& operator=(const CBigStorage&) = delete;

  CManifestazione& Meeting() { return meeting_; }
  const CManifestazione& Meeting() const { return meeting_; }

  // Writes "BGSH" and the meeting below it. Members are written by the pool index each holds
  // (CMbSerializer::Write numbers them first). selection: the competitions to write (null: all).
  // 1; 0 when a write fails.
  int Write(CMyFile& stream, const std::set<const CGara*>* selection = nullptr) const;
  // Reads "BGSH" of format fileVersion into the meeting: the meeting reader's result; 0 on a
  // wrong tag, a short read or a bad chunk list. check: asked of each competition as it is read
  // (CGare::Read).
  int Read(CMyFile& stream, const CMemberIndex& pool, int32_t fileVersion,
           const CGare::ReadCheck& check = {});

  // A new document's meeting (CManifestazione::Reset).
  void ResetMeeting();
  // The entries of the current competition; null when no competition is current.
  CIscritti* FindCurrentIscritti() const;

 private:
  CManifestazione meeting_;
};

}  // namespace qorn
