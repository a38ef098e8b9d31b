// The straight knock-out format: its draw, its record "EDTH" and its answers to the format
// interface.
#include "engines/elim_diretta.h"

#include <cstdio>
#include <memory>
#include <utility>

#include "engines/phase_records.h"
#include "foundation/prng.h"
#include "model/match_export.h"
#include "model/my_file.h"

namespace qorn {
namespace {

constexpr char kDirettaTag[] = "EDTH";

}  // namespace

CElimDiretta::CElimDiretta() = default;
CElimDiretta::~CElimDiretta() = default;

int CElimDiretta::LocateEntrant(const CMember* member, CEntrantPosition* position) {
  return DescribePlayer(member, position);
}

int CElimDiretta::GetFinalPosition(const CMember* member, int* position, int* phase) {
  // IsFinished is false without sheets, so past this check sheet 0 exists and can be used
  // directly. Both outputs are optional and stay untouched on the -1 return.
  if (!IsConcluded()) return -1;
  if (phase != nullptr) *phase = 2;
  if (position != nullptr) *position = GetSheet(0)->GetBestPlacing(member);
  return 1;
}

int CElimDiretta::ExportResults(std::string& text, CExportMatch* record) {
  const CTreeTable* sheet = GetSheet(0);
  if (record == nullptr) return -1;
  if (sheet == nullptr) return 0;
  // The matches write their lines to a stream; the lines are then appended to the text.
  const int result =
      AppendStreamText(text, [&](std::FILE* file) { return sheet->VisitResults(file, *record); });
  // Every negative code, from the stream or from the visit, is reduced to -1; AppendStreamText has
  // then added nothing to the text.
  return result < 0 ? -1 : result;
}

bool CElimDiretta::SnapshotNotifyFlags(CTourNotifyDataFolder* folder) {
  if (folder == nullptr || !FillCurrentPhase(&folder->phase)) return false;
  if (folder->phase != 2) return false;
  return CollectNotifyData(folder);
}

bool CElimDiretta::GetPhaseInfo(CPhaseInfo* info) {
  const CTreeTable* sheet = GetSheet(0);
  if (info == nullptr || sheet == nullptr) return false;
  info->phase = GetCurrentPhase();
  info->state = sheet->IsFinished() ? 3 : 2;
  info->seedCount = sheet->GetSeedCount();
  info->drawSize = sheet->GetRequestedSize();
  info->entrantCount = sheet->GetNextSlot();
  return true;
}

// ---- Record ----

int CElimDiretta::Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) {
  // Taken before the base read, which overwrites the values that the snapshot holds.
  const CBaseSnapshot before(*this);
  const int base = CTournament::Read(stream, pool, fileVersion);
  if (base != 1) return base;
  // Only the base's values need putting back: the sheet, the draw id and the built flag are not
  // touched until the whole record has been read.
  auto fail = [&](int code) {
    before.Restore(*this);
    return code;
  };

  if (stream.CheckTag(kDirettaTag) != 1) return fail(0);
  uint32_t drawId = 0;
  int32_t built = 0;
  int32_t drawSize = 0;
  if (stream.ReadInt32(drawId) != 1 || stream.ReadInt32(built) != 1 ||
      stream.ReadInt32(drawSize) != 1) {
    return fail(0);
  }
  if (drawSize <= 1 || drawSize > kMaxDrawSize) return fail(0);
  if (built != 0 && built != 1) return fail(0);
  // NewSheetLike copies the settings of the sheet it will replace, and ReplaceSheet needs that
  // sheet to exist.
  if (GetSheetCount() < 1) return fail(0);

  // The sheet is read aside and takes the place of sheet 0 only when the whole record is read.
  std::unique_ptr<CTreeTable> sheet = NewSheetLike(0);
  // A record that is not built carries no sheet data, so sheet 0 is then replaced by an empty
  // sheet without a tree.
  if (built != 0) {
    // The draw was made for the entrants stored before it.
    if (drawSize != DrawSizeFor(GetEntrantCount())) return fail(0);
    // Older documents go straight on to the sheet. Later ones put the count from WriteSheets
    // first, and it must be 1 because this format holds a single sheet.
    if (fileVersion >= kElimDirettaSheetCountVersion) {
      int32_t count = 0;
      if (stream.ReadInt32(count) != 1 || count != 1) return fail(0);
    }
    // Rebuilding the empty tree numbers its matches from the format's counter; the stored
    // matches keep their own numbers, and the counter stays as stored.
    const int32_t counter = GetNextMatchNumber();
    const int created =
        sheet->Create(drawSize, GetThirdPlaceMatch() != 0, GetSeedCount(), true, LiveOption());
    SetNextMatchNumber(counter);
    if (created < 1) return fail(0);
    const int result = sheet->ReadRecord(stream, pool, fileVersion);
    // The sheet's own failure code is passed on, so a caller can get a value other than 0 here.
    if (result < 1) return fail(result);
  }
  if (stream.ReadExtensionChunks() < 0) return fail(0);

  // Nothing below can fail, so the sheet, the draw id and the built flag change together or not at
  // all.
  ReplaceSheet(0, std::move(sheet));
  m_drawId = drawId;
  m_built = built;
  return 1;
}

