// The entry-fee statement: what every club owes for the entries of its players, per club, per
// player and per competition. Amounts are int32 cents throughout. A doubles entry costs each of
// its two players half the fee (cents, truncated: 1,501 gives 750 each); team competitions are
// left out; placeholder entries are counted apart. CCostiBox computes the statement and writes
// its CSV and PDF; the dialog's lists read it through the queries below.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace qorn {

class CGara;
class CManifestazione;
class CMember;
class CPdfDocument;
class CSocieta;

// Levels of a statement row.
inline constexpr int32_t kCostRowClub = 0;
inline constexpr int32_t kCostRowPlayer = 1;
inline constexpr int32_t kCostRowCompetition = 2;

// The table type of the export settings.
inline constexpr int kCostTableClubs = 0;
inline constexpr int kCostTableClubsPlayers = 1;
inline constexpr int kCostTableAll = 2;

struct CostRow {
  int32_t level = kCostRowClub;
  std::string name;
  int32_t amount = 0;  // cents
  int32_t club = 0;
  int32_t count1 = -1;  // club rows without players: players of the club (-1 not shown)
  int32_t count2 = -1;  // and their (player, competition) fees
};

// "%.2lf" of the euro value; with comma every "." becomes ",".
std::string FormatCents(int32_t cents, bool comma);
// What a player pays of a stored fee in a competition of that type kind: half (truncated) for
// doubles (2), nothing for teams (3), the fee otherwise.
int32_t PlayerShareOfFee(int32_t fee, int kind);
// The type kind of a competition; a type missing from the catalogue counts as singles (1).
int FeeKindOf(const CGara* gara);

class CCostiBox {
 public:
  // One competition of a player: the stored fee (summed over repeated entries) and his share.
  struct CGaraFee {
    CGara* gara = nullptr;
    int32_t fee = 0;
    int32_t amount = 0;
  };
  struct CPlayerFees {
    CMember* player = nullptr;
    std::vector<CGaraFee> garas;                     // in the order they were met
    std::unordered_map<const CGara*, size_t> index;  // of garas
    int32_t Total() const;
  };
  struct CClubFees {
    int32_t club = 0;
    std::string name;
    std::vector<CPlayerFees> players;  // in the order they were met
    int32_t Total() const;
    int32_t FeeCount() const;
  };

  CCostiBox();
  virtual ~CCostiBox();
  CCostiBox(const CCostiBox&) = delete;
  CCostiBox& operator=(const CCostiBox&) = delete;

  // 1 done; -1 a player's club is not in the registry (or no registry); -2 an entry cannot be
  // read. A failure stops where it is and keeps what was computed.
  int Compute(CManifestazione* meeting, const CSocieta* clubs);

  void SetUseComma(bool on) { m_useComma = on; }
  bool GetUseComma() const { return m_useComma; }
  void SetIncludePlayers(bool on) { m_includePlayers = on; }
  bool GetIncludePlayers() const { return m_includePlayers; }
  void SetIncludeCompetitions(bool on) { m_includeCompetitions = on; }
  bool GetIncludeCompetitions() const { return m_includeCompetitions; }
  // The table type's options: 1 players, 2 players and competitions, anything else neither.
  void SetTableType(int type);

  // -1 the file cannot be written (nothing left behind), 1 written.
  int WriteCsv(const std::string& path) const;
  std::string FormatCsv() const;
  // 1 written, 0 otherwise (no row to print, a library failure, a failed write).
  int WritePdf(const std::string& path, std::string* error = nullptr) const;
  // Builds the board into doc (Helvetica added first): 1, or 0 when there is no row.
  int RenderTable(CPdfDocument& doc) const;
  std::vector<CostRow> BuildRows() const;

  // ---- Queries ----
  int32_t GetGrandTotal() const;
  int32_t GetPlaceholderCount() const { return m_placeholderCount; }
  int32_t GetPlaceholderTotal() const { return m_placeholderTotal; }
  // The clubs with a total other than 0, by name then code (byte-wise).
  std::vector<const CClubFees*> ClubsInOrder() const;
  const CClubFees* FindClub(int32_t club) const;
  CManifestazione* GetMeeting() const { return m_meeting; }

 private:
  int AddFee(CMember* player, CGara* gara, int32_t fee, int kind);

  CManifestazione* m_meeting = nullptr;
  const CSocieta* m_clubs = nullptr;
  std::map<int32_t, CClubFees> m_fees;
  std::unordered_map<const CMember*, size_t> m_playerSlot;  // index in its club's players
  int32_t m_placeholderCount = 0;
  int32_t m_placeholderTotal = 0;
  bool m_useComma = true;
  bool m_includePlayers = true;
  bool m_includeCompetitions = true;
};

}  // namespace qorn
