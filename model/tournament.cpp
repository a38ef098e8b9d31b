// The abstract competition format: entrants, seeding, identifier, match defaults, result
// updates and the defaults of the format interface.
#include "model/tournament.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <stdexcept>
#include <utility>

#include "foundation/prng.h"
#include "foundation/sha.h"
#include "model/member.h"
#include "model/member_info.h"
#include "platform/clock.h"

namespace qorn {

void AddSimulationMessage(CSimulationMessageList* list, int32_t code, uint8_t flag,
                          const std::string& text) {
  if (list == nullptr) return;
  list->push_back(CSimulationMessage{code, flag, text});
}

// Compares members by pointer. A member listed at place 5 moves to 3 when merged with 3, and stays
// at 3 when merged with 9. The 0 for a null member is also the index of the first entry, so a
// caller that uses the index must pass a member.
int MergeMinPlacement(CPlacementList& list, int32_t place, CMember* member) {
  if (member == nullptr) return 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].member == member) {
      list[i].place = std::min(list[i].place, place);
      return static_cast<int>(i);
    }
  }
  list.push_back(CPlacement{member, place});
  return static_cast<int>(list.size() - 1);
}

CMember* GetPlacementMember(const CPlacementList& list, int index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return list[static_cast<size_t>(index)].member;
}

// ---- Construction ----

CTournament::CTournament() { CreateId(); }

// Clears explicitly because the members would otherwise be destroyed in reverse order, dropping
// the references in m_held while m_entrants still pointed at those members.
CTournament::~CTournament() { ClearEntrants(); }

void CTournament::CreateId() {
  unsigned char bytes[256];
  CPRNG* prng = CPRNG::GetInstance();
  for (unsigned char& b : bytes)
    b = static_cast<unsigned char>(prng != nullptr ? prng->NextByte() : 0);
  Sha1Context ctx;
  Sha1Init(&ctx);
  Sha1Update(&ctx, bytes, sizeof bytes);
  // The digest goes straight into m_id, whose 20 bytes are exactly the length of a SHA-1 digest.
  Sha1Final(m_id.data(), &ctx);
}

void CTournament::SetErrorText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Cuts the text to the buffer and always ends it with a null. The current GetErrorText() must
  // not be passed as an argument, since vsnprintf may not read from the buffer it writes.
  std::vsnprintf(m_errorText.data(), m_errorText.size(), format, args);
  va_end(args);
}

void CTournament::SetPlacementProvider(std::unique_ptr<CPlacementProvider> provider) {
  m_placementProvider = std::move(provider);
}

// ---- Entrants ----

int CTournament::AddEntrant(CMember* member) {
  if (member == nullptr || GetEntrantCount() >= kMaxEntrants) return 0;
  // Each entry gets its own reference, even when the same member is added twice; duplicates are
  // not looked for. ReplaceEntrant relies on this one-to-one count.
  m_held.emplace_back(member);
  m_entrants.push_back(CEntrant{member, 0});
  return 1;
}

CMember* CTournament::GetEntrantMember(int i) const {
  if (i < 0 || i >= GetEntrantCount()) return nullptr;
  return m_entrants[static_cast<size_t>(i)].member;
}

bool CTournament::SetEntrantValue(int i, int32_t value) {
  if (i < 0 || i >= GetEntrantCount()) return false;
  m_entrants[static_cast<size_t>(i)].value = value;
  return true;
}

void CTournament::ClearEntrants() {
  m_seedCount = 0;
  // Emptied before the references go: a release may destroy a pair, which releases its components.
  std::vector<CEntrant>().swap(m_entrants);
  std::vector<CMemberRef> held;
  // The references move to a local, so m_held is already empty when they are dropped at the end of
  // the function, and code run by a release finds no entrants left here.
  held.swap(m_held);
}

// A return of 0 means the number was adjusted, not that nothing was stored: with 10 entrants, 12
// stores 10 and -1 stores 0.
int CTournament::SetSeedCount(int n) {
  if (n < 0) {
    m_seedCount = 0;
    return 0;
  }
  if (n > GetEntrantCount()) {
    m_seedCount = GetEntrantCount();
    return 0;
  }
  m_seedCount = n;
  return 1;
}

