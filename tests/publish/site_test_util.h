// Publication trees built by hand for the static site's tests: flow matches, rounds, knock-out
// trees, and a small meeting with a competition of every formula.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/text_helpers.h"
#include "platform/atomic_file.h"
#include "platform/process.h"
#include "publish/st_html_page.h"
#include "stream/stream_types.h"
#include "support/reset_state.h"

namespace qorn::test {

// Every library reset, the static site's settings at their defaults and the stream's diagnostics
// silenced for each test.
class SiteTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetAllLibraries();
    ResetStaticSiteSettings();
    SetStreamDiagnosticsOutput(nullptr);
  }
  void TearDown() override {
    ResetStaticSiteSettings();
    SetStreamDiagnosticsOutput(stdout);
  }
};

// A single match between a and b; sets as (a's points, b's points). A side of 0xFFFF is a bye:
// the present side is credited 3 sets. outcome: 0 played, 1 retired, 2 absent.
inline CFlowMatch SiteSingle(int matchId, uint16_t a, uint16_t b, int status,
                             std::vector<std::pair<int, int>> sets = {}, int outcomeA = 0,
                             int outcomeB = 0) {
  CFlowMatchUnit unit;
  unit.m_sideId[0] = a;
  unit.m_sideId[1] = b;
  unit.m_status = status;
  unit.m_outcome[0] = outcomeA;
  unit.m_outcome[1] = outcomeB;
  unit.m_setsWon[0] = unit.m_setsWon[1] = 0;
  for (const auto& [pa, pb] : sets) {
    unit.m_points[0][unit.m_setsPlayed] = pa;
    unit.m_points[1][unit.m_setsPlayed] = pb;
    ++unit.m_setsPlayed;
    ++unit.m_setsWon[pa > pb ? 0 : 1];
  }
  if (status == kFlowDecided && outcomeA == kFlowAbsent) unit.m_setsWon[1] = unit.m_setsToWin;
  if (status == kFlowDecided && outcomeB == kFlowAbsent) unit.m_setsWon[0] = unit.m_setsToWin;
  CFlowMatch match;
  match.m_units.push_back(unit);
  match.m_sideId[0] = a;
  match.m_sideId[1] = b;
  match.m_won[0] = static_cast<uint8_t>(unit.m_setsWon[0]);
  match.m_won[1] = static_cast<uint8_t>(unit.m_setsWon[1]);
  match.m_outcome[0] = outcomeA;
  match.m_outcome[1] = outcomeB;
  match.m_status = status;
  match.m_matchId = matchId;
  // A decided match against a bye: the present side wins by walkover.
  if (status == kFlowDecided && (a == kFlowNoId || b == kFlowNoId)) {
    match.m_units[0].m_setsWon[0] = match.m_units[0].m_setsWon[1] = 0;
    match.m_won[a == kFlowNoId ? 1 : 0] = 3;
  }
  return match;
}

// A straight three-set win of the first side.
inline CFlowMatch SiteWin(int matchId, uint16_t a, uint16_t b) {
  return SiteSingle(matchId, a, b, kFlowDecided, {{11, 5}, {11, 7}, {11, 9}});
}

// A team tie between teams ta and tb made of the given single sub-matches.
inline CFlowMatch SiteTie(int matchId, uint16_t ta, uint16_t tb, int status,
                          const std::vector<CFlowMatch>& singles) {
  CFlowMatch tie;
  tie.m_team = 1;
  tie.m_sideId[0] = ta;
  tie.m_sideId[1] = tb;
  tie.m_status = status;
  tie.m_matchId = matchId;
  for (const CFlowMatch& single : singles) {
    tie.m_units.push_back(single.m_units.front());
    const CFlowMatchUnit& u = single.m_units.front();
    if (u.m_setsWon[0] != u.m_setsWon[1]) ++tie.m_won[u.m_setsWon[0] > u.m_setsWon[1] ? 0 : 1];
  }
  return tie;
}

inline CFlowMatchList SiteList(std::initializer_list<CFlowMatch> matches) {
  CFlowMatchList list;
  for (const CFlowMatch& m : matches) list.Add(m);
  return list;
}

inline CFlowRankRow SiteRankRow(uint16_t id, int points, int won, int lost) {
  CFlowRankRow row;
  row.m_id = id;
  row.m_points = static_cast<uint8_t>(points);
  row.m_won = static_cast<uint8_t>(won);
  row.m_lost = static_cast<uint8_t>(lost);
  return row;
}

inline CStreamRound* SiteAddRound(CStreamObj* parent, CFlowMatchList matches,
                                  std::vector<CFlowRankRow> rows = {}) {
  auto round = parent->AttachChild(CreateStreamNode<CStreamRound>());
  round->m_matches = std::move(matches);
  for (const CFlowRankRow& row : rows) round->m_rank.Add(row);
  return round;
}

inline CStreamRoundSet* SiteAddRoundSet(CStreamObj* parent, int kind, int teams = 0) {
  auto set = parent->AttachChild(CreateStreamNode<CStreamRoundSet>());
  set->m_kind = static_cast<uint8_t>(kind);
  set->m_squadre = static_cast<uint8_t>(teams);
  return set;
}

