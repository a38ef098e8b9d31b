// The texts of matches and team ties exchanged with the live-score hub: the team tie's sync text
// with its line-up tokens (which player of each team plays each sub-match), their checked
// application to a tie, the tokens the hub changed, and the texts of the upload block.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/logger.h"
#include "model/match.h"

namespace qorn {

// Bit of the match's floating-values flags: the match is in step with the hub (equal to the
// hub's version, or taken from it). Set and cleared only by the hub code.
inline constexpr uint32_t kHubInStepFlag = 0x4;
// Bit of the hub flags word (the match's fourth floating value, the "Y" part of its sync text):
// the hub holds the match locked.
inline constexpr int32_t kHubLockedFlag = 0x1;
// Line-up tokens carry one character per player index.
inline constexpr int kMaxLineupIndex = 9;

bool IsHubInStep(const CTMatch& match);
void SetHubInStep(CTMatch& match, bool on);
int32_t GetHubFlags(const CTMatch& match);
void SetHubFlags(CTMatch& match, int32_t flags);
bool IsHubLocked(const CTMatch& match);

// A team tie: EncodeTeamHubText; a single match or sub-match: its sync text.
std::string EncodeHubText(const CTMatch& match, bool flag, CLogInterface* log = nullptr);
// "G" logistics "^" live flags, "^u" and the time of the tie's last change when it has one, then
// "!" and the token of each sub-match while its line-up can be encoded. A player index above 9
// cannot travel: the list ends there and the fact is logged.
std::string EncodeTeamHubText(const CTMatch& tie, CLogInterface* log = nullptr);
// The change time a tie's text carries ("^u" after the live flags); 0 for none or unreadable.
int64_t TeamHubTextTime(const std::string& text);
// "M%dS%d%d" (singles) or "M%dS%d%d%d%d" (doubles) of sub-match i (0-based); false, out empty,
// when it cannot be encoded (see the source for the cases; an index of 10 or more included).
bool EncodeSubMatchLineup(const CTMatch& tie, int i, std::string& out);

// Applies a hub text: a single match through CTMatch::DecodeSyncText (flag: keep logistics);
// a team tie (its change time taken when the text carries one): 1 or 2 applied (2: logistics
// changed), -1 no content or "^" first, -2 no "G"
// before "^", the logistics decoder's result below 1, live flags result - 4000, line-up result
// - 3000.
int DecodeHubText(CTMatch& match, const std::string& text, bool flag);
// Tokens separated by "H": 1; -101 not a team tie; -102 a team missing; -141 no token;
// -301 - i token i failed the check pass (nothing changed); -401 - j failed when applied.
int ApplyLineup(CTMatch& tie, const std::string& tokens);
// One token: 1, or -103 a side not a team, -1 too short, -2 no "M", -3 no "S", -4 sub-match
// digit not 1..5 or format unknown, -102 no such sub-match, -5 slot out of range or length,
// -21/-22 bad singles index, -201 the pair already plays another singles, -31/-32 bad doubles
// index, -41/-42 the same player twice in a doubles.
int ApplyLineupToken(CTMatch& tie, const std::string& token, bool checkOnly);
// The tokens of remoteText that are new or differ from the tie's own, joined by "H" into out:
// their count (0 none); -1 not a team tie or a sub-match number out of range.
int DiffTeamLineup(const CTMatch& tie, const std::string& remoteText, std::string& out,
                   CLogInterface* log = nullptr);

std::string JoinStrings(const std::vector<std::string>& parts, char separator);
// Every part between separators, empty parts kept.
std::vector<std::string> SplitHubText(const std::string& text, char separator);

// "X0" and the match's sync text; true.
bool BuildUploadText(const CTMatch& match, std::string& out);
// "X0" and the tie's text, then "|X<i>" and each sub-match's sync text (with onlyNotInStep, only
// those not in step); a single match gives its plain sync text.
std::string BuildTeamUploadText(const CTMatch& tie, bool onlyNotInStep,
                                CLogInterface* log = nullptr);

}  // namespace qorn
