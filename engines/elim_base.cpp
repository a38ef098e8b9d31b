// The knock-out part of the competition formats: sheets, edit classes, result application and
// propagation, byes, simulation, status refresh, placings, progress and titles.
#include "engines/elim_base.h"

#include <cstdio>
#include <stdexcept>
#include <utility>

#include "engines/phase_records.h"
#include "foundation/text_helpers.h"
#include "model/member.h"
#include "model/my_file.h"
#include "model/refertino.h"

namespace qorn {
namespace {

constexpr char kElimBaseTag[] = "EBDH";
constexpr char kThirdPlaceTitle[] = "finale 3'/4' posto";

// The played rounds of a sheet, first round first: from round count - 1 down to the stop round.
int FirstPlayedRound(const CTreeTable& sheet) { return sheet.GetRoundCount() - 1; }

// The result of a team tie (from its sub-matches) or of a single match being played (from its
// sets), as it stands.
void ComputeResult(CTMatch& match) {
  if (match.IsTeamTie()) {
    match.UpdateTeamTie(nullptr);
  } else if (match.GetStatus() == kMatchInProgress) {
    match.FinishResult();
  }
}

}  // namespace

// ---- Construction and sheets ----

CElimBase::CElimBase() = default;

CElimBase::~CElimBase() { m_sheets.clear(); }

CTreeTable* CElimBase::SheetAt(int i) const {
  if (i < 0 || i >= static_cast<int>(m_sheets.size())) return nullptr;
  return m_sheets[static_cast<size_t>(i)].get();
}

const uint8_t* CElimBase::LiveOption() {
  GetOptionFlagOut(&m_liveOption);
  return &m_liveOption;
}

// The count is checked before anything is cleared, so a refused call keeps the old sheets. An
// accepted one destroys them, and zero is accepted and leaves no sheet.
bool CElimBase::CreateSheets(int count, int flags) {
  if (count < 0 || count > kMaxDrawSheets) return false;
  m_sheets.clear();
  for (int i = 0; i < count; ++i) {
    auto sheet = std::make_unique<CTreeTable>(MatchCounter(), i);
    sheet->SetFlags(flags);
    m_sheets.push_back(std::move(sheet));
  }
  m_currentSheet = 0;
  return true;
}

// The new sheet is not installed: the old one stays in use until ReplaceSheet is called. With no
// sheet at i, the new one keeps its default settings.
std::unique_ptr<CTreeTable> CElimBase::NewSheetLike(int i) {
  auto sheet = std::make_unique<CTreeTable>(MatchCounter(), i);
  if (const CTreeTable* old = SheetAt(i)) {
    sheet->SetFlags(old->GetFlags());
    sheet->SetTeamFormat(old->GetTeamFormat());
    sheet->SetStopRound(old->GetStopRound());
  }
  return sheet;
}

void CElimBase::ReplaceSheet(int i, std::unique_ptr<CTreeTable> sheet) {
  // at() throws std::out_of_range for a bad index, a negative one included since it becomes a huge
  // size_t. The assignment destroys the sheet that was there.
  m_sheets.at(static_cast<size_t>(i)) = std::move(sheet);
}

bool CElimBase::SetCurrentSheet(int sheet) {
  if (SheetAt(sheet) == nullptr) return false;
  m_currentSheet = sheet;
  return true;
}

CTreeTable* CElimBase::GetSheet(int sheet) { return SheetAt(sheet == -1 ? m_currentSheet : sheet); }

bool CElimBase::SetPlacementMode(int mode) {
  for (auto& sheet : m_sheets) sheet->SetFlags(mode);
  return true;
}

int CElimBase::GetStopRound(int sheet) {
  const CTreeTable* s = SheetAt(sheet);
  return s != nullptr ? s->GetStopRound() : -1;
}

// ---- Information ----

int CElimBase::GetInfo(CPropertyList* list, int) const {
  const CTreeTable* main = SheetAt(0);
  if (main == nullptr) return 0;
  AddInfoLine(list, "Profondita' albero eliminatoria ", IntToString(main->GetRoundCount()));
  AddInfoLine(list, "Previsto tabellone di consolazione", m_sheets.size() > 1 ? "Si" : "No");
  return 1;
}

int CElimBase::GetTreeDepth() {
  const CTreeTable* main = SheetAt(0);
  return main != nullptr ? main->GetRoundCount() : -1;
}

const char* CElimBase::GetRoundName(int round) { return GetEliminationRoundName(round, 0); }

std::vector<CGTree*>* CElimBase::GetRoundRecord(int round, int sheet) {
  CTreeTable* s = SheetAt(sheet);
  // Rounds are numbered back from the final, which is 0, so a round below the stop round is one
  // that this sheet does not play.
  if (s == nullptr || round < s->GetStopRound()) return nullptr;
  return s->GetRoundNodes(round);
}

bool CElimBase::HasKnockoutDraw() {
  if (m_sheets.empty()) return false;
  for (const auto& sheet : m_sheets) {
    if (!sheet->HasRounds()) return false;
  }
  return true;
}

bool CElimBase::IsOpeningRoundDecided() {
  if (m_sheets.empty()) return false;
  for (const auto& sheet : m_sheets) {
    const auto& rounds = sheet->GetRounds();
    if (rounds.empty()) return false;
    // The list starts at the final, so its last entry is the round played first. A cancelled match
    // passes as decided; a node without a match makes the answer false.
    for (const CGTree* node : rounds.back()) {
      if (node == nullptr || node->GetMatch() == nullptr) return false;
      if (node->GetMatch()->GetStatus() < kMatchCancelled) return false;
    }
  }
  return true;
}

bool CElimBase::IsFinished() {
  if (m_sheets.empty()) return false;
  for (const auto& sheet : m_sheets) {
    if (!sheet->IsFinished()) return false;
  }
  return true;
}

void CElimBase::CollectMatchRecords(std::vector<CRefertinoRecord>& records,
                                    const CMatchFilter& filter) {
  const size_t first = records.size();
  for (const auto& sheet : m_sheets) sheet->CollectMatchRecords(records, filter);
  // Every record is a knock-out record; the extra mark stays the sheet's own (set on the records
  // of a consolation sheet only), since the printed sheet reads it as "CONSOLAZIONE".
  for (size_t i = first; i < records.size(); ++i) {
    records[i].SetPosition(kSheetPositionKnockout, records[i].GetGroupOrLevel(),
                           records[i].GetPosition());
  }
}

int CElimBase::ExportDrawCsv(const std::string& path) {
  const CTreeTable* sheet = GetSheet(-1);
  return sheet != nullptr ? sheet->WriteDrawCsv(path) : 0;
}

int CElimBase::ExportKnockoutLogistics(const std::string& path) {
  const CTreeTable* sheet = GetSheet(-1);
  return sheet != nullptr ? sheet->ExportLogisticsText(path) : -1;
}

int CElimBase::ClearKnockoutResults(bool keepTablesAndTimes) {
  for (auto& sheet : m_sheets) {
    sheet->ResetAllMatches();
    if (!keepTablesAndTimes) sheet->ClearLogistics(99);
  }
  return 1;
}

// ---- Record ----

int CElimBase::ReadKnockoutRecord(CMyFile& stream, int32_t fileVersion, int32_t* thirdPlace,
                                  CNotifyFlags* notify) {
  // The fields come in the order in which Write puts them down, so a new field must be added to
  // both. The outputs are assigned only after the last step has succeeded, so a failed read leaves
  // the caller's values as they were.
  if (stream.CheckTag(kElimBaseTag) != 1) return 0;
  int32_t option = 0;
  if (stream.ReadInt32(option) != 1) return 0;
  // The option is only ever stored as 0 or 1.
  if (option != 0 && option != 1) return 0;
  CNotifyFlags flags = *notify;
  if (flags.Read(stream, fileVersion) != 1) return 0;
  if (stream.ReadExtensionChunks() < 0) return 0;
  *thirdPlace = option;
  *notify = flags;
  return 1;
}

int CElimBase::Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) {
  // Taken before the base class reads, because CTournament::Read has already changed this object
  // by the time the knock-out record can fail. Restoring it undoes the base part.
  const CBaseSnapshot before(*this);
  const int base = CTournament::Read(stream, pool, fileVersion);
  if (base != 1) return base;
  int32_t thirdPlace = m_thirdPlace;
  CNotifyFlags notify = m_notify;
  if (ReadKnockoutRecord(stream, fileVersion, &thirdPlace, &notify) != 1) {
    before.Restore(*this);
    return 0;
  }
  m_thirdPlace = thirdPlace;
  m_notify = notify;
  return 1;
}

