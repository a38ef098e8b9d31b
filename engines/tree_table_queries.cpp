// Lookups, state tests, placings, result and score-sheet records, players, round reordering,
// notification marks and the slot dump of a built draw sheet.
#include <algorithm>
#include <cstdio>

#include "engines/tree_table.h"
#include "foundation/log_sink.h"
#include "model/match_export.h"
#include "model/member.h"
#include "model/refertino.h"

namespace qorn {

namespace {

// "is m": the player himself or, for a pair or team, one of its components.
bool IsMember(const CMember* candidate, const CMember* member) {
  // Both pointers are tested first, so an empty side or a missing winner never counts as the
  // member.
  return candidate != nullptr && member != nullptr && candidate->Contains(member);
}

// Code of a round numbered from 1 (the final) in the results export.
int32_t RoundCode(int roundNumber) {
  // Round 1 gives 9, round 2 gives 8 and round 8 gives 2; from round 9 on the value would drop
  // below 2, so round 9 gives 11 and round 10 gives 12. The value 10 is never produced here, and
  // VisitResults uses it for the third-place match.
  const int code = 10 - roundNumber;
  return code < 2 ? roundNumber + 2 : code;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Lookup

CGTree* CTreeTable::GetNode(int round, int index) const {
  // The round must pass this test before it is used as a subscript. A round nearer the final than
  // the stop round gives null even though its nodes exist in m_rounds.
  if (!IsPlayedRound(round)) return nullptr;
  const std::vector<CGTree*>& nodes = m_rounds[static_cast<size_t>(round)];
  if (index < 0 || index >= static_cast<int>(nodes.size())) return nullptr;
  return nodes[static_cast<size_t>(index)];
}

CTMatch* CTreeTable::GetMatch(int round, int index) const {
  const CGTree* node = GetNode(round, index);
  return node != nullptr ? node->GetMatch() : nullptr;
}

int CTreeTable::GetRoundSize(int round) const {
  if (!IsPlayedRound(round)) return 0;
  return static_cast<int>(m_rounds[static_cast<size_t>(round)].size());
}

bool CTreeTable::FindNode(const CGTree* node, int* round, int* index) const {
  if (node == nullptr) return false;
  // Linear search by pointer identity. The outputs are written only on a hit, and either may be
  // null when the caller doesn't need it.
  for (int r = m_stopRound; r < static_cast<int>(m_rounds.size()); ++r) {
    const std::vector<CGTree*>& nodes = m_rounds[static_cast<size_t>(r)];
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i] != node) continue;
      if (round != nullptr) *round = r;
      if (index != nullptr) *index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

bool CTreeTable::FindNodeOfMatch(const CTMatch* match, int* round, int* index) const {
  if (match == nullptr) return false;
  for (int r = m_stopRound; r < static_cast<int>(m_rounds.size()); ++r) {
    const std::vector<CGTree*>& nodes = m_rounds[static_cast<size_t>(r)];
    for (size_t i = 0; i < nodes.size(); ++i) {
      // Empty places in a round are skipped here because the node is dereferenced to compare its
      // match.
      if (nodes[i] == nullptr || nodes[i]->GetMatch() != match) continue;
      if (round != nullptr) *round = r;
      if (index != nullptr) *index = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

CGTree* CTreeTable::GetPreviousInRound(const CGTree* node) const {
  int round = 0;
  int index = 0;
  // FindNode also rejects a null node, so past this test round and index are valid subscripts.
  if (!FindNode(node, &round, &index) || index == 0) return nullptr;
  return m_rounds[static_cast<size_t>(round)][static_cast<size_t>(index - 1)];
}

CGTree* CTreeTable::GetNextInRound(const CGTree* node) const {
  int round = 0;
  int index = 0;
  if (!FindNode(node, &round, &index)) return nullptr;
  const std::vector<CGTree*>& nodes = m_rounds[static_cast<size_t>(round)];
  if (index + 1 >= static_cast<int>(nodes.size())) return nullptr;
  return nodes[static_cast<size_t>(index + 1)];
}

CGTree* CTreeTable::GetFirstOpeningNode() const {
  // back() and front() need non-empty vectors, hence both tests. The stop round plays no part
  // here.
  if (m_rounds.empty() || m_rounds.back().empty()) return nullptr;
  return m_rounds.back().front();
}

CTMatch* CTreeTable::FindMatchByNumber(int32_t number) const {
  // Scans from the first round towards the final, so if two matches carried the same number the
  // one played earlier would be returned. FindMatch scans the other way.
  for (int r = static_cast<int>(m_rounds.size()) - 1; r >= m_stopRound; --r) {
    for (const CGTree* node : m_rounds[static_cast<size_t>(r)]) {
      if (node != nullptr && node->GetMatch() != nullptr &&
          node->GetMatch()->GetNumber() == number) {
        return node->GetMatch();
      }
    }
  }
  // The third-place match is tried last and whatever the stop round is, whereas FindMatch
  // considers it only with stop round 0.
  if (m_thirdPlace != nullptr && m_thirdPlace->GetMatch() != nullptr &&
      m_thirdPlace->GetMatch()->GetNumber() == number) {
    return m_thirdPlace->GetMatch();
  }
  return nullptr;
}

CTMatch* CTreeTable::FindMatch(CMatchQuery& query) const {
  // With a stop round above 0 this stays null, which drops the third-place match from both the
  // listing and the number search below.
  CTMatch* third = m_thirdPlace != nullptr && m_stopRound == 0 ? m_thirdPlace->GetMatch() : nullptr;
  // In listing mode the answer is in query.results, appended to what is already there. The null
  // returned does not mean that nothing was found.
  if (query.number == -1) {
    for (int r = static_cast<int>(m_rounds.size()) - 1; r >= m_stopRound; --r) {
      for (const CGTree* node : m_rounds[static_cast<size_t>(r)]) {
        if (node != nullptr && node->GetMatch() != nullptr)
          query.results.push_back(node->GetMatch());
      }
    }
    if (third != nullptr) query.results.push_back(third);
    return nullptr;
  }
  for (int r = m_stopRound; r < static_cast<int>(m_rounds.size()); ++r) {
    for (const CGTree* node : m_rounds[static_cast<size_t>(r)]) {
      if (node != nullptr && node->GetMatch() != nullptr &&
          node->GetMatch()->GetNumber() == query.number) {
        return node->GetMatch();
      }
    }
  }
  if (third != nullptr && third->GetNumber() == query.number) return third;
  return nullptr;
}

int CTreeTable::CollectMatches(std::vector<CTMatch*>& matches) const {
  int count = 0;
  // Runs down to round 0 and not to the stop round, so matches of rounds that are not played are
  // collected as well. SetNotificationState relies on this to reach them.
  for (int r = static_cast<int>(m_rounds.size()) - 1; r >= 0; --r) {
    for (const CGTree* node : m_rounds[static_cast<size_t>(r)]) {
      if (node == nullptr || node->GetMatch() == nullptr) continue;
      matches.push_back(node->GetMatch());
      ++count;
    }
  }
  if (m_thirdPlace != nullptr && m_thirdPlace->GetMatch() != nullptr) {
    matches.push_back(m_thirdPlace->GetMatch());
    ++count;
  }
  return count;
}

int CTreeTable::CollectNodesByStatus(std::vector<CGTree*>& nodes, int status) const {
  int count = 0;
  for (const std::vector<CGTree*>& round : m_rounds) {
    for (CGTree* node : round) {
      // Nodes without a match are left out, so callers such as GetAbsenceCode may use GetMatch()
      // on the returned nodes without a null test. The list is appended to, not cleared, which
      // allows several calls with different statuses.
      if (node == nullptr || node->GetMatch() == nullptr) continue;
      if (node->GetMatch()->GetStatus() != status) continue;
      nodes.push_back(node);
      ++count;
    }
  }
  if (m_thirdPlace != nullptr && m_thirdPlace->GetMatch() != nullptr &&
      m_thirdPlace->GetMatch()->GetStatus() == status) {
    nodes.push_back(m_thirdPlace);
    ++count;
  }
  return count;
}

// ---------------------------------------------------------------------------------------------
// State

bool CTreeTable::IsFinished() const {
  // When the sheet stops before the final, the stop round is the last one played: every match in
  // it must be over, and the third-place match is not consulted.
  if (m_stopRound > 0) {
    // A stop round beyond the last round leaves nothing to play, so the sheet counts as finished.
    if (m_stopRound >= static_cast<int>(m_rounds.size())) return true;
    for (const CGTree* node : m_rounds[static_cast<size_t>(m_stopRound)]) {
      if (node == nullptr || node->GetMatch() == nullptr) return false;
      // Relies on the numeric order of the status codes: kMatchCancelled and everything above it
      // counts as over.
      if (node->GetMatch()->GetStatus() < kMatchCancelled) return false;
    }
    return true;
  }
  // With stop round 0 only the third-place match, if there is one, and the final decide. The
  // earlier rounds are not examined.
  if (m_thirdPlace != nullptr) {
    if (m_thirdPlace->GetMatch() == nullptr) return false;
    if (m_thirdPlace->GetMatch()->GetStatus() < kMatchCancelled) return false;
  }
  return m_root != nullptr && m_root->GetMatch() != nullptr &&
         m_root->GetMatch()->GetStatus() >= kMatchCancelled;
}

bool CTreeTable::IsUntouched() const {
  for (int r = m_stopRound; r < static_cast<int>(m_rounds.size()); ++r) {
    for (const CGTree* node : m_rounds[static_cast<size_t>(r)]) {
      // A node without a match does not count as touched, so a sheet without rounds or a
      // third-place node is untouched.
      if (node != nullptr && node->GetMatch() != nullptr &&
          node->GetMatch()->GetStatus() >= kMatchInProgress) {
        return false;
      }
    }
  }
  return m_thirdPlace == nullptr || m_thirdPlace->GetMatch() == nullptr ||
         m_thirdPlace->GetMatch()->GetStatus() <= kMatchPlayable;
}

int CTreeTable::GetBestPlacing(const CMember* member) const {
  if (member == nullptr) return -1;
  // First round of the general scan below. With stop round 0 the final is handled separately and
  // the scan starts at the semifinals.
  int first = m_stopRound;
  if (m_stopRound == 0) {
    if (m_root != nullptr && m_root->GetMatch() != nullptr) {
      CTMatch* final = m_root->GetMatch();
      if (IsMember(final->GetWinner(), member)) return 1;
      if (IsMember(final->GetLoser(false), member)) return 2;
    }
    // This must come before the round scan: a beaten semifinalist also appears in round 1, where
    // he would get 4 even after winning the third-place match.
    if (m_thirdPlace != nullptr && m_thirdPlace->GetMatch() != nullptr) {
      CTMatch* third = m_thirdPlace->GetMatch();
      if (IsMember(third->GetWinner(), member)) return 3;
      if (IsMember(third->GetLoser(false), member)) return 4;
    }
    first = 1;
  }
  // Going outwards from the final, the first hit is the member's best result. In round 2 a loser
  // gets 1 << 3 = 8 and a winner, not found nearer the final, gets 1 << 2 = 4. The limit of 30
  // keeps 1 << (j + 1) within a 32-bit int.
  for (int j = first; j < static_cast<int>(m_rounds.size()) && j < 30; ++j) {
    for (const CGTree* node : m_rounds[static_cast<size_t>(j)]) {
      if (node == nullptr || node->GetMatch() == nullptr) continue;
      CTMatch* match = node->GetMatch();
      if (IsMember(match->GetWinner(), member)) return 1 << j;
      if (IsMember(match->GetLoser(false), member)) return 1 << (j + 1);
    }
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// Results and records

int CTreeTable::VisitResults(const CResultVisitor& visitor, CExportMatch& record) const {
  // These two values hold for the whole sheet and are set once. The same record is then reused for
  // each match, so a visitor that needs the values later must copy them.
  record.phaseValues[kExportRoundCountValue] = m_roundCount;
  record.sheetNumber = m_sheetIndex + 1;
  int sum = 0;
  const auto visit = [&](const CTMatch* match, int roundNumber, int position, int32_t code) {
    // An empty std::function would throw when called, so without a visitor nothing is visited and
    // the sum is 0.
    if (match == nullptr || !visitor) return;
    record.roundCode = code;
    record.phaseValues[kExportRoundValue] = roundNumber;
    record.phaseValues[kExportPositionValue] = position;
    const int result = visitor(*match, record);
    if (result > 0) sum += result;
  };
  const auto visitThird = [&]() {
    // Round and position are the same as for the final, so the code tells them apart: 10 here, 9
    // for the final.
    if (m_thirdPlace != nullptr) visit(m_thirdPlace->GetMatch(), 1, 1, 10);
  };
  for (int r = static_cast<int>(m_rounds.size()) - 1; r >= m_stopRound; --r) {
    // Places the third-place match just before the final, in line with the order in which the
    // sheet numbers its matches.
    if (r == 0) visitThird();
    const std::vector<CGTree*>& nodes = m_rounds[static_cast<size_t>(r)];
    for (size_t i = 0; i < nodes.size(); ++i) {
      // The position comes from the index in the round, so a missing node leaves a gap and does
      // not shift the ones after it.
      if (nodes[i] != nullptr) {
        visit(nodes[i]->GetMatch(), r + 1, static_cast<int>(i) + 1, RoundCode(r + 1));
      }
    }
  }
  // With a stop round above 0 the loop never reaches round 0, so the third-place match is visited
  // here instead.
  if (m_stopRound > 0) visitThird();
  return sum;
}

int CTreeTable::VisitResults(std::FILE* file, CExportMatch& record) const {
  return VisitResults(
      [file](const CTMatch& match, CExportMatch& rec) { return match.FillResultRecord(file, rec); },
      record);
}

void CTreeTable::LabelMatchRecord(CRefertinoRecord& record, int round, int position) {
  std::string label = "Elimin., ";
  // The final is the only node of round 0 and has position 0, which leaves the pair (0, 1) free to
  // mean the third-place match. CollectMatchRecords passes exactly this pair.
  if (round == 0 && position == 1) {
    label += " 3° e 4° posto";
  } else {
    label += GetEliminationRoundName(round, 1);
    if (round != 0) {
      char text[32];
      std::snprintf(text, sizeof text, ", inc.%d", position + 1);
      label += text;
    }
  }
  record.SetPhaseText(label);
}

void CTreeTable::CollectMatchRecords(std::vector<CRefertinoRecord>& records,
                                     const std::function<bool(const CTMatch&)>& filter) const {
  // Kept as an index and not as an iterator, because the push_back calls may reallocate the
  // vector.
  const size_t start = records.size();
  const auto add = [&](const CTMatch* match, int round, int position) {
    if (match == nullptr || (filter && !filter(*match))) return;
    CRefertinoRecord record(match, kSheetPositionKnockout, round, position);
    LabelMatchRecord(record, round, position);
    if (m_sheetIndex > 0) record.SetExtraMark(1);
    records.push_back(std::move(record));
  };
  for (int r = static_cast<int>(m_rounds.size()) - 1; r >= m_stopRound; --r) {
    const std::vector<CGTree*>& nodes = m_rounds[static_cast<size_t>(r)];
    for (size_t i = 0; i < nodes.size(); ++i) {
      if (nodes[i] != nullptr) add(nodes[i]->GetMatch(), r, static_cast<int>(i));
    }
  }
  if (m_thirdPlace != nullptr) add(m_thirdPlace->GetMatch(), 0, 1);
  // Only the records added by this call are sorted; those already in the vector keep their places.
  // Records that compare equal stay in the order collected, first round first.
  std::stable_sort(records.begin() + static_cast<std::ptrdiff_t>(start), records.end());
}

int CTreeTable::GetNodeTexts(CGTree* node, CNodeTexts& texts, bool withSideLabels, int low,
                             int high, bool withLogistics) {
  // Clearing first means that the return of 0 leaves no texts from an earlier node.
  texts = CNodeTexts();
  if (node == nullptr || node->GetMatch() == nullptr) return 0;
  CTMatch* match = node->GetMatch();
  texts.number =
      withLogistics ? match->GetNumberAndLogisticsText(false, true) : match->GetNumberText();
  const int status = match->GetStatus();
  // A cancelled match is not in this test, so it falls through to the side label like a match
  // still to be played.
  if (status == kMatchFinished || status == kMatchCompleted) {
    if (const CMember* winner = match->GetWinner(); winner != nullptr) {
      texts.text1 = winner->GetDisplayName(false);
      texts.text3 = winner->GetDisplayName(true);
    } else {
      texts.text1 = "< X >";
    }
  } else if (withSideLabels) {
    texts.text1 = node->GetSideLabel(0, low, high);
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// Players

namespace {

// Pre-order search from node; the third-place node is searched without its children.
bool SearchPlayer(const CGTree* node, const CMember* member, int depth, bool children, int* state,
                  int* depthOut, CTMatch** matchOut) {
  if (node == nullptr) return false;
  // A node without a match does not end the search; its children are still tried. State 1 is the
  // one value that means the member is not in this match.
  if (CTMatch* match = node->GetMatch(); match != nullptr) {
    const int s = match->GetPlayerState(member);
    if (s != 1) {
      if (state != nullptr) *state = s;
      if (depthOut != nullptr) *depthOut = depth;
      if (matchOut != nullptr) *matchOut = match;
      return true;
    }
  }
  if (!children) return false;
  // The short circuit stops at the first hit, so the outputs are written once. A parent is tested
  // before its children, which yields the member's latest match along his path.
  return SearchPlayer(node->GetLeft(), member, depth + 1, true, state, depthOut, matchOut) ||
         SearchPlayer(node->GetRight(), member, depth + 1, true, state, depthOut, matchOut);
}

}  // namespace

int CTreeTable::FindPlayerMatch(const CMember* member, int* state, int* depth,
                                CTMatch** match) const {
  // The third-place match goes first because its players also stand in a semifinal, which the tree
  // search would return instead. A hit here reports depth 1, the same as the root.
  if (SearchPlayer(m_thirdPlace, member, 1, false, state, depth, match)) return 1;
  return SearchPlayer(m_root, member, 1, true, state, depth, match) ? 1 : 0;
}

int CTreeTable::GetAbsenceCode(const CMember* member, int32_t value, CAbsencePairs& pairs) const {
  std::vector<CGTree*> nodes;
  // The three calls append to one list. A match has a single status, so no node is added twice,
  // and matches not yet over are left out.
  CollectNodesByStatus(nodes, kMatchCompleted);
  CollectNodesByStatus(nodes, kMatchCancelled);
  CollectNodesByStatus(nodes, kMatchFinished);
  int absent = 0;
  int retired = 0;
  for (const CGTree* node : nodes) {
    const int s = node->GetMatch()->GetPlayerState(member);
    if (s == 4) ++absent;
    if (s == 5) ++retired;
  }
  // Absence outranks retirement: one absence and two retirements give 2. With neither, no pair is
  // appended.
  const int code = absent > 0 ? 2 : retired > 0 ? 1 : 0;
  if (code != 0) pairs.emplace_back(value, code);
  return code;
}

int CTreeTable::ReorderRound(int round, const std::vector<int>& permutation) {
  if (!IsPlayedRound(round)) return 0;
  const std::vector<CGTree*>& nodes = m_rounds[static_cast<size_t>(round)];
  // Each node has two sides, so a round of 4 nodes has 8 positions; position 5 is side 1 of node
  // 2.
  const size_t positions = 2 * nodes.size();
  if (permutation.size() != positions) return -1;
  std::vector<char> seen(positions, 0);
  // The whole list is range-checked before any value is used as an index into seen, so -3 takes
  // precedence over -2.
  for (const int p : permutation) {
    if (p < 0 || static_cast<size_t>(p) >= positions) return -3;
  }
  for (const int p : permutation) {
    if (seen[static_cast<size_t>(p)] != 0) return -2;
    seen[static_cast<size_t>(p)] = 1;
  }
  // Every node is checked before the first write, which is what keeps the round unchanged on
  // failure.
  for (const CGTree* node : nodes) {
    if (node == nullptr) return -3;
    if (node->GetMatch() == nullptr) return -4;
    if (node->GetMatch()->GetEffectiveStatus() != kMatchPlayable) return -5;
  }
  // Copies are needed because the writes below overwrite their own sources. With the order 1, 0
  // and no copies, both sides would end up with the player of side 1.
  std::vector<CMember*> participants(positions);
  std::vector<CMember*> partners(positions);
  for (size_t l = 0; l < positions; ++l) {
    const CTMatch* match = nodes[l / 2]->GetMatch();
    participants[l] = match->GetParticipant(static_cast<int>(l % 2));
    partners[l] = match->GetPartner(static_cast<int>(l % 2));
  }
  for (size_t l = 0; l < positions; ++l) {
    CTMatch* match = nodes[l / 2]->GetMatch();
    // The permutation names the source, not the target: with 2, 0, 1, 3 position 0 receives what
    // stood at position 2.
    const size_t from = static_cast<size_t>(permutation[l]);
    match->SetParticipant(static_cast<int>(l % 2), participants[from]);
    match->SetPartner(static_cast<int>(l % 2), partners[from]);
  }
  // The leaves of the first round follow their match.
  if (round == FirstRound()) {
    // InitMatches fills the first round from the leaves, so leaves left as they were would bring
    // back the old pairing on its next call. Only the participant is copied, not the partner.
    for (CGTree* node : nodes) {
      if (node->GetLeft() != nullptr)
        node->GetLeft()->SetEntrant(node->GetMatch()->GetParticipant(0));
      if (node->GetRight() != nullptr) {
        node->GetRight()->SetEntrant(node->GetMatch()->GetParticipant(1));
      }
    }
  }
  return 1;
}

int CTreeTable::ReorderSemifinals(int mode, const std::vector<int>& order) {
  if (mode != 1) return 0;
  // Round 1 has two nodes, so the order needs exactly four values, and a stop round above 1 makes
  // this return 0.
  return ReorderRound(1, order);
}

// ---------------------------------------------------------------------------------------------
// Notifications

bool CTreeTable::SetNotificationState(bool on) {
  // The matches receive the state that SetAssigned returns, not the argument, so they follow the
  // sheet's own word.
  const bool state = m_notify.SetAssigned(on);
  std::vector<CTMatch*> matches;
  CollectMatches(matches);
  for (CTMatch* match : matches) match->SetNotificationState(state);
  return state;
}

int CTreeTable::MarkNotifiableMatches() {
  if (!m_notify.IsAssigned()) return -1;
  int count = 0;
  const auto mark = [&count](CTMatch* match) {
    if (match == nullptr || match->GetEffectiveStatus() != kMatchPlayable) return;
    if (match->GetParticipant(0) == nullptr || match->GetParticipant(1) == nullptr) return;
    // Counts every playable match with both players known, even when SetAssigned below returns
    // false and no side is marked.
    ++count;
    if (match->NotifyFlags().SetAssigned(true)) {
      match->NotifyFlags().MarkSide(0);
      match->NotifyFlags().MarkSide(1);
    }
  };
  for (int r = static_cast<int>(m_rounds.size()) - 1; r >= m_stopRound; --r) {
    for (const CGTree* node : m_rounds[static_cast<size_t>(r)]) {
      if (node != nullptr) mark(node->GetMatch());
    }
  }
  if (m_thirdPlace != nullptr) mark(m_thirdPlace->GetMatch());
  return count;
}

// ---------------------------------------------------------------------------------------------
// Diagnostics

void CTreeTable::DumpSlots(int logLevel, const char* label) const {
  const char* name = label != nullptr ? label : "";
  // Only slots already handed out are listed; the second test guards against a next slot beyond
  // the vector.
  for (int i = 0; i < m_nextSlot && i < static_cast<int>(m_slots.size()); ++i) {
    if (i == m_seedCount) LogMessage(logLevel, "--------------------------------------");
    // The first letter is the half given by the seeding layout, the second the half recorded for
    // the entrant, so "UL" or "LU" shows a mismatch. Slots 0 to 3 give U, L, L, U.
    const char slotHalf = IsUpperHalfSlot(i) ? 'U' : 'L';
    const CGTree* slot = m_slots[static_cast<size_t>(i)];
    const CMember* entrant = slot != nullptr ? slot->GetEntrant() : nullptr;
    if (entrant == nullptr) {
      LogMessage(logLevel, "%s: %3d, %c%c, <NULL>", name, i + 1, slotHalf, '?');
      continue;
    }
    // Anything but the upper half prints as L, including an entrant without a half (-1), so on a
    // sheet without sides this letter says nothing about the placement.
    const char half = GetEntrantHalf(entrant) == kTreeSideUpper ? 'U' : 'L';
    LogMessage(logLevel, "%s: %3d, %c%c, \"%s\"", name, i + 1, slotHalf, half,
               entrant->GetDisplayName(false).c_str());
  }
}

}  // namespace qorn
