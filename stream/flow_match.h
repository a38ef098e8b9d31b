// The compact form of the matches in the publication tree: a match (CFlowMatch) made of one unit
// (CFlowMatchUnit) per single match or per played sub-match of a team tie, the matches of a group
// or of a bracket level (CFlowMatchList) and a group's standings (CFlowMatchesRank). Sides are
// 16-bit publication indexes (0xFFFF: no entrant or a placeholder). A set takes one byte: only
// the loser's points are stored, the winner's follow from a set to 11 with a two-point margin.
// The same classes give the texts the pages print. Errors throw CStreamException.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "stream/stream_obj.h"

namespace qorn {

// Flow status of a unit and of a match.
constexpr int kFlowNotPlayable = 0;
constexpr int kFlowPlayable = 1;  // playable or in progress
constexpr int kFlowCancelled = 2;
constexpr int kFlowDecided = 3;

// Side outcome.
constexpr int kFlowPlayed = 0;
constexpr int kFlowRetired = 1;
constexpr int kFlowAbsent = 2;

// No entrant, or a placeholder.
constexpr uint32_t kFlowNoId = 0xFFFF;

// Tie flags of a team tie.
constexpr uint32_t kFlowTieDrawDecided = 0x1;  // a drawn tie is decided all the same
constexpr uint32_t kFlowTieSide2Wins = 0x2;    // the second side is the winner
constexpr uint32_t kFlowTieMatchFlag = 0x4;    // a flag of the match, copied as it stands

constexpr int kFlowMaxSets = 7;
// The highest score of the loser of a set that a set byte can carry.
constexpr int kFlowMaxLoserPoints = 126;

// Neither 0 nor 0xFFFF.
inline bool IsValidFlowId(uint32_t id) {
  id &= 0xFFFF;
  return id != 0 && id != kFlowNoId;
}

// What the replay of a compact live-score text gives a unit.
struct CFlowLiveScoreReplay {
  int result = -1;  // 0 side 1 won, 1 side 2 won, 2 not decided; negative: the replay failed
  int setsToWin = 0;
  int setsPlayed = 0;  // at most 7
  int points[2][kFlowMaxSets] = {};
  int setWinner[kFlowMaxSets] = {-1, -1, -1, -1, -1, -1, -1};  // 0 side 1, 1 side 2, -1 none
};
// Decodes a compact live-score text and replays it; false when the text does not decode. The
// live score belongs to the match model: the program installs its parser (null: every live-score
// text is refused as undecodable).
using FlowLiveScoreParser = bool (*)(const std::string& text, CFlowLiveScoreReplay* out);
void SetFlowLiveScoreParser(FlowLiveScoreParser parser);
FlowLiveScoreParser GetFlowLiveScoreParser();

// A short text of a match built on the stack: the numbers of its sets with their separators, or
// one of its fixed notes. Such texts hold digits, signs, separators, spaces, brackets and the
// letters of the notes only: no byte that HTML escaping replaces, no line end and no NUL, so a
// page copies them as they stand. Room for the longest, seven sets of two numbers.
class CFlowText {
 public:
  void Put(char c) { *m_end++ = c; }
  // A literal.
  template <size_t N>
  void Put(const char (&text)[N]) {
    std::memcpy(m_end, text, N - 1);
    m_end += N - 1;
  }
  // "%d"
  void Number(int value) { m_end = PutNumber(m_end, value); }
  // "%d-%d"
  void Pair(int a, int b) {
    char* end = PutNumber(m_end, a);
    *end++ = '-';
    m_end = PutNumber(end, b);
  }
  void Clear() { m_end = m_buffer; }
  bool Empty() const { return m_end == m_buffer; }
  std::string_view View() const {
    return std::string_view(m_buffer, static_cast<size_t>(m_end - m_buffer));
  }
  std::string Text() const { return std::string(View()); }

 private:
  // "%d" at out; the end of the digits. Points and sets are mostly below 100.
  static char* PutNumber(char* out, int value) {
    const auto v = static_cast<unsigned>(value);
    if (v < 10) {
      *out = static_cast<char>('0' + v);
      return out + 1;
    }
    if (v < 100) {
      std::memcpy(out, kDigitPairs + 2 * v, 2);
      return out + 2;
    }
    return PutLongNumber(out, value);
  }
  static constexpr char kDigitPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  static char* PutLongNumber(char* out, int value);

  // Per set at most ", " and two numbers of 11 characters with "-" between them.
  char m_buffer[kFlowMaxSets * 25 + 8];
  char* m_end = m_buffer;
};

// One single match, or one sub-match of a team tie.
class CFlowMatchUnit {
 public:
  CFlowMatchUnit() { Reset(); }

  // Ids and partner ids 0xFFFF, sets won, points and sets played 0, outcomes 0, sets to win 3,
  // status 0, live result -1 (the live-score text is kept; the constructor empties it).
  void Reset();