int CElimBase::Write(CMyFile& stream) const {
  if (CTournament::Write(stream) != 1) return 0;
  int ok = stream.WriteTag(kElimBaseTag);
  if (ok == 1) ok = stream.WriteInt32(m_thirdPlace);
  if (ok == 1) ok = m_notify.Write(stream);
  if (ok == 1) ok = stream.WriteEndMarker();
  return ok == 1 ? 1 : 0;
}

int CElimBase::WriteSheets(CMyFile& stream) const {
  if (stream.WriteInt32(static_cast<int32_t>(m_sheets.size())) != 1) return 0;
  for (const auto& sheet : m_sheets) {
    if (!sheet) throw std::runtime_error("null pointer");
    if (sheet->WriteRecord(stream) != 1) return 0;
  }
  return 1;
}

int CElimBase::SetThirdPlaceMatch(int on) {
  // Any nonzero value is stored as 1, since ReadKnockoutRecord refuses anything but 0 or 1. Only
  // the option changes here; ChangeThirdPlaceMatch also changes the sheet.
  m_thirdPlace = on != 0 ? 1 : 0;
  return m_thirdPlace;
}

// ---- Editing and propagation ----

int CElimBase::GetNodeEditMode(const CGTree* node) {
  // The answer decides what StoreNodeMatch accepts: -1 no match to edit, 0 locked, 1 free, 2 only
  // a correction that keeps the winner, 3 one participant present, 4 none. Outside phase 2 the
  // answer is 0 even for a null node.
  if (GetCurrentPhase() != 2) return 0;
  if (node == nullptr || node->GetMatch() == nullptr) return -1;
  const CTMatch& match = *node->GetMatch();
  const int status = match.GetStatus();
  if (status == kMatchNotPlayable) return 0;
  const int participants = match.CountParticipants();
  if (status == kMatchCompleted) {
    const CGTree* parent = node->GetParent();
    if (parent == nullptr) return 1;
    if (parent->GetMatch() == nullptr) return -1;
    // The winner has already gone on to the next match, and the loser perhaps to the third-place
    // match. Once either of these is beyond playable, another winner would put a different player
    // into a match under way, so only a correction is left, and that only with both participants
    // present.
    bool started = parent->GetMatch()->GetEffectiveStatus() > kMatchPlayable;
    const CGTree* third = node->GetLoserTarget();
    if (third != nullptr && third->GetMatch() != nullptr &&
        third->GetMatch()->GetEffectiveStatus() > kMatchPlayable) {
      started = true;
    }
    if (started) return participants == 2 ? 2 : 0;
  }
  // A completed match also gets here while its followers have not begun, and is then as free as an
  // unplayed one.
  if (participants == 2) return 1;
  return participants == 1 ? 3 : 4;
}

