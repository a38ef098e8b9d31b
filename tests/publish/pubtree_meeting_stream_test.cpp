// The publication tree and file of a meeting of every formula, drawn and played through the
// program's formats, written and read back through the publication file's reader: the tree's
// shape (database entries, tournament and phase nodes, levels, third place, rank rows), which
// competitions are taken, and the refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/meeting.h"
#include "engines/grouped_matches.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/team_formats.h"
#include "model/tournament.h"
#include "pdf/meeting_pdf_test_util.h"
#include "stream/publication_file.h"
#include "stream/stream_types.h"

namespace qorn {
namespace {

// Every side id of a compact match is an entry of the database or none.
void PubTreeExpectIdsKnown(const CFlowMatch& m, int entries, const std::string& where) {
  // Ids count from 1, so an id equal to the number of entries is still valid and 0 is not.
  for (int s = 0; s < 2; ++s) {
    const uint32_t id = m.m_sideId[s];
    EXPECT_TRUE(id == kFlowNoId || (id >= 1 && static_cast<int>(id) <= entries))
        << where << " match " << m.m_matchId << " side " << s << " id " << id;
  }
}

class PubTreeMeetingTest : public test::MeetingPdfTest {
 protected:
  std::string FilePath(const char* name) { return Path(name); }

  // Writes the meeting's publication file and reads it back.
  std::unique_ptr<CStreamObj> WriteAndRead(bool all) {
    const std::string path = FilePath("publish.bin");
    std::string error;
    EXPECT_EQ(doc_->Meeting().WriteStreamFile(path, all, error), kPubWriteOk) << error;
    EXPECT_EQ(error, "");
    // This must stand between writing and reading: the tree built for the file has to be gone by
    // now, while the one read next stays alive and counts. For the same reason a caller must drop
    // an earlier returned tree before calling again.
    EXPECT_EQ(SumStreamObjCounters(), 0);
    std::unique_ptr<CStreamObj> tree;
    EXPECT_EQ(ReadPublicationFile(path, tree, error), kPubReadOk) << error;
    // The caller owns the tree. A failed read is only recorded above and does not stop the
    // function, so callers assert the pointer before using it.
    return tree;
  }

