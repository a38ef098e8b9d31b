// Score-sheet records, their stored form "RFHD", the archive of a competition and round codes.
#include "model/refertino.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/member.h"
#include "model/my_file.h"

namespace qorn {

namespace {

// Format versions from which the fields of "RFHD" are read (the version must be above these).
constexpr int32_t kBibTextsAfterVersion = 0x4000B;
constexpr int32_t kTeamTextsAfterVersion = 0x40018;

// Blank numbers drawn before the search falls back to walking up from the last draw.
constexpr int kBlankNumberDraws = 64;

const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

bool IsSide(int side) { return side == 0 || side == 1; }

// A stored number shown 1-based; wide enough for every int32.
long long OneBased(int32_t value) { return static_cast<long long>(value) + 1; }

// "%d" of a bib number above 0, else empty.
std::string BibText(int bib) { return bib > 0 ? StringFormat("%d", bib) : std::string(); }

using WriteCheck = CWriteCheck;

}  // namespace

// ---- Record ----

CRefertinoRecord::CRefertinoRecord() : m_match(0, 0) {}

CRefertinoRecord::CRefertinoRecord(const CTMatch* match, int32_t positionKind, int32_t groupOrLevel,
                                   int32_t position, const CMatchRecordArchive* archive)
    : m_match(match != nullptr ? *match : CTMatch(0, 0)) {
  if (match != nullptr) {
    for (int side = 0; side < 2; ++side) {
      const CMember* member = m_match.GetParticipant(side);
      if (member == nullptr) continue;
      m_sideText[side] = member->GetDisplayName(true);
      const int components = member->ComponentCount();
      if (components < 2) {
        m_sideBib[side] = BibText(member->GetBibNumber());
      } else if (components == 2) {
        m_pairFlag = 1;
        const CMember* first = member->ComponentAt(0);
        const CMember* second = member->ComponentAt(1);
        if (first != nullptr) m_sideBib[side] = BibText(first->GetBibNumber());
        if (second != nullptr) m_sideSecondBib[side] = BibText(second->GetBibNumber());
      }
    }
    if (m_match.GetStatus() >= kMatchCancelled) {
      const CMember* winner = m_match.GetWinner();
      if (winner != nullptr) m_winnerText = winner->GetDisplayName(true);
    } else {
      m_winnerText.clear();
      m_blankMark = kSheetUndecided;
    }
    m_match.SetParticipant(0, nullptr);
    m_match.SetParticipant(1, nullptr);
  } else {
    m_match.SetNumber(DrawBlankNumber(archive));
  }
  m_positionKind = positionKind;
  m_groupOrLevel = groupOrLevel;
  m_position = position;
  m_listFlag = 1;
  m_teamTextsPresent = 0;
}

int32_t CRefertinoRecord::DrawBlankNumber(const CMatchRecordArchive* archive) {
  CPRNG* prng = CPRNG::GetInstance();
  auto draw = [prng]() -> int32_t {
    if (prng == nullptr) return kBlankSheetFirstNumber;
    const int32_t high = static_cast<int32_t>(prng->NextUInt32() & 0x7FFFu);
    const int32_t low = static_cast<int32_t>(prng->NextUInt32() & 0x7FFFu);
    return high * 256 + low + kBlankSheetFirstNumber;
  };
  int32_t number = draw();
  if (archive == nullptr) return number;
  for (int i = 1; i < kBlankNumberDraws && archive->Contains(number); ++i) number = draw();
  // The range is far larger than any archive: walking up (round the range) finds a free number.
  while (archive->Contains(number)) {
    number = number < kBlankSheetLastNumber ? number + 1 : kBlankSheetFirstNumber;
  }
  return number;
}

const std::string& CRefertinoRecord::GetSideText(int side) const {
  return IsSide(side) ? m_sideText[side] : EmptyText();
}

void CRefertinoRecord::SetSideText(int side, const std::string& text) {
  if (IsSide(side)) m_sideText[side] = text;
}

const std::string& CRefertinoRecord::GetSideBib(int side) const {
  return IsSide(side) ? m_sideBib[side] : EmptyText();
}

void CRefertinoRecord::SetSideBib(int side, const std::string& text) {
  if (IsSide(side)) m_sideBib[side] = text;
}

const std::string& CRefertinoRecord::GetSideSecondBib(int side) const {
  return IsSide(side) ? m_sideSecondBib[side] : EmptyText();
}

void CRefertinoRecord::SetSideSecondBib(int side, const std::string& text) {
  if (IsSide(side)) m_sideSecondBib[side] = text;
}

void CRefertinoRecord::SetTeamTexts(const std::string& text1, const std::string& text2) {
  m_teamText[0] = text1;
  m_teamText[1] = text2;
  m_teamTextsPresent = 1;
}

const std::string& CRefertinoRecord::GetTeamText(int index) const {
  return IsSide(index) ? m_teamText[index] : EmptyText();
}

std::string CRefertinoRecord::GetPositionText() const {
  switch (m_positionKind) {
    case kSheetPositionGroup:
      return StringFormat("Gir.#%lld, P.%lld", OneBased(m_groupOrLevel), OneBased(m_position));
    case kSheetPositionKnockout:
      return StringFormat("Elim. L%lld, P%lld", OneBased(m_groupOrLevel), OneBased(m_position));
    case 4:
    case 8:
    case 12:
      return StringFormat("Top %d L%lld, P%lld", static_cast<int>(m_positionKind),
                          OneBased(m_groupOrLevel), OneBased(m_position));
    case kSheetPositionTopAB:
      // Round (the column), position in it, and the match's group position as stored (where a
      // Top AB column keeps its match count).
      return StringFormat("Top AB R%lld, P%lld, SP%d", OneBased(m_groupOrLevel),
                          OneBased(m_position), static_cast<int>(m_match.GetGroupPosition()));
    default:
      return m_blankMark != kSheetNormal ? "Vuoto" : "Pers.";
  }
}

int CRefertinoRecord::Write(CMyFile& stream) const {
  WriteCheck w;
  w(stream.WriteTag("RFHD"));
  w(stream.WriteInt8(m_blankMark));
  w(stream.WriteInt8(m_listFlag));
  w(stream.WriteInt32(m_positionKind));
  w(stream.WriteInt32(m_groupOrLevel));
  w(stream.WriteInt32(m_position));
  w(stream.WriteString(m_sideText[0]));
  w(stream.WriteString(m_sideText[1]));
  w(stream.WriteString(m_refereeText));
  w(stream.WriteString(m_phaseText));
  w(stream.WriteString(m_furtherText));
  w(stream.WriteString(m_timeText));
  w(stream.WriteString(m_winnerText));
  w(stream.WriteString(m_sideBib[0]));
  w(stream.WriteString(m_sideBib[1]));
  w(stream.WriteInt8(m_teamTextsPresent));
  w(stream.WriteString(m_teamText[0]));
  w(stream.WriteString(m_teamText[1]));
  w(m_match.Write(stream));
  return w.Result();
}

int CRefertinoRecord::Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) {
  if (stream.CheckTag("RFHD") != 1) return 0;
  // Everything goes into a scratch copy first, so that a failed read leaves nothing half-built.
  CRefertinoRecord scratch(*this);
  uint8_t blankMark = 0, listFlag = 0;
  int32_t kind = 0, level = 0, position = 0;
  if (stream.ReadInt8(blankMark) != 1 || stream.ReadInt8(listFlag) != 1 ||
      stream.ReadInt32(kind) != 1 || stream.ReadInt32(level) != 1 ||
      stream.ReadInt32(position) != 1) {
    return 0;
  }
  // The blank mark picks how the sheet is printed: only the three known marks are usable.
  if (blankMark > kSheetUndecided) return 0;
  scratch.m_blankMark = blankMark;
  scratch.m_listFlag = listFlag != 0 ? 1 : 0;
  scratch.m_positionKind = kind;
  scratch.m_groupOrLevel = level;
  scratch.m_position = position;

  std::string* const texts[] = {
      &scratch.m_sideText[0], &scratch.m_sideText[1], &scratch.m_refereeText, &scratch.m_phaseText,
      &scratch.m_furtherText, &scratch.m_timeText,    &scratch.m_winnerText};
  for (std::string* text : texts) {
    if (stream.ReadString(*text) != 1) return 0;
  }
  if (fileVersion > kBibTextsAfterVersion) {
    if (stream.ReadString(scratch.m_sideBib[0]) != 1 ||
        stream.ReadString(scratch.m_sideBib[1]) != 1) {
      return 0;
    }
  }
  if (fileVersion > kTeamTextsAfterVersion) {
    if (stream.ReadInt8(scratch.m_teamTextsPresent) != 1 ||
        stream.ReadString(scratch.m_teamText[0]) != 1 ||
        stream.ReadString(scratch.m_teamText[1]) != 1) {
      return 0;
    }
  }
  // The frozen copy is printed from its texts: a member it names that the pool does not hold is
  // read as nobody, as it always was.
  if (scratch.m_match.Read(stream, pool, fileVersion, UnknownSide::kNobody) != 1) return 0;
  *this = std::move(scratch);
  return 1;
}