int CElimBase::StoreNodeMatch(CGTree* node, const CTMatch& match) {
  // Replaces the node's match and carries the outcome on through Propagate. Returns 1 when stored,
  // the mode itself when that is 0 or -1, and 0 for a correction that is not acceptable.
  const int mode = GetNodeEditMode(node);
  if (mode <= 0) return mode;
  CTMatch& target = *node->GetMatch();
  int step = 1;
  if (mode == 2) {
    step = 2;
    const int status = match.GetStatus();
    // The next match has begun with this winner, so a correction may change the score but not the
    // side that won. A copy won by the other side is refused, as is one that is neither finished
    // nor cancelled.
    if (match.GetWinnerSide() != target.GetWinnerSide() || target.GetStatus() != kMatchCompleted ||
        (status != kMatchFinished && status != kMatchCancelled)) {
      return 0;
    }
  }
  // The copy may be the node's own match.
  const CTMatch copy(match);
  target = copy;
  const int propagated = node->Propagate(0);
  if (!target.IsTeamScoreConsistent()) {
    const std::string first =
        StringFormat("S%d/U%d, Exception #1: %s", step, propagated, copy.GetDebugLine().c_str());
    const std::string last =
        StringFormat("S%d/U%d, Exception #3: %s", step, propagated, target.GetDebugLine().c_str());
    std::printf("%s\n%s\n", first.c_str(), last.c_str());
    throw std::runtime_error(last);
  }
  return 1;
}