inline CStreamGara* SiteAddCompetition(CStreamObj* meeting, int formula, const std::string& name,
                                       const std::string& sigla, int typeId) {
  auto gara = meeting->AttachChild(CreateStreamNode<CStreamGara>());
  gara->m_formula = static_cast<uint8_t>(formula);
  gara->m_name = name;
  gara->m_sigla = sigla;
  gara->m_date = 46000;
  gara->m_typeId = typeId;
  return gara;
}

// A meeting node with its database: the players 1..8, the teams 9 and 10.
inline std::unique_ptr<CStreamObj> SiteMeetingRoot() {
  auto root = CreateStreamNode<CStreamManifestazione>();
  root->m_organiser = "Comitato";
  root->m_name = "Campionati <Regionali> 2026";
  root->m_place = "Bologna";
  root->m_subtitle = "Giovanili & Assoluti";
  root->m_meetingId = "ABCDEFGHIJKL";
  auto db = root->AttachChild(CreateStreamNode<CStreamDatabase>());
  db->Add("Rossi Mario", 101);
  db->Add("Bianchi Luca", 102);
  db->Add("Verdi Giò", 101);
  db->Add("Neri <Nino> & \"Co\"", 103);
  db->Add("Gialli Ugo", 104);
  db->Add("Blu Ivo", 102);
  db->Add("Rosa Pia", 105);
  db->Add("Viola Eva", 106);
  db->Add("Squadra A", 201);
  db->Add("Squadra B", 202);
  return root;
}

// The last column of a Top AB of 8 (three columns, the upper half only), every match decided:
// column c holds 4 matches between the players 1..8 in order.
inline void SiteAddTopAB(CStreamObj* roundSet, int columns, int matchesPerColumn, int firstId) {
  for (int c = 0; c < columns; ++c) {
    CFlowMatchList list;
    for (int m = 0; m < matchesPerColumn; ++m) {
      const uint16_t a = static_cast<uint16_t>(1 + (2 * m) % 8);
      const uint16_t b = static_cast<uint16_t>(2 + (2 * m) % 8);
      list.Add(SiteWin(firstId + c * 100 + m, a, b));
    }
    std::vector<CFlowRankRow> rows;
    if (c == columns - 1)
      for (int k = 0; k < 8; ++k)
        rows.push_back(SiteRankRow(static_cast<uint16_t>(k + 1), 0, 0, 0));
    SiteAddRound(roundSet, list, rows);
  }
}

