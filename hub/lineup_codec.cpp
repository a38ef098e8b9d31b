/*
 * Translates a team tie between the model and the hub's one-line text, and passes a single match
 * through to its own sync text. Parts of a tie's text are divided by '!': the first holds
 * logistics, live flags and an optional change time, the others one line-up token per sub-match.
 * Encoding builds tokens from the players' positions in their teams; decoding turns those
 * positions back into players, so both sides need the same team order. The comparison with a
 * remote text yields tokens joined by 'H', the form the line-up functions accept. The hub's marks
 * on a match live in its floating values.
 */
#include "hub/lineup_codec.h"

#include <cctype>
#include <charconv>
#include <cinttypes>
#include <system_error>

#include "foundation/text_helpers.h"
#include "model/member.h"
#include "model/team_formats.h"

namespace qorn {

namespace {

// Gives null for an empty side as well as for a participant that is not a team; the encoder and
// the token check both refuse the tie then.
const CLeader* TeamOf(const CTMatch& tie, int side) {
  const CMember* m = tie.GetParticipant(side);
  if (m == nullptr || !m->IsLeader()) return nullptr;
  return dynamic_cast<const CLeader*>(m);
}

// The player's index in its team, -1 when missing or not a component.
int ComponentIndex(const CLeader* team, const CMember* player) {
  if (team == nullptr || player == nullptr) return -1;
  return team->IndexOfComponent(player);
}

// The player index a token character stands for, -1 when it is not a valid one of the team.
int TokenIndex(const CLeader* team, char c) {
  // One character holds one position, so only 0 to 9 can be expressed, and a team of three accepts
  // '0' to '2'.
  if (c < '0' || c > '9') return -1;
  const int index = c - '0';
  return index < team->GetComponentCount() ? index : -1;
}

const CGaraSquadraSubType::CVariant* VariantOf(const CTMatch& tie) {
  return FindTeamVariant(tie.GetTeamFormatCode(), nullptr);
}

}  // namespace

bool IsHubInStep(const CTMatch& match) { return match.FloatingVals().TestFlag(kHubInStepFlag); }

void SetHubInStep(CTMatch& match, bool on) { match.FloatingVals().SetFlag(kHubInStepFlag, on); }

// The hub's flags are kept in the round index of the floating values, so whatever else writes that
// index overwrites them.
int32_t GetHubFlags(const CTMatch& match) { return match.FloatingVals().GetRoundIndex(); }

// Replaces all the flags at once; to change one bit, read the present value first and combine.
void SetHubFlags(CTMatch& match, int32_t flags) { match.FloatingVals().SetRoundIndex(flags); }

bool IsHubLocked(const CTMatch& match) { return (GetHubFlags(match) & kHubLockedFlag) != 0; }

// Empty parts are kept and there is at least one part, even for an empty text: "a!!b" gives three.
// Callers that take element 0 without a check rely on this.
std::vector<std::string> SplitHubText(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      break;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  return parts;
}

std::string JoinStrings(const std::vector<std::string>& parts, char separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += separator;
    out += parts[i];
  }
  return out;
}

// Writes the token of the sub-match with zero-based index i, or leaves out empty and returns
// false. In a singles slot, players 2 and 1 of the first sub-match give "M1S21".
bool EncodeSubMatchLineup(const CTMatch& tie, int i, std::string& out) {
  out.clear();
  if (!tie.IsTeamTie()) return false;
  const CLeader* team1 = TeamOf(tie, 0);
  const CLeader* team2 = TeamOf(tie, 1);
  if (team1 == nullptr || team2 == nullptr) return false;
  const CTMatch* sub = tie.GetSubMatch(i);
  if (sub == nullptr) return false;
  const CGaraSquadraSubType::CVariant* variant = VariantOf(tie);
  if (variant == nullptr || i < 0 || i >= static_cast<int>(variant->slots.size())) return false;
  const int a = ComponentIndex(team1, sub->GetParticipant(0));
  const int b = ComponentIndex(team2, sub->GetParticipant(1));
  if (a < 0 || b < 0 || a > kMaxLineupIndex || b > kMaxLineupIndex) return false;
  // The format's slot decides between singles and doubles, not the presence of partners, so a
  // doubles slot with a partner missing yields no token.
  if (!IsDoublesSlot(variant->slots[static_cast<size_t>(i)])) {
    out = StringFormat("M%dS%d%d", i + 1, a, b);
    return true;
  }
  const int a2 = ComponentIndex(team1, sub->GetPartner(0));
  const int b2 = ComponentIndex(team2, sub->GetPartner(1));
  if (a2 < 0 || b2 < 0 || a2 > kMaxLineupIndex || b2 > kMaxLineupIndex) return false;
  // Both players of the first team come before those of the second: for the third sub-match, 0 and
  // 1 against 1 and 2 give "M3S0112".
  out = StringFormat("M%dS%d%d%d%d", i + 1, a, a2, b, b2);
  return true;
}