void CTournament::SortEntrants(int seed, int teamRatingPlayers) {
  if (teamRatingPlayers > 0) {
    // All entrants are checked and collected before any points are recomputed, so the exception
    // leaves every member and the order as they were.
    std::vector<CLeader*> teams;
    teams.reserve(m_entrants.size());
    for (const CEntrant& e : m_entrants) {
      CLeader* team =
          e.member != nullptr && e.member->IsLeader() ? dynamic_cast<CLeader*>(e.member) : nullptr;
      if (team == nullptr) throw std::runtime_error("Illegal internal state");
      teams.push_back(team);
    }
    for (CLeader* team : teams) team->RecalcPoints(teamRatingPlayers);
  }
  // A positive comparison puts a before b. std::sort is not stable, so entrants that compare equal
  // may change their relative order.
  std::sort(m_entrants.begin(), m_entrants.end(), [seed](const CEntrant& a, const CEntrant& b) {
    return CompareByRanking(a.member, b.member, seed) > 0;
  });
  for (size_t i = 0; i < m_entrants.size(); ++i) {
    // Numbers start at 1, so the best entrant gets 1. A null member must not reach this loop, and
    // AddEntrant refuses one.
    m_entrants[i].member->SetDrawOrder(static_cast<int32_t>(i + 1));
  }
}

// Collects the positions first, so the same count answers a check-only request and a real
// replacement. Only the member changes: the entry keeps its position and its value, and the seed
// count stays.
int CTournament::ReplaceEntrant(const CSubstitutionRequest& request) {
  std::vector<size_t> holders;
  for (size_t i = 0; i < m_entrants.size(); ++i) {
    if (m_entrants[i].member == request.memberToReplace) holders.push_back(i);
  }
  if (holders.empty() || request.checkOnly != 0) return static_cast<int>(holders.size());
  // Comes after the check-only return, so the holders can be counted before a member to enter is
  // known.
  if (request.memberToEnter == nullptr) return 0;
  for (size_t i : holders) m_entrants[i].member = request.memberToEnter;
  // The references follow; those on the member replaced go once the entrants are whole again.
  std::vector<CMemberRef> released;
  for (CMemberRef& held : m_held) {
    if (held.Get() == request.memberToReplace) {
      // The new reference is made before the old one moves to the local list, which drops it on
      // return. With two entries for the member, two references are exchanged.
      released.push_back(std::exchange(held, CMemberRef(request.memberToEnter)));
    }
  }
  return static_cast<int>(holders.size());
}

// ---- Match defaults ----

int CTournament::SetMatchDefaults(int setsIndex, int minutes) {
  m_defaultSetsIndex = setsIndex;
  m_defaultMinutes = minutes;
  return 1;
}

// Const because this format does not change, only the shared defaults. They apply to matches
// created afterwards, so call it before creating them.
void CTournament::ApplyMatchDefaults() const {
  SetDefaultSetsIndex(m_defaultSetsIndex);
  SetDefaultMatchMinutes(m_defaultMinutes);
}

// ---- Results ----

namespace {

// Takes the update text into a match (or sub-match); one that takes it is under way, then
// decided as far as its sets allow, and stamped with the time of the update.
int TakeUpdateText(CTMatch* match, const std::string& text) {
  const int result = match->SetFromSyncText(text);
  // A text that is not taken leaves the status and the synchronisation id alone. The status is set
  // before FinishResult so that it cannot overwrite a decision made there.
  if (result > 0) {
    match->SetStatus(kMatchInProgress);
    match->FinishResult();
    match->SetSyncId(static_cast<int64_t>(FileTimeNowUtc()));
  }
  return result;
}

}  // namespace