int CElimBase::GetMatchEditMode(const CTMatch* match) {
  CGTree* node = FindMatchNode(match, nullptr, nullptr, nullptr);
  return node != nullptr ? GetNodeEditMode(node) : -1;
}

CGTree* CElimBase::FindMatchNode(const CTMatch* match, int* sheet, int* round, int* index) const {
  if (match == nullptr) return nullptr;
  for (size_t i = 0; i < m_sheets.size(); ++i) {
    const CTreeTable& s = *m_sheets[i];
    int r = -1;
    int k = -1;
    CGTree* node = nullptr;
    if (s.FindNodeOfMatch(match, &r, &k)) {
      node = s.GetNode(r, k);
    } else if (CGTreeEx3rd* third = s.GetThirdPlaceNode();
               third != nullptr && third->GetMatch() == match) {
      // The third-place node is not found among the rounds, so it is compared apart and reported
      // as round 0, index 1, beside the final at index 0. When nothing is found the three outputs
      // stay unwritten.
      node = third;
      r = 0;
      k = 1;
    }
    if (node != nullptr) {
      if (sheet != nullptr) *sheet = static_cast<int>(i);
      if (round != nullptr) *round = r;
      if (index != nullptr) *index = k;
      return node;
    }
  }
  return nullptr;
}

int CElimBase::PropagateMatch(CTMatch* match) {
  if (m_sheets.empty()) return -3;
  // FindMatchNode answers null for a null match, so match can be used below. The walkover must be
  // settled before the copy is taken, because the copy is what gets stored. A refused store comes
  // back as -4, whatever its own code was.
  CGTree* node = FindMatchNode(match, nullptr, nullptr, nullptr);
  if (node == nullptr) return -3;
  match->SetWalkoverFromMissing();
  const CTMatch copy(*match);
  return StoreNodeMatch(node, copy) == 1 ? 1 : -4;
}

int CElimBase::PropagateResult(const CResultUpdate& update) { return PropagateMatch(update.match); }

int CElimBase::SetMatchResult(const CResultUpdate& update) {
  // -1 is a wrong phase and -2 a competition without knock-out; a live-score answer below 1 goes
  // back unchanged and nothing is propagated. The update is applied to the match first, and
  // PropagateMatch then carries on what it finds there.
  if (update.phase != 2) return -1;
  if (!HasKnockoutPhase()) return -2;
  const int result = ApplyLiveScoreUpdate(update);
  if (result < 1) return result;
  return PropagateMatch(update.match);
}

// ---- Simulation, status refresh and recomputation ----