  static std::vector<CStreamGara*> Garas(const CStreamObj& root) {
    std::vector<CStreamGara*> out;
    for (CStreamObj* child : root.GetChildren()) {
      // The type id is what makes the static cast valid. The pointers still belong to the tree and
      // die with it.
      if (child->GetTypeId() == kStreamTypeGara) out.push_back(static_cast<CStreamGara*>(child));
    }
    return out;
  }
  static std::vector<CStreamObj*> ChildrenOf(const CStreamObj* node, int type) {
    std::vector<CStreamObj*> out;
    for (CStreamObj* child : node->GetChildren()) {
      if (child->GetTypeId() == type) out.push_back(child);
    }
    return out;
  }
};

TEST_F(PubTreeMeetingTest, EveryFormulaGivesTheTreeOfItsProducers) {
  SetStreamDiagnosticsOutput(nullptr);
  doc_->Meeting().SetCode("PV26");
  doc_->Meeting().SetDate("15 dicembre 2026");
  doc_->Meeting().SetYearId(2026);
  doc_->Meeting().SetCommitteeId(17);
  // The last number is the first player taken, and the ranges follow each other without overlap: 0
  // to 4 here, then 5 to 12, 13 to 28, 29 to 44 and 45 to 60. Database ids follow the order of
  // entry from 1, so a singles player's id is his number plus one; changing a count or a start
  // shifts the ids expected below.
  CGara* sg = Singles("SG", 1, 0, 5, 0);
  CGara* el = Singles("EL", 2, 0, 8, 5);
  ASSERT_EQ(el->GetThirdPlaceMatch(), 1);
  CGara* mx = Singles("MX", 0, 0, 16, 13, true, 4, true);
  CGara* t8 = Singles("T8", 3, 8, 16, 29);
  CGara* ab = Singles("AB", 3, 171, 16, 45);
  // Four pairs use players 61 to 68, which is why the teams start at 69. A pair takes one database
  // entry, not two.
  CGara* dd = Doubles("DD", 2, 0, 4, 61);
  // Team ties of the first team-match format.
  CGara* sq = test::AddGara(doc_->Meeting(), "TMG", "SQ");
  SetUpFormula(sq, 1, 0, 4, false);
  ASSERT_TRUE(sq->SetTeamFormat(CGaraSquadraCode(0, 0).Pack()));
  for (int n = 0; n < 4; ++n) {
    CLeader* entry = test::NewTeam({Player(69 + 3 * n), Player(70 + 3 * n), Player(71 + 3 * n)}, 4);
    entry->SetName(StringFormat("Squadra %d", n + 1), "");
    ASSERT_EQ(sq->AddEntry(entry, -1.0), 1);
    // Gives up the test's own reference once the team is entered; the entry list keeps it alive,
    // and it is read again below.
    CMemberRef::Adopt(entry).Reset();
  }
  doc_->Meeting().Gare().RecalcTeamPoints();
  DrawAndPlay(sq, true);
  CGara* undrawn = test::AddGara(doc_->Meeting(), "SMN", "ND");
  ASSERT_EQ(undrawn->AddEntry(Player(0), -1.0), 1);  // also entered in SG: one number

  // No competition has been flagged explicitly here, so all of them are asked for, including the
  // undrawn one.
  std::unique_ptr<CStreamObj> tree = WriteAndRead(true);
  ASSERT_TRUE(tree);
  ASSERT_EQ(tree->GetTypeId(), kStreamTypeManifestazione);
  auto* root = static_cast<CStreamManifestazione*>(tree.get());
  EXPECT_EQ(root->m_name, "Campionati di prova");
  EXPECT_EQ(root->m_organiser, "Comitato provinciale");
  EXPECT_EQ(root->m_place, "Pavia");
  EXPECT_EQ(root->m_subtitle, "15 dicembre 2026");
  EXPECT_EQ(root->m_code, "PV26");
  EXPECT_EQ(root->m_yearId, 2026);
  EXPECT_EQ(root->m_committeeId, 17);
  EXPECT_EQ(root->m_meetingId, doc_->Meeting().GetMeetingId());

  // The database: 5 + 8 + 16 + 16 + 16 singles players, 4 pairs with two club ids, 4 teams each
  // followed by its three players; the player entered twice counted once.
  CStreamDatabase* db = root->GetDatabase();
  ASSERT_NE(db, nullptr);
  // That is 81 entries: 1 to 61 the singles players, 62 to 65 the pairs, 66 to 81 the teams. Each
  // team takes four ids, so the first is 66 with players 67 to 69, and the second starts at 70.
  ASSERT_EQ(db->GetCount(), 61 + 4 + 4 * 4);
  std::string name;
  std::vector<uint32_t> ids;
  ASSERT_TRUE(db->Get(1, name, ids));
  EXPECT_EQ(name, sg->Entries().GetMember(0)->GetFullDisplayName());
  EXPECT_EQ(ids, (std::vector<uint32_t>{static_cast<uint32_t>(Player(0)->GetClubId())}));
  ASSERT_TRUE(db->Get(62, name, ids));  // the first pair
  const CMember* pair = dd->Entries().GetMember(0);
  EXPECT_EQ(name, pair->GetFullDisplayName());
  EXPECT_EQ(ids.size(), 2u);
  ASSERT_TRUE(db->Get(66, name, ids));  // the first team, then its players
  const CMember* team = sq->Entries().GetMember(0);
  EXPECT_EQ(name, team->GetFullDisplayName());
  for (int c = 0; c < 3; ++c) {
    ASSERT_TRUE(db->Get(67 + c, name, ids));
    EXPECT_EQ(name, team->ComponentAt(c)->GetFullDisplayName());
  }
  // Id 82 is one past the end and must be refused, not read.
  EXPECT_FALSE(db->Get(db->GetCount() + 1, name, ids));

  std::vector<CStreamGara*> garas = Garas(*root);
  ASSERT_EQ(garas.size(), 8u);
  std::map<std::string, CStreamGara*> bySigla;
  for (CStreamGara* g : garas) bySigla[g->m_sigla] = g;
  // First and last are checked by position, because the tree keeps the order in which the
  // competitions were added; the map serves the rest by name.
  EXPECT_EQ(garas[0]->m_sigla, "SG");
  EXPECT_EQ(garas[7]->m_sigla, "ND");
  // A competition without a draw still has its node, but no tournament under it, so readers must
  // allow for null.
  EXPECT_EQ(garas[7]->FindTournament(), nullptr);
  EXPECT_EQ(garas[1]->m_formula, 2);
  EXPECT_EQ(garas[1]->m_thirdPlace, 1);
  EXPECT_EQ(garas[0]->m_typeId, sg->GetTypeId());
  EXPECT_EQ(garas[0]->m_name, sg->GetName());

  // Single group: one round set with the group's ten matches and five rank rows.
  CStreamTorneo* t = bySigla["SG"]->FindTournament();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetTypeId(), kStreamTypeTorneoSG);
  auto sets = ChildrenOf(t, kStreamTypeRoundSet);
  ASSERT_EQ(sets.size(), 1u);
  auto* set = static_cast<CStreamRoundSet*>(sets[0]);
  EXPECT_EQ(set->m_kind, 0);
  EXPECT_EQ(set->m_squadre, 0);
  ASSERT_EQ(set->GetChildCount(), 1u);
  auto* round = static_cast<CStreamRound*>(set->GetChildAt(0));
  // Five players each meet four others, and every match counts once: 5 * 4 / 2 = 10.
  EXPECT_EQ(round->m_matches.Count(), 10u);
  EXPECT_EQ(round->m_matches.CountDecided(), 10);
  ASSERT_EQ(round->m_rank.Count(), 5u);
  // Who finishes where depends on the played results, so the ids are compared as a set: five rows
  // giving five different ids mean that nobody is missing or repeated.
  std::set<int> ranked;
  for (const CFlowRankRow& row : round->m_rank.m_rows) ranked.insert(row.m_id);
  EXPECT_EQ(ranked, (std::set<int>{1, 2, 3, 4, 5}));
  EXPECT_EQ(round->m_rank.m_rows[0].m_won, 4);  // the winner of a played-out group of five
  for (const CFlowMatch& m : round->m_matches.m_matches)
    PubTreeExpectIdsKnown(m, db->GetCount(), "SG");
  CStreamPhaseProgress progress;
  EXPECT_EQ(t->GetPhaseProgress(1, progress), 1);
  EXPECT_EQ(progress.decided, 10);