// The checks run before the text is read, and a placeholder is tested before playability so that
// it yields -1 rather than 0. A team tie must pass them twice, once for the tie and once for the
// sub-match.
int CTournament::ApplyLiveScoreUpdate(const CResultUpdate& update) {
  CTMatch* match = update.match;
  if (match == nullptr) return kUpdateNoMatch;
  if (match->FloatingVals().HasPlaceholder()) return -1;
  if (!match->FloatingVals().IsPlayable()) return 0;
  if (match->IsTeamTie()) {
    CTMatch* sub = match->GetSubMatch(update.subMatch);
    if (sub == nullptr) return kUpdateNoSubMatch;
    if (sub->FloatingVals().HasPlaceholder()) return -1;
    if (!sub->FloatingVals().IsPlayable()) return 0;
    // The answer of the text is dropped here: the tie is recomputed even when the sub-match
    // refuses the text, and the caller gets the result of that step.
    TakeUpdateText(sub, update.text);
    int shown = 0;
    return match->UpdateTeamTie(&shown);
  }
  return TakeUpdateText(match, update.text);
}

bool CTournament::FillCurrentPhase(int32_t* phase) {
  const int current = GetCurrentPhase();
  // Written even when the phase is 0, so the false return does not mean that phase is untouched.
  if (phase != nullptr) *phase = current;
  return current != 0;
}

void CTournament::SetOptionFlag(int on) {
  // 0x101 sets the bit while 0x100 clears it, since its low byte is 0. The other option bits keep
  // their values.
  if ((on & 0xFF) != 0) {
    m_optionFlags |= 1u;
  } else {
    m_optionFlags &= ~1u;
  }
}

// ---- Defaults of the format interface ----