int CElimDiretta::Write(CMyFile& stream) const {
  // A draw size that a read refuses would make the document unreadable: nothing is written.
  const int drawSize = DrawSizeFor(GetEntrantCount());
  // An empty entrant list gives 2 * ((0 + 1) / 2) = 0 and is refused; a single entrant gives 2 and
  // passes. 1025 entrants give 1026, above the maximum. The check comes before the base's write so
  // that no partial record is left.
  if (drawSize < kMinDrawSize || drawSize > kMaxDrawSize) return 0;
  if (CTournament::Write(stream) != 1) return 0;
  int ok = stream.WriteTag(kDirettaTag);
  if (ok == 1) ok = stream.WriteInt32(static_cast<int32_t>(m_drawId));
  if (ok == 1) ok = stream.WriteInt32(m_built);
  if (ok == 1) ok = stream.WriteInt32(drawSize);
  // Read expects sheet data only when the built flag is 1, so the two conditions must stay in
  // step. The sheet count that WriteSheets puts first is the one Read checks.
  if (ok == 1 && m_built != 0) ok = WriteSheets(stream);
  if (ok == 1) ok = stream.WriteEndMarker();
  return ok == 1 ? 1 : 0;
}

// ---- The draw ----

int CElimDiretta::BuildDraw() {
  // Five entrants give 2 * ((5 + 1) / 2) = 6: the tree gets six places and one stays empty.
  const int size = DrawSizeFor(GetEntrantCount());
  if (GetSheetCount() != 1) return 0;
  CTreeTable* sheet = GetSheet(0);
  // Any earlier tree goes first, and the team format is set before Create makes the new one.
  sheet->DestroyTree();
  sheet->SetTeamFormat(m_teamFormat);
  if (sheet->Create(size, GetThirdPlaceMatch() != 0, GetSeedCount(), true, LiveOption()) < 1) {
    return 0;
  }
  // Entrants go in by list order, which is their seeding order. One refusal ends the build, and
  // StepForward then clears the partly filled tree.
  for (const CEntrant& e : GetEntrants()) {
    if (sheet->AddEntrant(e.member, -1) != 1) return 0;
  }
  sheet->InitMatches();
  sheet->SetProgressCallback(GetProgressCallback(), GetProgressContext());
  // The separation keys named in the constraint mask are left out of this placement. Any result
  // below 1 counts as a failed draw.
  return sheet->MakeDraw(1, 0, GetQuickDraw() > 0, GetConstraintMask()) >= 1 ? 1 : 0;
}