int CElimBase::Simulate(CSimulationMessageList*) {
  int count = 0;
  auto simulateNode = [&](CGTree* node) {
    if (node == nullptr || node->GetMatch() == nullptr) return false;
    CTMatch& match = *node->GetMatch();
    if (GetNodeEditMode(node) != 0 && match.SimulateResult() >= 1) {
      node->RefreshResult();
      StoreNodeMatch(node, CTMatch(match));
      ++count;
    }
    return true;
  };
  for (size_t i = 0; i < m_sheets.size(); ++i) {
    CTreeTable* sheet = m_sheets[i].get();
    if (sheet == nullptr) return -1;
    // The first round goes first, since storing its results fills the participants of the next; in
    // the other direction later matches would be simulated without them. The third-place match
    // waits until the semifinals have sent their losers.
    for (int round = FirstPlayedRound(*sheet); round >= sheet->GetStopRound(); --round) {
      std::vector<CGTree*>* nodes = GetRoundRecord(round, static_cast<int>(i));
      if (nodes == nullptr) return -2;
      for (CGTree* node : *nodes) {
        if (!simulateNode(node)) return -3;
      }
    }
    if (CGTree* third = sheet->GetThirdPlaceNode(); third != nullptr && !simulateNode(third)) {
      return -3;
    }
  }
  return count;
}

int CElimBase::UpdateNodeState(CGTree* node, int round, int* openForPlay) {
  if (node == nullptr || node->GetMatch() == nullptr) return -1;
  CTMatch& match = *node->GetMatch();
  CFloatingVals vals;
  vals.SetPhaseKind(2);
  vals.SetRoundIndex(round);
  switch (GetNodeEditMode(node)) {
    case 1:
      // Mode 1 includes a completed match whose followers have not begun, so the open count takes
      // that in as well.
      vals.SetPlayable(true);
      break;
    case 0:
    case 2:
      break;
    case 3:
    case 4: {
      // A bye: the present side (if any) wins by walkover and goes on at once.
      vals.SetHasPlaceholder(true);
      match.SetWalkoverFromMissing();
      StoreNodeMatch(node, CTMatch(match));
      break;
    }
    default:
      return -1;
  }
  // Set after the switch because storing a bye rewrites the whole match; only then is the state
  // passed down to the sub-matches.
  match.FloatingVals() = vals;
  match.PropagateToSubMatches();
  if (vals.IsPlayable() && openForPlay != nullptr) ++*openForPlay;
  return 1;
}

int CElimBase::UpdateMatchStatus() {
  if (!HasKnockoutPhase()) return -1;
  const bool assigned = m_notify.SetAssigned(GetCurrentPhase() == 2);
  int open = 0;
  int result = 0;
  for (auto& sheet : m_sheets) {
    // Going from the first round towards the final lets a bye settle at once: UpdateNodeState
    // moves its winner on before the next round is looked at.
    for (int round = FirstPlayedRound(*sheet); round >= sheet->GetStopRound(); --round) {
      const std::vector<CGTree*>* nodes = sheet->GetRoundNodes(round);
      if (nodes == nullptr) continue;
      for (CGTree* node : *nodes) {
        if (node == nullptr || node->GetMatch() == nullptr) continue;
        const int state = UpdateNodeState(node, round, &open);
        if (state < 0) return state;
        CTMatch& match = *node->GetMatch();
        match.ClearLiveFlagRecursive();
        if (!match.IsTeamScoreConsistent()) {
          std::printf("Troubles updating: matchid=%d, score=%s, status=%s\n", match.GetNumber(),
                      match.GetResultText(0).c_str(), match.GetStatusText().c_str());
          // An inconsistent score is reported without stopping the refresh; the -1 replaces the
          // open count at the end. A negative state, by contrast, returns at once.
          result = -1;
        }
      }
    }
    if (CGTree* third = sheet->GetThirdPlaceNode();
        third != nullptr && third->GetMatch() != nullptr) {
      const int state = UpdateNodeState(third, 0, &open);
      if (state < 0) return state;
      third->GetMatch()->ClearLiveFlagRecursive();
    }
  }
  for (auto& sheet : m_sheets) {
    sheet->SetNotificationState(assigned);
    sheet->MarkNotifiableMatches();
  }
  return result < 0 ? result : open;
}