  // Knock-out of 8 with the third-place match: levels of 4, 2 and 1 matches.
  t = bySigla["EL"]->FindTournament();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetTypeId(), kStreamTypeTorneoEL);
  auto elims = ChildrenOf(t, kStreamTypeElimin);
  ASSERT_EQ(elims.size(), 1u);
  auto* elim = static_cast<CStreamElimin*>(elims[0]);
  ASSERT_EQ(elim->m_trees.size(), 1u);
  ASSERT_EQ(elim->m_trees[0].size(), 3u);
  EXPECT_EQ(elim->m_trees[0][0].Count(), 4u);
  EXPECT_EQ(elim->m_trees[0][1].Count(), 2u);
  EXPECT_EQ(elim->m_trees[0][2].Count(), 1u);
  // The third-place match is kept beside the tree and not in a level, so the last level still
  // counts one match.
  EXPECT_EQ(elim->m_thirdPlace, 1);
  EXPECT_TRUE(elim->m_thirdPlaceMatch.IsDecided());
  const CFlowMatch& final = elim->m_trees[0][2].m_matches[0];
  EXPECT_TRUE(final.IsDecided());
  // The winner depends on the results too, so only the range is fixed: players 5 to 12 of this
  // competition have ids 6 to 13.
  EXPECT_GE(final.GetWinnerId(), 6);  // the players of EL are numbered 6 to 13
  EXPECT_LE(final.GetWinnerId(), 13);
  for (const CFlowMatchList& level : elim->m_trees[0]) {
    for (const CFlowMatch& m : level.m_matches) PubTreeExpectIdsKnown(m, db->GetCount(), "EL");
  }