  // Sets to win outside 2..4 throw the standard exception "exception encoding sets".
  void Encode(std::vector<uint8_t>& out);
  void Decode(const std::vector<uint8_t>& bytes, const StreamHeader* context);
  void Decode(CStreamReader& reader, const StreamHeader* context);
  // Decodes and replays the live-score text into the live result, sets to win, sets played, the
  // points and the sets won; 0 when the text does not decode, else 1.
  int ParseLiveScore();

  // "%d-%d" sets won, empty while status 0.
  std::string GetSetsText() const;
  // Cancellation, absence and retirement notes, or the played sets "11-5, 9-11".
  std::string GetDetailText() const;
  // The score seen from the match winner: "5,-9,9,10", " (R)" after a retirement; "n.d." for a
  // live score not decided.
  std::string GetScoreText() const;
  // The same texts appended to text.
  void PutSetsText(CFlowText* text) const;
  void PutDetailText(CFlowText* text) const;
  void PutScoreText(CFlowText* text) const;
  void Dump() const;

  int32_t m_sideId[2];
  int32_t m_partnerId[2];
  int32_t m_setsWon[2];
  int32_t m_points[2][kFlowMaxSets];  // side 1's points in sets 1..7, then side 2's
  int32_t m_setsPlayed;
  int32_t m_outcome[2];
  int32_t m_setsToWin;
  int32_t m_status;
  std::string m_liveText;
  int32_t m_liveResult;
};

// One match.
class CFlowMatch {
 public:
  CFlowMatch() = default;

  void Encode(std::vector<uint8_t>& out);
  void Decode(const std::vector<uint8_t>& bytes, const StreamHeader* context);
  // The same from a reader over exactly the match's record.
  void Decode(CStreamReader reader, const StreamHeader* context);
  // A decided match without won counts: the present side wins by walkover ("match encoding
  // result is a tie" between two present valid sides).
  void Normalize();

  int GetStatus() const { return m_status; }
  bool IsDecided() const { return m_status > kFlowPlayable; }
  // 0 unless decided; refuses a drawn match not decided by the tie flags.
  uint16_t GetWinnerId() const;
  uint16_t GetLoserId() const;
  // -1 a team tie, -2 not exactly one unit, else the unit's live result.
  int GetLiveWinner() const;
  bool HasLivePoints() const;

  std::string GetScoreText() const;
  std::string GetWinnerScoreText() const;
  std::string GetScheduleText() const;
  std::string GetDetailText() const;
  // GetScoreText and GetWinnerScoreText (throwing as it does) appended to text.
  void PutScoreText(CFlowText* text) const;
  void PutWinnerScoreText(CFlowText* text) const;
  // GetDetailText appended to text when it is a short text (that of a single match that is not
  // scheduled, or "n.d."); false, text unchanged, for a schedule or a team tie.
  bool PutShortDetailText(CFlowText* text) const;
  void Dump() const;

  std::vector<CFlowMatchUnit> m_units;
  uint16_t m_sideId[2] = {0, 0};
  uint8_t m_won[2] = {0, 0};  // sets won (single match) or sub-matches won (team tie)
  int32_t m_outcome[2] = {0, 0};
  uint8_t m_team = 0;
  int32_t m_status = 0;
  int32_t m_matchId = -1;
  uint8_t m_scheduled = 0;
  int32_t m_table = 0;     // 11 bits carried
  int32_t m_day = 0;       // day number; negative when not fixed
  int32_t m_start = 0;     // seconds of the day, 17 bits carried
  int32_t m_duration = 0;  // seconds, 16 bits carried
  int32_t m_referee = 0;   // 16 bits carried, signed
  uint32_t m_tieFlags = 0;
};

// The matches of a group or of a bracket level (at most 65535).
class CFlowMatchList {
 public:
  void Add(const CFlowMatch& match) { m_matches.push_back(match); }
  void Add(CFlowMatch&& match) { m_matches.push_back(std::move(match)); }
  void Reserve(size_t count) { m_matches.reserve(count); }
  size_t Count() const { return m_matches.size(); }
  int CountScheduled() const;
  // Decided matches (status above 1).
  int CountDecided() const;

  void Encode(std::vector<uint8_t>& out);
  void Decode(const std::vector<uint8_t>& bytes, const StreamHeader* context);
  void Dump() const;

  std::vector<CFlowMatch> m_matches;
};

// One standings row.
class CFlowRankRow {
 public:
  CFlowRankRow() { Reset(); }
  void Reset();

  void Encode(std::vector<uint8_t>& out) const;
  void Decode(const std::vector<uint8_t>& bytes, const StreamHeader* context);

  uint16_t m_id;
  uint8_t m_points;
  uint8_t m_won;   // 7 bits
  uint8_t m_lost;  // 7 bits
  uint8_t m_notQualified;
  std::string m_text;
};

// A group's standings (at most 255 rows).
class CFlowMatchesRank {
 public:
  void Add(const CFlowRankRow& row) { m_rows.push_back(row); }
  size_t Count() const { return m_rows.size(); }

  void Encode(std::vector<uint8_t>& out) const;
  void Decode(const std::vector<uint8_t>& bytes, const StreamHeader* context);
  void Dump() const;

  std::vector<CFlowRankRow> m_rows;
};

}  // namespace qorn