namespace {

// True when a player of sub-match i stands at index 10 or more of its team.
bool HasIndexBeyondToken(const CTMatch& tie, int i) {
  // Tells a position too high for one digit from a player who is simply missing; only the former
  // is worth a log line.
  const CTMatch* sub = tie.GetSubMatch(i);
  const CLeader* team1 = TeamOf(tie, 0);
  const CLeader* team2 = TeamOf(tie, 1);
  if (sub == nullptr || team1 == nullptr || team2 == nullptr) return false;
  return ComponentIndex(team1, sub->GetParticipant(0)) > kMaxLineupIndex ||
         ComponentIndex(team2, sub->GetParticipant(1)) > kMaxLineupIndex ||
         ComponentIndex(team1, sub->GetPartner(0)) > kMaxLineupIndex ||
         ComponentIndex(team2, sub->GetPartner(1)) > kMaxLineupIndex;
}

}  // namespace

std::string EncodeTeamHubText(const CTMatch& tie, CLogInterface* log) {
  std::string logistics;
  tie.EncodeLogisticsText(logistics);
  std::string text = "G" + logistics + "^" + tie.GetLiveFlagsText();
  // The time of the tie's last change, as a single match's text carries it: a reader that does
  // not know it reads the live flags from their first characters and passes over the rest.
  if (tie.HasSyncId()) text += StringFormat("^u%" PRId64, tie.GetSyncId());
  const int count = tie.GetSubMatchCount();
  for (int i = 0; i < count; ++i) {
    std::string token;
    if (!EncodeSubMatchLineup(tie, i, token)) {
      if (log != nullptr && HasIndexBeyondToken(tie, i)) {
        log->Log(kLogInfo,
                 "formazione dell'incontro %d non trasmissibile: indice giocatore oltre 9 "
                 "nel sotto incontro %d",
                 tie.GetNumber(), i + 1);
      }
      // Stopping here keeps the tokens a gapless run from the first sub-match, and
      // BuildTeamUploadText relies on that when it counts them.
      break;
    }
    text += '!';
    text += token;
  }
  return text;
}

std::string EncodeHubText(const CTMatch& match, bool flag, CLogInterface* log) {
  if (match.IsTeamTie()) return EncodeTeamHubText(match, log);
  return match.EncodeSyncText(flag);
}