int CElimBase::RecomputePhase() {
  SetProgressCallback(nullptr, nullptr);
  auto recompute = [&](CGTree* node) {
    if (node == nullptr || node->GetMatch() == nullptr) return;
    CTMatch& match = *node->GetMatch();
    // Matches at finished or beyond keep their recorded result, and locked ones are left alone;
    // the others are recomputed and stored again.
    if (match.GetStatus() >= kMatchFinished || GetNodeEditMode(node) == 0) return;
    ComputeResult(match);
    node->RefreshResult();
    StoreNodeMatch(node, CTMatch(match));
  };
  for (auto& sheet : m_sheets) {
    for (int round = FirstPlayedRound(*sheet); round >= sheet->GetStopRound(); --round) {
      const std::vector<CGTree*>* nodes = sheet->GetRoundNodes(round);
      if (nodes == nullptr) continue;
      for (CGTree* node : *nodes) recompute(node);
    }
    recompute(sheet->GetThirdPlaceNode());
  }
  return 0;
}

// ---- Placings, progress, titles ----

bool CElimBase::AddSheetPlacings(CTreeTable& sheet, int offset, CPlacementList& placings) {
  // A sheet that stops before the final has no first and second place to give.
  if (sheet.GetStopRound() > 0 || !sheet.HasRounds()) return false;
  // A decided match gives its winner and its loser their places; a cancelled one (or one
  // decided without a winner) gives both participants the loser's place.
  auto place = [&](CGTree* node, int winnerPlace, int loserPlace) {
    if (node == nullptr || node->GetMatch() == nullptr) return;
    CTMatch& match = *node->GetMatch();
    if (match.GetStatus() < kMatchCancelled) return;
    CMember* winner = match.GetStatus() == kMatchCancelled ? nullptr : match.GetWinner();
    if (winner == nullptr) {
      MergeMinPlacement(placings, loserPlace, match.GetParticipant(0));
      MergeMinPlacement(placings, loserPlace, match.GetParticipant(1));
      return;
    }
    MergeMinPlacement(placings, winnerPlace, winner);
    MergeMinPlacement(placings, loserPlace, match.GetLoser(false));
  };
  const bool third = sheet.GetThirdPlaceNode() != nullptr;
  place(sheet.GetNode(0, 0), offset + 1, offset + 2);
  if (third) place(sheet.GetThirdPlaceNode(), offset + 3, offset + 4);
  // Losers of round j get place 2^j + 1 and its winners, for the time being, 2^(j-1) + 1: with
  // offset 0 and j = 3 that is 9 and 5. With a third-place match the loop skips the semifinals,
  // whose losers are ranked by that match. Quarterfinal winners then get 4, the worst place still
  // open to them, and the losers 5.
  for (int j = third ? 2 : 1; j < sheet.GetRoundCount(); ++j) {
    const int winnerPlace = (third && j == 2) ? offset + 4 : offset + (1 << (j - 1)) + 1;
    const int loserPlace = offset + (1 << j) + 1;
    for (int k = 0; k < sheet.GetRoundSize(j); ++k)
      place(sheet.GetNode(j, k), winnerPlace, loserPlace);
  }
  return true;
}

int CElimBase::GetFinalPlacings(CPlacementList& placings) {
  int offset = 0;
  for (auto& sheet : m_sheets) {
    if (!AddSheetPlacings(*sheet, offset, placings)) return 0;
    // A sheet of 3 rounds has room for 8 participants, so the places of the next sheet start at 9.
    offset += 1 << sheet->GetRoundCount();
  }
  return 1;
}

