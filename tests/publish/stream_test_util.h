// Helpers of the publication stream's tests: byte lists, flow matches and a hand-built tree of
// every node type, and a fixture that checks that no node outlives its test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/flow_live_score.h"
#include "stream/flow_match.h"
#include "stream/publication_file.h"
#include "stream/stream_obj.h"
#include "stream/stream_types.h"

namespace qorn::test {

// Takes ints so that a list can mix numbers and characters without narrowing errors; each value
// keeps only its low 8 bits.
inline std::vector<uint8_t> StreamBytes(std::initializer_list<int> bytes) {
  std::vector<uint8_t> out;
  for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
  return out;
}

// The first list is taken by value, so the caller's vector stays as it was and calls can be
// nested.
inline std::vector<uint8_t> StreamConcat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The message of the CStreamException that fn throws ("<none>" when it throws none).
inline std::string StreamErrorOf(const std::function<void()>& fn) {
  // Only CStreamException is turned into text. Another exception type passes through to the test
  // instead of being mistaken for a stream error.
  try {
    fn();
  } catch (const CStreamException& e) {
    return e.GetMessage();
  }
  return "<none>";
}

// A single match between two publication indexes with the given set scores (side 1, side 2).
inline CFlowMatch StreamSingle(int matchId, int id1, int id2,
                               std::initializer_list<std::pair<int, int>> sets,
                               int status = kFlowDecided, int setsToWin = 3) {
  CFlowMatchUnit unit;
  unit.m_sideId[0] = id1;
  unit.m_sideId[1] = id2;
  unit.m_setsToWin = setsToWin;
  unit.m_status = status;
  int i = 0;
  for (const auto& [a, b] : sets) {
    unit.m_points[0][i] = a;
    unit.m_points[1][i] = b;
    // The higher score takes the set, and equal scores would count for side 2. The sets {11, 5},
    // {9, 11}, {11, 9}, {12, 10} leave m_setsWon at 3 and 1.
    ++unit.m_setsWon[a > b ? 0 : 1];
    ++i;
  }
  // Counts the sets given, whatever the status: an empty list leaves 0 played, even for a decided
  // match.
  unit.m_setsPlayed = i;
  CFlowMatch match;
  match.m_matchId = matchId;
  match.m_status = status;
  match.m_sideId[0] = static_cast<uint16_t>(id1);
  match.m_sideId[1] = static_cast<uint16_t>(id2);
  match.m_won[0] = static_cast<uint8_t>(unit.m_setsWon[0]);
  match.m_won[1] = static_cast<uint8_t>(unit.m_setsWon[1]);
  // The match keeps its own copy of the unit, with ids, status and sets won held at both levels. A
  // caller that alters the result afterwards has to change the match and m_units[0] alike.
  match.m_units.push_back(unit);
  return match;
}

// A team tie from its decided sub-matches (each a 3-0 win of the side given: 0 or 1).
inline CFlowMatch StreamTeamTie(int matchId, int id1, int id2, std::initializer_list<int> winners,
                                uint32_t tieFlags = 0) {
  CFlowMatch tie;
  tie.m_team = 1;
  tie.m_matchId = matchId;
  tie.m_status = kFlowDecided;
  tie.m_sideId[0] = static_cast<uint16_t>(id1);
  tie.m_sideId[1] = static_cast<uint16_t>(id2);
  tie.m_tieFlags = tieFlags;
  int n = 0;
  for (int w : winners) {
    // Sub-match n sets player 100 + n against 200 + n, so the second one is 101 against 201. Its
    // match id stays 0 because only the unit is taken into the tie.
    const CFlowMatch sub = w == 0 ? StreamSingle(0, 100 + n, 200 + n, {{11, 3}, {11, 4}, {11, 5}})
                                  : StreamSingle(0, 100 + n, 200 + n, {{3, 11}, {4, 11}, {5, 11}});
    tie.m_units.push_back(sub.m_units.front());
    // The winner is used directly as an index, so it must be 0 or 1. Winners {0, 1, 0, 1} give a
    // 2-2 tie, which needs tieFlags to name a winner.
    ++tie.m_won[w];
    ++n;
  }
  return tie;
}

// The id is cut to 16 bits and the three figures to 8 bits, so values above 255 would wrap.
inline CFlowRankRow StreamRankRow(int id, int points, int won, int lost, const std::string& text) {
  CFlowRankRow row;
  row.m_id = static_cast<uint16_t>(id);
  row.m_points = static_cast<uint8_t>(points);
  row.m_won = static_cast<uint8_t>(won);
  row.m_lost = static_cast<uint8_t>(lost);
  row.m_text = text;
  return row;
}

// The new round belongs to the set it is attached to. The returned pointer is borrowed and must
// not be used once the set has deleted its children.
inline CStreamRound* StreamAddRound(CStreamObj* set, std::vector<CFlowMatch> matches,
                                    std::vector<CFlowRankRow> rows) {
  CStreamRound* round = set->AttachChild(CreateStreamNode<CStreamRound>());
  for (CFlowMatch& m : matches) round->m_matches.Add(m);
  for (CFlowRankRow& r : rows) round->m_rank.Add(r);
  return round;
}

// The type id follows from the formula, so competitions of different formulas also differ in type
// id.
inline CStreamGara* StreamAddGara(CStreamObj* root, int formula, const std::string& sigla) {
  CStreamGara* gara = root->AttachChild(CreateStreamNode<CStreamGara>());
  gara->m_formula = static_cast<uint8_t>(formula);
  gara->m_name = "Gara " + sigla;
  gara->m_sigla = sigla;
  gara->m_date = 2461000;
  gara->m_typeId = 300 + formula;
  return gara;
}

// A knock-out node of one tree: levels of 4, 2 and 1 matches, and a third-place match.
inline CStreamElimin* StreamAddElimin(CStreamObj* parent, bool consolation) {
  CStreamElimin* elimin = parent->AttachChild(CreateStreamNode<CStreamElimin>());
  CStreamTree tree(3);
  for (int i = 0; i < 4; ++i)
    tree[0].Add(StreamSingle(20 + i, 1 + i, 8 - i, {{11, 2}, {11, 3}, {11, i}}));
  // The later levels follow from the earlier winners: 1 beats 2 by 3-1 and 3 beats 4 by 3-0, which
  // leaves 1 against 3 as the undecided final and the losers 2 and 4 for third place.
  tree[1].Add(StreamSingle(30, 1, 2, {{11, 9}, {7, 11}, {11, 9}, {14, 12}}));
  tree[1].Add(StreamSingle(31, 3, 4, {{11, 9}, {11, 9}, {11, 9}}));
  tree[2].Add(StreamSingle(32, 1, 3, {}, kFlowPlayable));
  elimin->m_trees.push_back(tree);
  elimin->m_thirdPlace = 1;
  elimin->m_thirdPlaceMatch = StreamSingle(33, 2, 4, {{9, 11}, {9, 11}, {9, 11}});
  if (consolation) {
    // The consolation sheet is a second tree in the same node, with a single level of one match
    // between two first-level losers.
    CStreamTree second(1);
    second[0].Add(StreamSingle(40, 5, 6, {{11, 1}, {11, 1}, {11, 1}}));
    elimin->m_trees.push_back(second);
  }
  return elimin;
}

// A meeting of every node type: database, test node, entries node, and one competition of each
// formula (single group, groups then knock-out, knock-out with a consolation sheet, Top X with a
// team tie), with scheduled, decided, absent and retired matches.
inline std::unique_ptr<CStreamObj> StreamSampleTree() {
  // The returned root owns the whole tree; the raw pointers used below are borrowed from it and
  // stay valid only while it lives.
  auto root = CreateStreamNode<CStreamManifestazione>();
  root->m_organiser = "Comitato Regionale";
  root->m_name = "Campionati Regionali Giovanili";
  root->m_place = "Città di Castello";
  root->m_subtitle = "Seconda prova";
  root->m_code = "CRG25";
  root->m_notes = "Note: \"tutte\" le gare";
  root->m_yearId = 2025;
  root->m_committeeId = 8;
  root->m_tournamentId = 77;
  root->m_meetingId = "ABCDEF123456";
  CStreamDatabase* db = root->AttachChild(CreateStreamNode<CStreamDatabase>());
  for (int i = 1; i <= 8; ++i) db->Add("Giocatore " + std::to_string(i), 1000u + uint32_t(i));
  // Exercises an entry with several codes: the pair is added after the eight players and carries
  // the codes of the first two.
  db->AddMany("Coppia 1/2", {1001, 1002});
  auto* test = root->AttachChild(CreateStreamNode<CStreamTestObj>());
  test->m_text = "prova";
  root->AttachChild(CreateStreamNode<CStreamIscritti>());

  CStreamGara* sg = StreamAddGara(root.get(), kStreamFormulaSingleGroup, "SG1");
  auto* sgT = sg->AttachChild(CreateStreamNode<CStreamTorneoSG>());
  auto* sgSet = sgT->AttachChild(CreateStreamNode<CStreamRoundSet>());
  CFlowMatch scheduled = StreamSingle(3, 1, 3, {}, kFlowPlayable);
  scheduled.m_scheduled = 1;
  scheduled.m_table = 4;
  scheduled.m_day = 2461000;
  // Seconds from midnight: 9 * 3600 + 30 * 60 is 34200, or half past nine.
  scheduled.m_start = 9 * 3600 + 30 * 60;
  scheduled.m_duration = 1200;
  scheduled.m_referee = -1;
  // StreamSingle has no parameter for outcomes, so the walkover is written by hand: side 2 is
  // absent and side 1 gets three sets without any being played, in both the unit and the match.
  CFlowMatch absent = StreamSingle(2, 2, 3, {});
  absent.m_units[0].m_outcome[1] = kFlowAbsent;
  absent.m_outcome[1] = kFlowAbsent;
  absent.m_units[0].m_setsWon[0] = 3;
  absent.m_won[0] = 3;
  StreamAddRound(sgSet,
                 {StreamSingle(1, 1, 2, {{11, 5}, {9, 11}, {11, 9}, {12, 10}}), absent, scheduled},
                 {StreamRankRow(1, 4, 2, 0, ""), StreamRankRow(2, 3, 1, 1, "ritirato"),
                  StreamRankRow(3, 2, 0, 2, "")});

  CStreamGara* mx = StreamAddGara(root.get(), kStreamFormulaGroupsKnockout, "MX");
  mx->m_thirdPlace = 1;
  auto* mxT = mx->AttachChild(CreateStreamNode<CStreamTorneoMX>());
  auto* mxSet = mxT->AttachChild(CreateStreamNode<CStreamRoundSet>());
  StreamAddRound(mxSet, {StreamSingle(10, 1, 2, {{11, 0}, {11, 0}, {11, 0}})},
                 {StreamRankRow(1, 2, 1, 0, ""), StreamRankRow(2, 1, 0, 1, "")});
  StreamAddRound(mxSet, {StreamSingle(11, 3, 4, {{11, 0}, {0, 11}, {11, 0}, {11, 0}})}, {});
  StreamAddElimin(mxT, false);

  CStreamGara* el = StreamAddGara(root.get(), kStreamFormulaKnockout, "EL");
  auto* elT = el->AttachChild(CreateStreamNode<CStreamTorneoEL>());
  StreamAddElimin(elT, true);

  CStreamGara* tx = StreamAddGara(root.get(), kStreamFormulaTopX, "TX");
  auto* txT = tx->AttachChild(CreateStreamNode<CStreamTorneoTX>());
  txT->m_topKind = 8;
  auto* txSet = txT->AttachChild(CreateStreamNode<CStreamRoundSet>());
  txSet->m_squadre = 1;
  // The sub-matches end 2-2, so the flags carry the decision: settled by draw, for side 2. The
  // ranking below agrees by placing team 2 first.
  StreamAddRound(txSet,
                 {StreamTeamTie(50, 1, 2, {0, 1, 0, 1}, kFlowTieDrawDecided | kFlowTieSide2Wins)},
                 {StreamRankRow(2, 2, 1, 0, ""), StreamRankRow(1, 1, 0, 1, "")});
  StreamAddElimin(txT, false);
  auto* topSet = txT->AttachChild(CreateStreamNode<CStreamRoundSet>());
  topSet->m_kind = kStreamRoundSetTopX;
  topSet->m_squadre = 1;
  // Side 1 takes the first set and loses the next three, so the match stands at 1-3 when its
  // retirement is recorded at both levels.
  CFlowMatch retired = StreamSingle(60, 5, 6, {{11, 5}, {3, 11}, {0, 11}, {0, 11}});
  retired.m_units[0].m_outcome[0] = kFlowRetired;
  retired.m_outcome[0] = kFlowRetired;
  StreamAddRound(topSet, {retired}, {});
  return root;
}

// The bytes of a tree encoded at the current version.
inline std::vector<uint8_t> StreamTreeBytes(CStreamObj* root) {
  const StreamHeader context{kStreamVersionCurrent, 0};
  // Refresh encodes the fields of each node into its payload, and SerializeBranch then writes
  // those payloads. Without this call, fields set by the test would be missing from the bytes.
  root->Refresh(&context);
  std::vector<uint8_t> bytes;
  SerializeBranch(root, bytes);
  return bytes;
}

// Silences the codecs' diagnostics, installs the live-score parser and checks at the end that
// every node of the test was deleted.
class StreamTest : public testing::Test {
 protected:
  void SetUp() override {
    SetStreamDiagnosticsOutput(nullptr);
    InstallFlowLiveScoreParser();
    // Comes before the test creates nodes, so a leak is blamed on the earlier test. As a fatal
    // failure in SetUp it also keeps the test body from running.
    ASSERT_EQ(SumStreamObjCounters(), 0) << "nodes left alive by an earlier test";
  }
  void TearDown() override {
    SetStreamDiagnosticsOutput(stdout);
    // The write fault and the parser are global state, so both are put back here to keep a change
    // made by one test from reaching the next.
    SetPublicationWriteFaultForTesting(0);
    InstallFlowLiveScoreParser();
    // Runs after the test body has released its locals. A node held in a fixture member would
    // still be alive here and fail the check.
    EXPECT_EQ(SumStreamObjCounters(), 0) << "nodes left alive";
  }
};

}  // namespace qorn::test