  // Groups then knock-out with consolation: four groups, two trees.
  t = bySigla["MX"]->FindTournament();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetTypeId(), kStreamTypeTorneoMX);
  sets = ChildrenOf(t, kStreamTypeRoundSet);
  ASSERT_EQ(sets.size(), 1u);
  // The expected number comes from the tournament itself, so the check holds whatever number of
  // groups the format makes.
  EXPECT_EQ(sets[0]->GetChildCount(), static_cast<size_t>(mx->GetTournament()->GetGroupCount()));
  elims = ChildrenOf(t, kStreamTypeElimin);
  ASSERT_EQ(elims.size(), 1u);
  EXPECT_EQ(static_cast<CStreamElimin*>(elims[0])->m_trees.size(), 2u);
  // FindChild answers with a position, not a node: the groups come first at 0 and the knock-out
  // follows at 1.
  EXPECT_EQ(t->FindChild(kStreamTypeRoundSet), 0);
  EXPECT_EQ(t->FindChild(kStreamTypeElimin), 1);

  // Top 8 and Top AB: the preliminary phase's nodes, then the Top X groups (kind 1).
  for (const char* sigla : {"T8", "AB"}) {
    t = bySigla[sigla]->FindTournament();
    ASSERT_NE(t, nullptr) << sigla;
    ASSERT_EQ(t->GetTypeId(), kStreamTypeTorneoTX) << sigla;
    auto* tx = static_cast<CStreamTorneoTX*>(t);
    CGara* gara = std::string(sigla) == "T8" ? t8 : ab;
    EXPECT_EQ(tx->m_topKind, gara->GetTopKind()) << sigla;
    sets = ChildrenOf(t, kStreamTypeRoundSet);
    ASSERT_EQ(sets.size(), 2u) << sigla;
    auto* topSet = static_cast<CStreamRoundSet*>(sets[1]);
    EXPECT_EQ(topSet->m_kind, 1) << sigla;
    // Each stage of the Top X phase gives one child of the set.
    EXPECT_EQ(topSet->GetChildCount(),
              static_cast<size_t>(gara->GetTournament()->GetTopXStageCount()))
        << sigla;
    EXPECT_EQ(t->GetPhaseProgress(3, progress), 1) << sigla;
    EXPECT_EQ(progress.found, 1) << sigla;
    // Without this check the next one would also pass on an empty phase, as 0 equals 0.
    EXPECT_GT(progress.total, 0) << sigla;
    EXPECT_EQ(progress.decided, progress.total) << sigla;
  }
  EXPECT_EQ(static_cast<CStreamTorneoTX*>(bySigla["AB"]->FindTournament())->m_flags, 0);

  // Doubles: the pairs' indices; teams: the round set marked, units of the played sub-matches
  // naming the teams' players.
  t = bySigla["DD"]->FindTournament();
  ASSERT_NE(t, nullptr);
  elim = static_cast<CStreamElimin*>(ChildrenOf(t, kStreamTypeElimin).at(0));
  EXPECT_EQ(elim->m_trees[0][0].m_matches[0].m_units.size(), 1u);
  for (const CFlowMatch& m : elim->m_trees[0][0].m_matches) {
    for (int s = 0; s < 2; ++s) {
      // Four pairs fill a first level of two matches, so no side may be empty: the value for no id
      // would fall outside 62 to 65.
      EXPECT_GE(m.m_sideId[s], 62);
      EXPECT_LE(m.m_sideId[s], 65);
    }
  }
  t = bySigla["SQ"]->FindTournament();
  ASSERT_NE(t, nullptr);
  set = static_cast<CStreamRoundSet*>(ChildrenOf(t, kStreamTypeRoundSet).at(0));
  // The same field is 0 for the singles group above; any other value marks team ties.
  EXPECT_NE(set->m_squadre, 0);
  round = static_cast<CStreamRound*>(set->GetChildAt(0));
  // Four teams in one group: 4 * 3 / 2 = 6 ties.
  ASSERT_EQ(round->m_matches.Count(), 6u);
  const CFlowMatch& tie = round->m_matches.m_matches[0];
  EXPECT_EQ(tie.m_team, 1);
  EXPECT_TRUE(tie.IsDecided());
  // An assertion and not an expectation, because the first unit is read just below and an empty
  // list would make that undefined.
  ASSERT_FALSE(tie.m_units.empty());
  EXPECT_GE(tie.m_units[0].m_sideId[0], 66);  // a team's player, numbered after the team
  EXPECT_EQ(round->m_rank.Count(), 4u);
}