// Returns 1, or a negative code telling which check failed. With checkOnly the same checks run but
// the tie is left untouched.
int ApplyLineupToken(CTMatch& tie, const std::string& token, bool checkOnly) {
  const CLeader* team1 = TeamOf(tie, 0);
  const CLeader* team2 = TeamOf(tie, 1);
  if (team1 == nullptr || team2 == nullptr) return -103;
  // Guarantees that characters 0 to 4 exist before they are read below; the exact length depends
  // on the slot and is checked later.
  if (token.size() <= 4) return -1;
  if (token[0] != 'M') return -2;
  if (token[2] != 'S') return -3;
  if (token[1] < '1' || token[1] > '5') return -4;
  const int k = token[1] - '1';
  CTMatch* sub = tie.GetSubMatch(k);
  if (sub == nullptr) return -102;
  const CGaraSquadraSubType::CVariant* variant = VariantOf(tie);
  if (variant == nullptr) return -4;
  if (k >= static_cast<int>(variant->slots.size())) return -5;
  if (!IsDoublesSlot(variant->slots[static_cast<size_t>(k)])) {
    if (token.size() != 5) return -5;
    const int a = TokenIndex(team1, token[3]);
    if (a < 0) return -21;
    const int b = TokenIndex(team2, token[4]);
    if (b < 0) return -22;
    CMember* p1 = team1->GetComponent(a);
    CMember* p2 = team2->GetComponent(b);
    const int count = tie.GetSubMatchCount();
    for (int j = 0; j < count; ++j) {
      if (j == k) continue;
      const CTMatch* other = tie.GetSubMatch(j);
      if (other == nullptr || j >= static_cast<int>(variant->slots.size()) ||
          IsDoublesSlot(variant->slots[static_cast<size_t>(j)])) {
        continue;
      }
      // The same two players may not meet in two singles sub-matches. The comparison uses what the
      // tie holds at this moment, not the other tokens of a list.
      if (other->GetParticipant(0) == p1 && other->GetParticipant(1) == p2) return -201;
    }
    if (!checkOnly) {
      sub->SetParticipant(0, p1);
      sub->SetParticipant(1, p2);
      // A singles sub-match has no partners, so any left from an earlier line-up are cleared.
      sub->SetPartner(0, nullptr);
      sub->SetPartner(1, nullptr);
    }
    return 1;
  }
  // Characters 3 and 4 are the first team's pair, 5 and 6 the second's; a pair made of one player
  // twice is refused.
  if (token.size() != 7) return -5;
  const int a1 = TokenIndex(team1, token[3]);
  const int a2 = TokenIndex(team1, token[4]);
  if (a1 < 0 || a2 < 0) return -31;
  if (a1 == a2) return -41;
  const int b1 = TokenIndex(team2, token[5]);
  const int b2 = TokenIndex(team2, token[6]);
  if (b1 < 0 || b2 < 0) return -32;
  if (b1 == b2) return -42;
  if (!checkOnly) {
    sub->SetParticipant(0, team1->GetComponent(a1));
    sub->SetParticipant(1, team2->GetComponent(b1));
    sub->SetPartner(0, team1->GetComponent(a2));
    sub->SetPartner(1, team2->GetComponent(b2));
  }
  return 1;
}

// Takes one token or several joined by 'H', which cannot occur inside a valid token. Empty pieces
// are dropped, and a list with nothing left gives -141.
int ApplyLineup(CTMatch& tie, const std::string& tokens) {
  if (!tie.IsTeamTie()) return -101;
  if (tie.GetParticipant(0) == nullptr || tie.GetParticipant(1) == nullptr) return -102;
  std::vector<std::string> list;
  for (const std::string& t : SplitHubText(tokens, 'H')) {
    if (!t.empty()) list.push_back(t);
  }
  if (list.empty()) return -141;
  for (size_t i = 0; i < list.size(); ++i) {
    // The first pass changes nothing, so a token refused here leaves the line-up as it was. The
    // code carries the position: the third token gives -303.
    if (ApplyLineupToken(tie, list[i], true) < 1) return -301 - static_cast<int>(i);
  }
  for (size_t j = 0; j < list.size(); ++j) {
    // The checks run again because each token now meets the pairs set by those before it: two
    // tokens bringing the same new singles pair both pass above, and the second is refused here.
    if (ApplyLineupToken(tie, list[j], false) < 1) return -401 - static_cast<int>(j);
  }
  return 1;
}

// Returns the change time in a tie's text, or 0 without a valid one. In "G..^F^u1700!M1S01" the
// logistics are cut at the first '^' and the tokens at '!', leaving "F^u1700"; the search starts
// after the flags and finds 1700.
int64_t TeamHubTextTime(const std::string& text) {
  const size_t caret = text.find('^');
  const std::string rest = caret == std::string::npos ? text : text.substr(caret + 1);
  const std::vector<std::string> pieces = SplitHubText(SplitHubText(rest, '!')[0], '^');
  for (size_t i = 1; i < pieces.size(); ++i) {
    const std::string& piece = pieces[i];
    if (piece.size() < 2 || piece[0] != 'u') continue;
    int64_t time = 0;
    const char* first = piece.data() + 1;
    const char* last = piece.data() + piece.size();
    const auto [end, error] = std::from_chars(first, last, time, 10);
    // The digits must fill the whole piece and be above zero, so "u17x", "u0" or an overflowing
    // number is passed over.
    if (error == std::errc() && end == last && time > 0) return time;
  }
  return 0;
}