double CElimBase::GetPhaseProgress(int phase, int* decided, int* total) {
  if (phase != 2) return -1.0;
  int done = 0;
  int count = 0;
  // Cancelled matches count as done, and the third-place match counts like the others: 3 rounds
  // plus that match are 4 + 2 + 1 + 1 = 8 matches, so 2 decided give 25.0.
  auto tally = [&](const CGTree* node) {
    if (node == nullptr || node->GetMatch() == nullptr) return;
    ++count;
    if (node->GetMatch()->GetStatus() >= kMatchCancelled) ++done;
  };
  for (const auto& sheet : m_sheets) {
    for (int round = FirstPlayedRound(*sheet); round >= sheet->GetStopRound(); --round) {
      for (int k = 0; k < sheet->GetRoundSize(round); ++k) tally(sheet->GetNode(round, k));
    }
    tally(sheet->GetThirdPlaceNode());
  }
  if (decided != nullptr) *decided = done;
  if (total != nullptr) *total = count;
  // No match at all: nothing to be done, nothing done.
  return count > 0 ? done * 100.0 / count : 0.0;
}

bool CElimBase::DescribeMatchPosition(const CTMatch* match, CMatchPosition* position) {
  int sheet = -1;
  int round = -1;
  int index = -1;
  const CGTree* node = FindMatchNode(match, &sheet, &round, &index);
  if (node == nullptr) return false;
  if (position != nullptr) {
    position->phaseKind = 2;
    position->sheetOrStage = sheet;
    position->groupOrRound = round;
    position->indexOrTopKind = index;
    // The node is asked whether it is the third-place one, because FindMatchNode gives it round 0,
    // which by itself would read as the final.
    position->title = std::string("Eliminatoria : ") +
                      (node->IsThirdPlace() ? kThirdPlaceTitle : GetEliminationRoundName(round, 0));
    if (sheet > 0) position->title += ", tab. consol.";
  }
  return true;
}

// ---- Match sets, players, notifications ----

int CElimBase::CollectPhaseMatches(CPhaseMatchSet* set) {
  if (set == nullptr) return 0;
  for (size_t i = 0; i < m_sheets.size(); ++i) {
    if (set->sheet != -1 && set->sheet != static_cast<int>(i)) continue;
    CTreeTable& sheet = *m_sheets[i];
    auto take = [&](CGTree* node, CPhaseRoundBlock& block) {
      if (node == nullptr || node->GetMatch() == nullptr) return;
      if (set->editableOnly && GetNodeEditMode(node) != 1) return;
      set->matches.push_back(node->GetMatch());
      block.matches.push_back(node->GetMatch());
    };
    for (int round = FirstPlayedRound(sheet); round >= sheet.GetStopRound(); --round) {
      CPhaseRoundBlock block;
      block.round = round;
      block.sheet = static_cast<int32_t>(i);
      for (int k = 0; k < sheet.GetRoundSize(round); ++k) take(sheet.GetNode(round, k), block);
      // The third-place match shares the block of the final, so a sheet whose stop round is above
      // 0 does not list it.
      if (round == 0) take(sheet.GetThirdPlaceNode(), block);
      if (!block.matches.empty()) set->rounds.push_back(std::move(block));
    }
  }
  // Counts the sheets of the phase, not the matches collected nor the sheets that passed the
  // filter.
  return static_cast<int>(m_sheets.size());
}

