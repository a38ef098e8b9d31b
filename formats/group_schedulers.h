// Group placement providers: they tell the group draw which member goes to which position of
// which group, instead of drawing. The format owns at most one (CTournament's placement
// provider); the group draw asks it whenever it is present.
//
// - CManualScheduler reads the placement from a comma-separated text file written by the user
//   or by the groups export (one line per player: group, position, member id, further fields
//   ignored; blank lines and '#' comments skipped).
// - CCopyCatScheduler copies the groups of another competition (used by the merge).
//
// Providers borrow their members: they are the format's entrants, which outlive the provider.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "foundation/ascii_parser.h"
#include "model/tournament.h"

namespace qorn {

class CMember;

class CAbstractScheduler : public CPlacementProvider {
 public:
  // The longest error text kept (characters).
  static constexpr size_t kMaxErrorText = 499;

  CAbstractScheduler() = default;
  ~CAbstractScheduler() override;
  CAbstractScheduler(const CAbstractScheduler&) = delete;
  CAbstractScheduler& operator=(const CAbstractScheduler&) = delete;

  // Prepares the placement: 1 or more when it can be used; below 1 with the message in the
  // error text.
  virtual int Run() = 0;
  // Tells the provider that 1-based group `group` has the valid 1-based positions
  // first .. end - 1.
  virtual void DefineGroup(int group, int first, int end) = 0;
  // The member of 0-based (group, position); null when none.
  virtual CMember* GetMember(int group, int position) = 0;

  const std::string& GetErrorText() const { return m_errorText; }

 protected:
  // Stores a message, cut to kMaxErrorText characters.
  void SetErrorText(const std::string& text);

 private:
  std::string m_errorText;
};

// Copies the groups of another competition.
class CCopyCatScheduler : public CAbstractScheduler {
 public:
  // The key of (group, position): position + 16 x group, -1 unless group is 0..65535 and
  // position 0..15.
  static int MakeKey(int group, int position);

  int Run() override { return 1; }
  void DefineGroup(int /*group*/, int /*first*/, int /*end*/) override {}
  // Both 0-based; null for an invalid or absent key.
  CMember* GetMember(int group, int position) override;
  // Stores (or replaces) the member of 0-based (group, position); false for an invalid key.
  bool SetMember(int group, int position, CMember* member);

 private:
  std::map<int, CMember*> m_members;
};

// Reads the placement from a text file.
class CManualScheduler : public CAbstractScheduler, public CAsciiParser {
 public:
  static constexpr int kLineBufferSize = 65536;

  // Results of Run besides 1.
  static constexpr int kNoFile = -1;  // no file name, or the file cannot be opened/read
  static constexpr int kTooFewFields = -2;
  static constexpr int kBadGroup = -3;
  static constexpr int kBadPosition = -4;
  static constexpr int kUnknownId = -5;
  static constexpr int kDuplicateId = -6;
  static constexpr int kDuplicateCell = -7;

  CManualScheduler();
  ~CManualScheduler() override;

  // Always 1.
  int SetFileName(const std::string& path);
  const std::string& GetFileName() const { return m_fileName; }
  // Stores the member under its unique id (replacing an earlier member with that id).
  void AddKnownMember(CMember* member);

  // Without a file name "nome file mancante", -1; a file that cannot be opened "file non
  // trovato", -1; otherwise 1 when every line was accepted, or the negative code of the first
  // refused line with its message ("linea: %d, ..."). A refused file changes nothing: the
  // placement of an earlier successful Run stays.
  int Run() override;
  void DefineGroup(int group, int first, int end) override;
  CMember* GetMember(int group, int position) override;

  // The number of placements read by the last successful Run.
  int GetPlacementCount() const { return static_cast<int>(m_placements.size()); }

 protected:
  int OnComplete(int code, const char* path) override;
  int ProcessLine(char* line) override;

 private:
  std::string m_fileName;
  std::map<int32_t, CMember*> m_known;                   // unique id -> member
  std::map<int, std::pair<int, int>> m_groups;           // 1-based group -> [first, end)
  std::map<std::pair<int, int>, CMember*> m_placements;  // 1-based (group, position) -> member
  // What the reading in progress collects; committed only when every line was accepted.
  std::map<std::pair<int, int>, CMember*> m_reading;
  std::set<const CMember*> m_used;
};

}  // namespace qorn