TEST_F(PubTreeMeetingTest, OnlyTheFlaggedCompetitionsUnlessAllAreAsked) {
  SetStreamDiagnosticsOutput(nullptr);
  CGara* a = Singles("A", 1, 0, 4, 0);
  Singles("B", 2, 0, 4, 4, false);
  CGara* c = Singles("C", 1, 0, 4, 8, false);
  // C is flagged before A, yet A must come out first: the order is that of the meeting, not of the
  // flagging.
  c->SetPublished(true);
  a->SetPublished(true);

  // A tree read back counts among the live nodes: the writer checks that none is left alive.
  std::unique_ptr<CStreamObj> tree = WriteAndRead(false);
  ASSERT_TRUE(tree);
  std::vector<CStreamGara*> garas = Garas(*tree);
  ASSERT_EQ(garas.size(), 2u);
  EXPECT_EQ(garas[0]->m_sigla, "A");
  EXPECT_EQ(garas[1]->m_sigla, "C");
  // Numbered over the taken competitions only.
  EXPECT_EQ(static_cast<CStreamManifestazione*>(tree.get())->GetDatabase()->GetCount(), 8);

  for (CGara* g : doc_->Meeting().Gare().GetAll()) g->SetPublished(false);
  // The old tree must go before the call. In an assignment the right side runs first, so without
  // this reset its nodes would still be alive when WriteAndRead checks the counters.
  tree.reset();
  tree = WriteAndRead(false);
  ASSERT_TRUE(tree);
  // With nothing flagged the file is still written and readable; its only child is the empty
  // database.
  EXPECT_EQ(tree->GetChildCount(), 1u);
  EXPECT_EQ(static_cast<CStreamManifestazione*>(tree.get())->GetDatabase()->GetCount(), 0);

  tree.reset();
  tree = WriteAndRead(true);
  ASSERT_TRUE(tree);
  // The flags are still all cleared here, so the three competitions come from the argument alone.
  EXPECT_EQ(Garas(*tree).size(), 3u);
}

TEST_F(PubTreeMeetingTest, TheScheduleOfMatchesNotPlayedFollowsTheMeetingsOption) {
  SetStreamDiagnosticsOutput(nullptr);
  CGara* b = Singles("B", 1, 0, 4, 0, false);
  // The competition is drawn but not played, so its matches exist and can still carry a schedule.
  CTMatch* match = b->GetTournament()->GetGroup(0)->GetMatch(0);
  ASSERT_NE(match, nullptr);
  // A table alone is enough for a schedule. Only this match gets one, so the count over the whole
  // round is 1 and not 6.
  match->SetTable(7);
  // Off comes first, then on, with the same match: the option is read at each writing and not
  // fixed by the draw. The tree is local to the loop body, so it is gone before the next pass
  // writes.
  for (bool on : {false, true}) {
    SetPublishLogistics(on);
    std::unique_ptr<CStreamObj> tree = WriteAndRead(true);
    ASSERT_TRUE(tree);
    const CStreamObj* set = Garas(*tree).at(0)->FindTournament()->GetChild(0);
    const auto* round = static_cast<const CStreamRound*>(set->GetChildAt(0));
    EXPECT_EQ(round->m_matches.m_matches.at(0).m_scheduled, on ? 1 : 0);
    EXPECT_EQ(round->m_matches.CountScheduled(), on ? 1 : 0);
    EXPECT_FALSE(GetFlowSchedulePublished());  // only while the tree is built
  }
  // The last pass leaves the option on, and it is set outside the meeting, so it is put back for
  // the tests that follow.
  SetPublishLogistics(false);
}

TEST_F(PubTreeMeetingTest, AnEncodingFailureWritesNoFileAndLeavesNoNode) {
  SetStreamDiagnosticsOutput(nullptr);
  CGara* sg = Singles("SG", 1, 0, 4, 0);
  CTMatch* match = sg->GetTournament()->GetGroup(0)->GetMatch(0);
  ASSERT_NE(match, nullptr);
  // The match is already played; this makes it impossible to encode, and the exception raised
  // while filling it comes back as a return code with its text in the error string.
  match->SetSetsToWin(5);
  const std::string path = FilePath("refused.bin");
  std::string error;
  EXPECT_EQ(doc_->Meeting().WriteStreamFile(path, true, error), kPubWriteEncodeError);
  EXPECT_EQ(error, "invalid number of sets");
  // The failure comes before any file is created, so no partial one is left behind.
  EXPECT_FALSE(std::filesystem::exists(path));
  // Nodes built before the exception must be freed as well, not only those of a finished tree.
  EXPECT_EQ(SumStreamObjCounters(), 0);

  // Makes the match encodable again, so the next failure can come only from opening the file.
  match->SetSetsToWin(3);
  // The writer does not create missing folders; it reports them with a code different from that of
  // an encoding failure.
  EXPECT_EQ(doc_->Meeting().WriteStreamFile(FilePath("no/such/folder/p.bin"), true, error),
            kPubWriteOpenError)
      << error;
  // Here the tree could be encoded and the failure came later, so this checks the other way out
  // for nodes left alive.
  EXPECT_EQ(SumStreamObjCounters(), 0);
}

}  // namespace
}  // namespace qorn