// ---- Archive ----

const CRefertinoRecord& CMatchRecordArchive::At(int i) const {
  if (i < 0 || i >= Count()) throw std::out_of_range("invalid argument");
  return m_records[static_cast<size_t>(i)];
}

CRefertinoRecord& CMatchRecordArchive::At(int i) {
  if (i < 0 || i >= Count()) throw std::out_of_range("invalid argument");
  return m_records[static_cast<size_t>(i)];
}

int CMatchRecordArchive::IndexOf(int32_t matchNumber) const {
  for (size_t i = 0; i < m_records.size(); ++i) {
    if (m_records[i].GetMatchNumber() == matchNumber) return static_cast<int>(i);
  }
  return -1;
}

int CMatchRecordArchive::Add(const CRefertinoRecord& record) {
  if (Contains(record.GetMatchNumber())) return 0;
  if (Count() >= kMaxRecords) return -1;
  m_records.push_back(record);
  return 1;
}

bool CMatchRecordArchive::RemoveAt(int i) {
  if (i < 0 || i >= Count()) return false;
  m_records.erase(m_records.begin() + i);
  return true;
}

void CMatchRecordArchive::SortByNumber() { std::stable_sort(m_records.begin(), m_records.end()); }

int CMatchRecordArchive::Write(CMyFile& stream) const {
  WriteCheck w;
  w(stream.WriteInt32(Count()));
  for (const CRefertinoRecord& record : m_records) w(record.Write(stream));
  return w.Result();
}