// The small meeting of the golden files: a single group with a scheduled, a running and an
// absent match; a knock-out with a consolation sheet, a bye and a third-place match; groups then
// knock-out; a Top 8 whose knock-out is not drawn; a complete Top AB of 8; a team competition
// with a decided tie; a competition without a draw.
inline std::unique_ptr<CStreamObj> SiteSmallMeeting() {
  std::unique_ptr<CStreamObj> root = SiteMeetingRoot();
  {
    CStreamGara* gara =
        SiteAddCompetition(root.get(), kStreamFormulaSingleGroup, "Singolare maschile", "SM", 51);
    auto tour = gara->AttachChild(CreateStreamNode<CStreamTorneoSG>());
    CStreamRoundSet* set = SiteAddRoundSet(tour, kStreamRoundSetFirstPhase);
    CFlowMatch scheduled = SiteSingle(5, 1, 4, kFlowPlayable);
    scheduled.m_scheduled = 1;
    scheduled.m_table = 4;
    scheduled.m_day = -1;
    SiteAddRound(set,
                 SiteList({SiteSingle(1, 1, 2, kFlowDecided, {{11, 5}, {9, 11}, {11, 9}, {12, 10}}),
                           SiteSingle(2, 3, 4, kFlowDecided, {}, 0, kFlowAbsent),
                           SiteSingle(3, 1, 3, kFlowDecided, {{5, 11}, {7, 11}, {11, 13}}),
                           SiteSingle(4, 2, 4, kFlowPlayable), scheduled,
                           SiteSingle(6, 2, 3, kFlowNotPlayable)}),
                 {SiteRankRow(1, 3, 1, 1), SiteRankRow(3, 4, 2, 0), SiteRankRow(2, 1, 0, 1),
                  SiteRankRow(4, 1, 0, 1)});
  }
  {
    CStreamGara* gara = SiteAddCompetition(root.get(), kStreamFormulaKnockout,
                                           "Singolare femminile <Under 21>", "SF <U21>", 52);
    gara->m_thirdPlace = 1;
    auto tour = gara->AttachChild(CreateStreamNode<CStreamTorneoEL>());
    auto ko = tour->AttachChild(CreateStreamNode<CStreamElimin>());
    CStreamTree main;
    main.push_back(SiteList({SiteWin(21, 1, 2), SiteSingle(22, 3, kFlowNoId, kFlowDecided),
                             SiteWin(23, 5, 6), SiteWin(24, 7, 8)}));
    main.push_back(SiteList({SiteWin(25, 1, 3), SiteSingle(26, 5, 7, kFlowPlayable)}));
    main.push_back(SiteList({SiteSingle(27, 1, kFlowNoId, kFlowNotPlayable)}));
    CStreamTree consolation;
    consolation.push_back(SiteList({SiteWin(28, 2, 6), SiteWin(29, 8, 4)}));
    consolation.push_back(SiteList({SiteSingle(30, 2, 8, kFlowPlayable)}));
    ko->m_trees = {main, consolation};
    ko->m_thirdPlace = 1;
    ko->m_thirdPlaceMatch = SiteSingle(31, 3, kFlowNoId, kFlowNotPlayable);
  }
  {
    CStreamGara* gara =
        SiteAddCompetition(root.get(), kStreamFormulaGroupsKnockout, "Doppio misto", "DX", 55);
    auto tour = gara->AttachChild(CreateStreamNode<CStreamTorneoMX>());
    CStreamRoundSet* set = SiteAddRoundSet(tour, kStreamRoundSetFirstPhase);
    SiteAddRound(set, SiteList({SiteWin(41, 1, 2), SiteWin(42, 1, 3), SiteWin(43, 2, 3)}),
                 {SiteRankRow(1, 4, 2, 0), SiteRankRow(2, 3, 1, 1), SiteRankRow(3, 2, 0, 2)});
    SiteAddRound(set, SiteList({SiteWin(44, 4, 5), SiteWin(45, 6, 4), SiteWin(46, 5, 6)}),
                 {SiteRankRow(4, 3, 1, 1), SiteRankRow(5, 3, 1, 1), SiteRankRow(6, 3, 1, 1)});
    auto ko = tour->AttachChild(CreateStreamNode<CStreamElimin>());
    ko->m_trees = {CStreamTree{SiteList({SiteWin(47, 1, 5), SiteWin(48, 4, 2)}),
                               SiteList({SiteSingle(49, 1, 4, kFlowPlayable)})}};
  }
  {
    CStreamGara* gara =
        SiteAddCompetition(root.get(), kStreamFormulaTopX, "Top 8 assoluto", "T8", 51);
    auto tour = gara->AttachChild(CreateStreamNode<CStreamTorneoTX>());
    tour->m_topKind = 8;
    CStreamRoundSet* groups = SiteAddRoundSet(tour, kStreamRoundSetFirstPhase);
    SiteAddRound(groups, SiteList({SiteWin(51, 1, 2)}),
                 {SiteRankRow(1, 2, 1, 0), SiteRankRow(2, 1, 0, 1)});
    CStreamRoundSet* top = SiteAddRoundSet(tour, kStreamRoundSetTopX);
    SiteAddRound(top, SiteList({SiteWin(52, 1, 2), SiteSingle(53, 3, 4, kFlowPlayable)}),
                 {SiteRankRow(1, 2, 1, 0), SiteRankRow(2, 1, 0, 1)});
  }
  {
    CStreamGara* gara =
        SiteAddCompetition(root.get(), kStreamFormulaTopX, "Top AB giovanile", "TAB", 52);
    auto tour = gara->AttachChild(CreateStreamNode<CStreamTorneoTX>());
    tour->m_topKind = kStreamTopAB;
    tour->m_flags = kStreamTopABWithoutGroups;
    SiteAddRoundSet(tour, kStreamRoundSetFirstPhase);
    SiteAddTopAB(SiteAddRoundSet(tour, kStreamRoundSetTopX), 3, 4, 600);
  }
  {
    CStreamGara* gara =
        SiteAddCompetition(root.get(), kStreamFormulaSingleGroup, "Squadre maschili", "SQ", 391);
    auto tour = gara->AttachChild(CreateStreamNode<CStreamTorneoSG>());
    CStreamRoundSet* set = SiteAddRoundSet(tour, kStreamRoundSetFirstPhase, 1);
    SiteAddRound(set,
                 SiteList({SiteTie(71, 9, 10, kFlowDecided,
                                   {SiteWin(0, 1, 5), SiteWin(0, 2, 6),
                                    SiteSingle(0, 3, 7, kFlowDecided, {{4, 11}, {6, 11}, {8, 11}}),
                                    SiteWin(0, 1, 6)})}),
                 {SiteRankRow(9, 2, 1, 0), SiteRankRow(10, 1, 0, 1)});
  }
  SiteAddCompetition(root.get(), kStreamFormulaKnockout, "Senza tabellone", "NT", 51);
  return root;
}

// Runs a program with its standard output and error going to outputPath; the exit code, or -1
// when it could not run.
int SiteRunCaptured(const std::vector<std::string>& argv, const std::string& outputPath);

// The interpreter that has the HTML5 parser, or "" when none.
std::string SiteHtml5Python();
// Parses every file as HTML5 in strict mode; empty when all parse, else the parser's complaints.
std::string SiteHtml5Errors(const std::vector<std::string>& files);

// The files of a folder (names), sorted.
std::vector<std::string> SiteFolderFiles(const std::string& folder);
std::string SiteReadFile(const std::string& path);

}  // namespace qorn::test