// For a tie, returns 1, or 2 when the logistics decoder answered above 1; zero or less is a
// failure. Parts are applied to the match in order, so a failure can come after earlier ones took
// effect.
int DecodeHubText(CTMatch& match, const std::string& text, bool flag) {
  if (!match.IsTeamTie()) return match.DecodeSyncText(text, flag);
  if (text.empty()) return -1;
  const size_t caret = text.find('^');
  if (caret == 0) return -1;
  std::string rest = text;
  bool logisticsChanged = false;
  if (caret != std::string::npos) {
    if (text[0] != 'G') return -2;
    const int r = match.DecodeLogisticsText(text.substr(1, caret - 1), flag);
    if (r < 1) return r;
    logisticsChanged = r > 1;
    rest = text.substr(caret + 1);
  }
  const std::vector<std::string> parts = SplitHubText(rest, '!');
  if (parts.empty()) return -1;
  // The cut at '^' keeps the change time away from the flags parser.
  const int live = match.ParseLiveFlagsText(SplitHubText(parts[0], '^')[0]);
  if (live < 1) return live - 4000;
  for (size_t i = 1; i < parts.size(); ++i) {
    const int r = ApplyLineup(match, parts[i]);
    // The offsets keep the failing step recognisable: a first token refused with -301 becomes
    // -3301, while flag failures are moved by -4000.
    if (r <= 0) return r - 3000;
  }
  // Reached once every line-up part is applied; a text without a time leaves the present sync id
  // alone.
  if (const int64_t time = TeamHubTextTime(text); time > 0) match.SetSyncId(time);
  return logisticsChanged ? 2 : 1;
}

namespace {

bool IsTokenShape(const std::string& part) {
  return part.size() > 4 && part[0] == 'M' && part[2] == 'S';
}

}  // namespace

// Collects the remote tokens that differ from the local ones or have no local counterpart, and
// returns their number. Local M1S01 and M2S10 against remote M1S01 and M2S12 give "M2S12" and 1.
// Differences in logistics or flags alone give 0; -1 means no team tie or a sub-match number out
// of range.
int DiffTeamLineup(const CTMatch& tie, const std::string& remoteText, std::string& out,
                   CLogInterface* log) {
  out.clear();
  if (!tie.IsTeamTie()) return -1;
  const std::string own = EncodeHubText(tie, false, log);
  if (own == remoteText) return 0;
  const std::vector<std::string> local = SplitHubText(own, '!');
  const std::vector<std::string> remote = SplitHubText(remoteText, '!');
  const int subCount = tie.GetSubMatchCount();
  std::vector<std::string> changed;
  for (const std::string& part : remote) {
    if (!IsTokenShape(part)) continue;
    const int k = part[1] - '0';
    if (k < 1 || k > subCount) {
      if (log != nullptr) log->Log(kLogInfo, "?invalid submatch index: %s", part.c_str());
      return -1;
    }
    const std::string* same = nullptr;
    for (const std::string& l : local) {
      if (IsTokenShape(l) && l[1] == part[1]) {
        same = &l;
        break;
      }
    }
    if (same == nullptr || *same != part) changed.push_back(part);
  }
  out = JoinStrings(changed, 'H');
  return static_cast<int>(changed.size());
}

bool BuildUploadText(const CTMatch& match, std::string& out) {
  out = "X0" + match.EncodeSyncText(false);
  return true;
}

// The tie's own text comes first under X0, then one "|X" section per sub-match, numbered from 1.
std::string BuildTeamUploadText(const CTMatch& tie, bool onlyNotInStep, CLogInterface* log) {
  if (!tie.IsTeamTie()) return tie.EncodeSyncText(false);
  const std::string own = EncodeHubText(tie, false, log);
  std::string text = "X0" + own;
  const int subCount = tie.GetSubMatchCount();
  // The parts after the first are the encoded tokens, so two tokens limit the loop to two
  // sub-matches; an implausible count falls back to all of them.
  int n = static_cast<int>(SplitHubText(own, '!').size()) - 1;
  if (n < 0 || n > subCount) n = subCount;
  for (int i = 0; i < n; ++i) {
    const CTMatch* sub = tie.GetSubMatch(i);
    if (sub == nullptr) continue;
    // Skipped sub-matches leave a gap in the numbers, so X3 still means the third one when the
    // second is omitted.
    if (onlyNotInStep && IsHubInStep(*sub)) continue;
    text += "|X" + std::to_string(i + 1) + sub->EncodeSyncText(true);
  }
  return text;
}

}  // namespace qorn