int CElimBase::DescribePlayer(const CMember* member, CEntrantPosition* position) {
  if (position == nullptr) return 0;
  position->phase = 2;
  position->state = 0;
  position->match = nullptr;
  // Without sheets the answer is 1 with a null match, whereas a member found in no sheet gives 0
  // and mark -1.
  if (m_sheets.empty()) return 1;
  for (size_t i = 0; i < m_sheets.size(); ++i) {
    const CTreeTable& sheet = *m_sheets[i];
    int state = 0;
    int depth = 0;
    CTMatch* match = nullptr;
    if (sheet.FindPlayerMatch(member, &state, &depth, &match) != 1) {
      position->mark = -1;
      continue;
    }
    position->state = state;
    position->match = match;
    // The first sheet that holds the member wins. With 4 rounds and a depth of 3 the mark is 1,
    // shown as turno #2.
    position->mark = sheet.GetRoundCount() - depth;
    position->info.clear();
    AddInfoLine(&position->info, "Nome", member->GetDisplayName(true));
    AddInfoLine(&position->info, "Fase", "eliminatoria");
    if (m_sheets.size() > 1) {
      AddInfoLine(&position->info, "Tabellone", i == 0 ? "primario" : "consolazione");
    }
    AddInfoLine(&position->info, "Posizionamento", StringFormat("turno #%d", position->mark + 1));
    AddInfoLine(&position->info, "Stato incontro", PlayerStateName(state));
    return 1;
  }
  return 0;
}

bool CElimBase::CollectNotifyData(CTourNotifyDataFolder* folder) {
  if (folder == nullptr) return false;
  CTourNotifyDataFolder* phase = folder->AddFolder(&m_notify);
  for (auto& sheet : m_sheets) {
    if (!sheet) return false;
    CTourNotifyDataFolder* child = phase->AddFolder(&sheet->NotifyFlags());
    std::vector<CTMatch*> matches;
    sheet->CollectMatches(matches);
    for (CTMatch* match : matches) child->AddMatch(match);
  }
  return true;
}

// ---- Third place ----

bool CElimBase::CanAddThirdPlaceMatch() {
  const CTreeTable* main = SheetAt(0);
  return main != nullptr && main->HasNoThirdPlace();
}

bool CElimBase::CanRemoveThirdPlaceMatch() {
  const CTreeTable* main = SheetAt(0);
  return main != nullptr && main->CanRemoveThirdPlace();
}

int CElimBase::ChangeThirdPlaceMatch(int on) {
  CTreeTable* main = SheetAt(0);
  if (main == nullptr) return 0;
  // The sheet is changed first and the option follows only on 1, so the stored option does not
  // claim a change that the sheet refused.
  const int result = main->SetThirdPlaceMatch(on != 0, LiveOption());
  if (result == 1) SetThirdPlaceMatch(on);
  return result;
}

// ---- Walk ----

bool CElimBase::GetSheetWalkLayout(int sheet, CSheetWalkLayout* layout) {
  const CTreeTable* s = SheetAt(sheet);
  if (s == nullptr || layout == nullptr) return false;
  layout->roundCount = static_cast<int32_t>(s->GetRounds().size());
  layout->lowestRound = s->GetStopRound();
  layout->firstList = s->GetSlots();
  layout->secondList = s->GetLeaves();
  layout->thirdPlace = s->GetThirdPlaceNode();
  return true;
}

CTMatch* CElimBase::GetNodeMatch(CGTree* node) {
  return node != nullptr ? node->GetMatch() : nullptr;
}

// A group can send on any number from 1 to size; a knock-out sends on those left after a whole
// round, hence powers of two, up to the first that reaches size. For size 6 this gives 1, 2, 4, 8,
// and with a third-place match 1, 2, 3, 4, 8. A size of 0 gives an empty list.
std::vector<int> GetQualifyingPlaceOptions(bool knockout, int size, bool thirdPlace) {
  std::vector<int> options;
  if (!knockout) {
    for (int i = 1; i <= size; ++i) options.push_back(i);
    return options;
  }
  // 64 bits let value double past the 2^30 limit without overflow, and the limit keeps the cast to
  // int exact.
  for (int64_t value = 1; value / 2 < size && value <= (int64_t{1} << 30); value *= 2) {
    if (value == 4 && thirdPlace) options.push_back(3);
    options.push_back(static_cast<int>(value));
  }
  return options;
}

}  // namespace qorn