int CElimDiretta::StepForward() {
  // A draw is made only once: a second call returns 0 before anything is changed, so existing
  // results survive.
  if (m_built != 0) return 0;
  ApplyMatchDefaults();
  if (BuildDraw() <= 0) {
    // Nothing of a failed draw stays: the sheet goes back to having no tree.
    if (CTreeTable* sheet = GetSheet(0)) sheet->DestroyTree();
    return -1;
  }
  // Set only after a successful build, since Write stores the sheet on the strength of this flag.
  // The draw id is renewed at the same moment.
  m_built = 1;
  m_drawId = CPRNG::GetInstance()->NextUInt32();
  return 1;
}

// ---- Sheet 0 ----

int CElimDiretta::CanReopenPreviousPhase() {
  const CTreeTable* sheet = GetSheet(0);
  return sheet != nullptr && sheet->IsUntouched() ? 1 : 0;
}

bool CElimDiretta::SetTeamFormat(int32_t teamFormatCode) {
  // Kept even without a sheet, because BuildDraw hands this value to the sheet before creating the
  // tree.
  m_teamFormat = teamFormatCode;
  if (CTreeTable* sheet = GetSheet(0)) sheet->SetTeamFormat(teamFormatCode);
  return true;
}

CTMatch* CElimDiretta::GetMatch(int phase, int row, int column) {
  const CTreeTable* sheet = GetSheet(0);
  if (phase != 2 || sheet == nullptr) return nullptr;
  return sheet->GetMatch(row, column);
}

int CElimDiretta::GetMatchCount(int phase, int row) {
  const CTreeTable* sheet = GetSheet(0);
  if (phase != 2 || sheet == nullptr) return 0;
  return sheet->GetRoundSize(row);
}

bool CElimDiretta::IsFirstStageComplete() {
  const CTreeTable* sheet = GetSheet(0);
  if (sheet == nullptr || !sheet->HasRounds()) return false;
  // The rounds are stored with the final's end first, so the last entry is the first round.
  // Missing nodes or matches are skipped, and only a match with the playable status holds the
  // stage open.
  for (const CGTree* node : sheet->GetRounds().back()) {
    if (node != nullptr && node->GetMatch() != nullptr &&
        node->GetMatch()->GetStatus() == kMatchPlayable) {
      return false;
    }
  }
  return true;
}

int CElimDiretta::CollectPhaseMatches(CPhaseMatchSet* set) {
  if (set == nullptr) return -1;
  set->phase = GetCurrentPhase();
  if (set->phase != 2) return -1;
  // The base returns a sheet count, which is dropped: callers of this format get 1 for success.
  // The base also leaves the phase to its caller, hence the assignment above.
  CElimBase::CollectPhaseMatches(set);
  return 1;
}

CTMatch* CElimDiretta::FindMatch(CMatchQuery* query) {
  const CTreeTable* sheet = GetSheet(0);
  if (sheet == nullptr || query == nullptr) return nullptr;
  return sheet->FindMatch(*query);
}

int CElimDiretta::CollectAbsences(const CMember* member, CAbsenceList* list) {
  const CTreeTable* sheet = GetSheet(0);
  if (sheet == nullptr || list == nullptr) return 0;
  return sheet->GetAbsenceCode(member, 2, list->entries) > 0 ? 1 : 0;
}

CTournamentFactory::CFormatEntry MakeStraightKnockoutFormatEntry() {
  CTournamentFactory::CFormatEntry entry;
  entry.create = []() -> std::unique_ptr<CTournament> {
    auto format = std::make_unique<CElimDiretta>();
    // The constructor makes no sheet, yet BuildDraw needs exactly one and Read at least one, so it
    // is created before the format is handed out.
    format->CreateSheets(1, 0);
    return format;
  };
  entry.minimum = [](const CTournamentFactory::CFormatParams&) { return kMinDrawSize; };
  entry.maximum = [](const CTournamentFactory::CFormatParams&) { return kMaxDrawSize; };
  entry.flexibleGroupLimit = [](const CTournamentFactory::CFormatParams&) { return 0; };
  entry.name = [] { return std::string("eliminatoria diretta"); };
  return entry;
}

}  // namespace qorn