int CTournament::Simulate(CSimulationMessageList* messages) {
  AddSimulationMessage(messages, -1, 0, "base class CTournament not supported");
  return 0;
}
bool CTournament::CanSubstitutePlayers() { return false; }
int CTournament::SubstitutePlayer(const CSubstitutionRequest&, CSubstitutionResult*) { return -1; }
int CTournament::HasGroups() { return 0; }
int CTournament::ExportGroups(const std::string&) { return 0; }
int CTournament::SetGroupSize(int) { return 0; }
bool CTournament::IsTopAB() { return false; }
bool CTournament::IsPhaseEditable(int) { return false; }
int CTournament::ExportKnockoutLogistics(const std::string&) { return -1; }
int CTournament::ClearKnockoutResults(bool) { return -1; }
int CTournament::SetThirdPlaceMatch(int) { return 0; }
int CTournament::GetThirdPlaceMatch() { return -1; }
std::vector<CQualifierRow>* CTournament::GetGroupQualifiers(int) { return nullptr; }
std::vector<CTMatch>* CTournament::GetGroupMatches(int) { return nullptr; }
int CTournament::GetGroupMembers(int, std::vector<CMember*>&) { return -1; }
CGroupedMatches* CTournament::GetGroup(int) { return nullptr; }
int CTournament::GetStageState() { return -1; }
int CTournament::GetGroupSummary(int, CGroupSummary*) { return -1; }
int CTournament::GetGroupStatus(int) { return -1; }
int CTournament::GetGroupsStatus() { return -1; }
// This -1 is non-zero, so callers must compare with 1 instead of testing for truth; the same holds
// for IsFirstDrawMade.
int CTournament::CanCreateNextPhaseDraw() { return -1; }
void CTournament::OnNextPhaseDrawFailed() {}
int CTournament::GetTreeDepth() { return -1; }
const char* CTournament::GetRoundName(int) { return nullptr; }
std::vector<CGTree*>* CTournament::GetRoundRecord(int, int) { return nullptr; }
int64_t CTournament::SetDrawParameter(int64_t) { return 0; }
int CTournament::GetCurrentSheet() { return -1; }
bool CTournament::SetCurrentSheet(int) { return false; }
int CTournament::GetLargestGroupSize(int*, int*) { return -1; }
CTreeTable* CTournament::GetSheet(int) { return nullptr; }
CTreeTable* CTournament::PeekSheet(int) { return nullptr; }
int CTournament::GetSheetCount() { return 0; }
// No sheets is the one request a format without a knock-out can meet; the placement mode is
// ignored.
bool CTournament::CreateSheets(int count, int) { return count == 0; }
bool CTournament::SetPlacementMode(int) { return false; }
int CTournament::GetNodeEditMode(const CGTree*) { return -1; }
int CTournament::StoreNodeMatch(CGTree*, const CTMatch&) { return -1; }
int CTournament::GetTopKind() { return 0; }
int CTournament::ZeroQuery() { return 0; }
bool CTournament::CanCreateTopXStage() { return false; }
int CTournament::SetTopKind(int) { return 0; }
int CTournament::SetGroupOptions(const CGroupOptions&) { return 1; }
// Lies outside the format codes 0 to 3, so it cannot be taken for one of them.
int CTournament::GetFormatCode() { return -2; }
int CTournament::GetProgressBarStyle() { return -1; }
int CTournament::GetKnockoutPhaseNumber() { return 0; }
int CTournament::AnticipateSameClubMatches() { return -1; }
// Code 0 stands for no team format, so accepting it needs nothing stored; a format that plays team
// ties must override this.
bool CTournament::SetTeamFormat(int32_t teamFormatCode) { return teamFormatCode == 0; }
bool CTournament::GetPreQualified(std::vector<CMember*>&) { return false; }
int CTournament::GetGroupPlaceCount() { return 0; }
// Answers 1 without storing the count, and GetPreQualifiedCount goes on returning 0.
int CTournament::SetPreQualifiedCount(int) { return 1; }
int CTournament::GetPreQualifiedCount() { return 0; }
int CTournament::IsFirstDrawMade() { return -1; }
void CTournament::ResetStageResult(int) {}
int CTournament::SetDistributionMode(int) { return 0; }
bool CTournament::SetQualifiersPerGroup(int count) { return count == 2; }
int CTournament::SimulateToEnd() { return 0; }
void CTournament::SetAuxValue(int value) { m_auxValue = value; }
int CTournament::CreateStreamPhase(CStreamObj*) { return -1; }
bool CTournament::CanAddThirdPlaceMatch() { return false; }
bool CTournament::CanRemoveThirdPlaceMatch() { return false; }
int CTournament::ChangeThirdPlaceMatch(int) { return -1; }
int CTournament::GetSeedCount() { return m_seedCount; }
int CTournament::GetOptionFlagOut(uint8_t* out) {
  const int bit = GetOptionFlag() ? 1 : 0;
  if (out != nullptr) *out = static_cast<uint8_t>(bit);
  return bit;
}
// The two are replaced together, since the context belongs to its callback. The context is not
// owned and must live as long as the callback may run.
void CTournament::SetProgressCallback(DrawProgressCallback callback, void* context) {
  m_progressCallback = callback;
  m_progressContext = context;
}
int CTournament::ExportDrawCsv(const std::string&) { return 0; }
int CTournament::RecomputePhase() { return 0; }
int CTournament::LoadManualPlacement(const std::vector<CMember*>&, const std::string&,
                                     std::string* reason) {
  // The reason is written only when the caller passes a string; the members and the path are not
  // looked at.
  if (reason != nullptr) *reason = "posizionamento da file non previsto per questa formula";
  return -1;
}

CElimBase* CTournament::GetKnockoutBase() { return nullptr; }
int CTournament::RecomputeGroupStandings(int) { return -1; }
// Zero rows here agrees with the null row below, so a loop over the count never asks for a row;
// the Top X counts and their getters pair up likewise.
int CTournament::GetGroupStandingCount(int) { return 0; }
const CGroupStandingsRow* CTournament::GetGroupStandingRow(int, int) { return nullptr; }
bool CTournament::GetSheetWalkLayout(int, CSheetWalkLayout*) { return false; }
CTMatch* CTournament::GetNodeMatch(CGTree*) { return nullptr; }
CTopXInterface* CTournament::GetTopXPlay() { return nullptr; }
int CTournament::GetTopXStageCount() { return 0; }
CGroupedMatches* CTournament::GetTopXStage(int) { return nullptr; }
int CTournament::GetTopXSlotCount(int) { return 0; }
CTMatch* CTournament::GetTopXSlotMatch(int, int) { return nullptr; }

}  // namespace qorn