int CMatchRecordArchive::Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) {
  int32_t count = 0;
  if (stream.ReadInt32(count) != 1) return 0;
  if (count > kMaxRecords) return 0;
  std::vector<CRefertinoRecord> records;
  // The stored count is not trusted for an allocation: the list grows as records really arrive.
  for (int32_t i = 0; i < count; ++i) {
    CRefertinoRecord record;
    if (record.Read(stream, pool, fileVersion) != 1) return 0;
    records.push_back(std::move(record));
  }
  m_records = std::move(records);
  return 1;
}

// ---- Match position ----

std::string CMatchPosition::GetRoundCode() const {
  switch (phaseKind) {
    case 1:
      return StringFormat("GIR%lld", OneBased(groupOrRound));
    case 2: {
      std::string code;
      switch (groupOrRound) {
        case 0:
          code = indexOrTopKind != 0 ? "3/4F" : "F";
          break;
        case 1:
          code = "SF";
          break;
        case 2:
          code = "QF";
          break;
        case 3:
          code = "OF";
          break;
        default:
          // A shift beyond the width of int (or a negative level) names no round.
          if (groupOrRound < 4 || groupOrRound > 30) return "UNDEF";
          code = StringFormat("%dF", 1 << groupOrRound);
          break;
      }
      if (sheetOrStage > 0) code += "-C";
      return code;
    }
    case 3:
      return StringFormat("TOP%X-S%lld", static_cast<unsigned>(indexOrTopKind),
                          OneBased(sheetOrStage));
    default:
      return "UNDEF";
  }
}

}  // namespace qorn
