// The merge of two documents of one meeting: the error list, the match merge's table of cases,
// and whole merges of documents made through the program's wiring and read back as files.
#include <fcntl.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/societa.h"
#include "document/aux_document.h"
#include "document/document_test_util.h"
#include "document/full_simulation.h"
#include "document/meeting.h"
#include "document/wired_doc_test_util.h"
#include "engines/elim_diretta.h"
#include "engines/grouped_matches.h"
#include "engines/ko_tree.h"
#include "engines/round.h"
#include "engines/singolo_girone.h"
#include "engines/tree_table.h"
#include "exchange/doc_merge.h"
#include "formats/topx_interface.h"
#include "formats/topx_tournament.h"
#include "foundation/log_sink.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_keys.h"
#include "model/member_ref.h"
#include "model/team_formats.h"
#include "model/tournament.h"

namespace qorn {
namespace {

// ---- The error list ----

TEST(MergeErrors, RecordsAreNumberedInOrderAndTheCodeComesBack) {
  // AddError hands back the code it is given, whatever its sign (-3, 0 and 7 here), while the
  // running number in the record starts at 1 and does not depend on the code. A caller can
  // therefore record a failure and return its code in one expression.
  CPhaseMerge merge;
  CGara competition;
  CGara* gara = &competition;
  merge.SetCurrentGare(gara, nullptr);
  EXPECT_EQ(merge.AddError("primo", -3), -3);
  EXPECT_EQ(merge.AddError("secondo", 0), 0);
  EXPECT_EQ(merge.AddError("terzo", 7), 7);
  ASSERT_EQ(merge.GetErrorCount(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(merge.GetErrors()[static_cast<size_t>(i)].number, i + 1);
  EXPECT_EQ(merge.GetErrors()[1].message, "secondo");
  // The record takes the pair of competitions that was current when the error was added, so
  // SetCurrentGare has to run before AddError. A null source is a valid state and is stored as
  // null.
  EXPECT_EQ(merge.GetErrors()[0].destinationGara, gara);
  EXPECT_EQ(merge.GetErrors()[0].sourceGara, nullptr);
}

// ---- The match merge ----

// Two players of the destination and their counterparts in the source.
class MergeMatchTest : public ::testing::Test {
 protected:
  // The links are set in both directions because the two sides share no member objects: a source
  // player is recognised in the destination through its counterpart. other_ is left unlinked and
  // serves as the player that neither side can match.
  void SetUp() override {
    for (int i = 0; i < 2; ++i) {
      dst_[i] = new CMember(1);
      src_[i] = new CMember(1);
      dst_[i]->SetCounterpart(src_[i]);
      src_[i]->SetCounterpart(dst_[i]);
    }
    other_ = new CMember(1);
  }
  // The raw pointers made in SetUp each hold one reference. Adopt takes that reference over and
  // Reset lets it go, which leaves a member alive if something else still refers to it.
  void TearDown() override {
    for (int i = 0; i < 2; ++i) {
      CMemberRef::Adopt(dst_[i]).Reset();
      CMemberRef::Adopt(src_[i]).Reset();
    }
    CMemberRef::Adopt(other_).Reset();
  }
  // A match numbered 7 between the two players of one side, in the given status; a decided
  // status gets the sets of `score`.
  static CTMatch Make(CMember* const players[2], int status, const char* score = nullptr) {
    // The two sides of a test must agree on the match number before their statuses are looked at,
    // hence the fixed 7. A null `players` leaves both slots empty, which is how the table
    // describes a destination match that has not yet received its players.
    CTMatch m(7);
    if (players != nullptr) {
      m.SetParticipant(0, players[0]);
      m.SetParticipant(1, players[1]);
    }
    if (score != nullptr) {
      EXPECT_TRUE(m.ApplySetScoresText(score, true)) << score;
    }
    // Set after the score on purpose: whatever status applying the sets leaves behind, the match
    // ends up in the one the test asked for. With the order reversed, a case asking for status 5
    // could run with another one.
    m.SetStatus(status);
    return m;
  }

  CMember* dst_[2] = {};
  CMember* src_[2] = {};
  CMember* other_ = nullptr;
};

// UpdateMatch reports 2 when the destination needs nothing, 1 when it has taken the source's
// result, and a value below 1 when it refuses. The rows pair the statuses so that a finished
// destination against a playable source keeps its own result (2), while two finished matches with
// opposite scores are refused (-13).
TEST_F(MergeMatchTest, TheStatusesOfBothMatchesDecideTheOutcome) {
  const char* kWin = "11-5, 11-5, 11-5";
  const char* kOtherWin = "5-11, 5-11, 5-11";
  // The fields starting with d describe the destination, those with s the source. A null score
  // goes with a status that has no result. dStatusAfter shows that a refusal leaves the
  // destination's status alone: in the row that returns -14 it is 2 before and 2 after.
  struct Case {
    const char* name;
    int dStatus;
    bool dPlayers;
    const char* dScore;
    int sStatus;
    const char* sScore;
    int result;
    int dStatusAfter;
  } cases[] = {
      {"not playable on both sides", 0, true, nullptr, 0, nullptr, 2, 0},
      {"source further than a not playable match", 0, true, nullptr, 1, nullptr, -10, 0},
      {"empty playable match takes a finished one", 1, false, nullptr, 4, kWin, 1, 4},
      {"playable and not playable", 1, true, nullptr, 0, nullptr, 2, 1},
      {"both playable", 1, true, nullptr, 1, nullptr, 2, 1},
      {"both finished alike", 4, true, kWin, 4, kWin, 2, 4},
      {"finished and completed alike", 4, true, kWin, 5, kWin, 2, 4},
      {"both finished otherwise", 4, true, kWin, 4, kOtherWin, -13, 4},
      {"finished here, playable there", 4, true, kWin, 1, nullptr, 2, 4},
      {"in progress here", 2, true, nullptr, 4, kWin, -14, 2},
      {"unknown status there", 1, true, nullptr, 2, nullptr, -12, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The source side is always given its players; only the destination may lack them. d is
    // rebuilt for each row because UpdateMatch changes it in place.
    CTMatch d = Make(c.dPlayers ? dst_ : nullptr, c.dStatus, c.dScore);
    const CTMatch s = Make(src_, c.sStatus, c.sScore);
    CPhaseMerge merge;
    EXPECT_EQ(merge.UpdateMatch(d, s), c.result);
    EXPECT_EQ(d.GetStatus(), c.dStatusAfter);
    // After a takeover the slots must hold the destination's own members, not the source pointers
    // that the match was copied from. A source pointer left here would refer into the other
    // document.
    if (c.result == 1) {
      EXPECT_EQ(d.GetParticipant(0), dst_[0]);
      EXPECT_EQ(d.GetParticipant(1), dst_[1]);
      EXPECT_EQ(CompareMatches(d, s), 5);
    }
    // A refusal leaves exactly one record, with the same code as the return value.
    // destinationMatch is the address of the caller's match and not of a copy, so it can be used
    // only while that match exists.
    if (c.result < 1) {
      ASSERT_EQ(merge.GetErrorCount(), 1);
      EXPECT_EQ(merge.GetLastError()->code, c.result);
      EXPECT_EQ(merge.GetLastError()->destinationMatch, &d);
    } else {
      EXPECT_EQ(merge.GetErrorCount(), 0);
    }
  }
}

// The first player wins both matches, by 3-0 here and by 3-1 there. An equal winner is not enough:
// the sets are compared too, and the difference gives -13 just as an opposite winner does.
TEST_F(MergeMatchTest, DifferentResultsNameTheReason) {
  CTMatch d = Make(dst_, 4, "11-5, 11-5, 11-5");
  const CTMatch s = Make(src_, 4, "11-5, 5-11, 11-5, 11-9");
  CPhaseMerge merge;
  EXPECT_EQ(merge.UpdateMatch(d, s), -13);
  const std::string& text = merge.GetLastError()->message;
  // The expected ending is 30 characters long, so only the reason is compared and the part of the
  // message before it stays free. A message shorter than that would make substr throw, since the
  // unsigned start position wraps round.
  EXPECT_EQ(text.substr(text.size() - 30), ". Motivo: risultati differenti");
}

TEST_F(MergeMatchTest, StructuralMismatchesAndForeignPlayersAreRefused) {
  CPhaseMerge merge;
  CTMatch d = Make(dst_, 1);
  CTMatch s = Make(src_, 4, "11-5, 11-5, 11-5");
  // The numbers are now 7 and 8. The result is the structural code -1 and not one of the status
  // codes of the table, although the statuses differ as well.
  s.SetNumber(8);
  EXPECT_EQ(merge.UpdateMatch(d, s), -1);
  EXPECT_EQ(merge.GetLastError()->message, "invalid match number");

  // A finished source match with a player the destination match does not know, while the
  // destination has been decided otherwise: refused, and the destination keeps its players.
  CMember* strangers[2] = {other_, dst_[1]};
  // Slot 1 holds the proper counterpart and the scores are equal, so the player in slot 0 is what
  // sets the matches apart, and the message names P0. The last check of this part makes sure that
  // the refused merge has not replaced that player.
  CTMatch decided = Make(strangers, 4, "11-5, 11-5, 11-5");
  const CTMatch source = Make(src_, 4, "11-5, 11-5, 11-5");
  EXPECT_EQ(merge.UpdateMatch(decided, source), -2);
  EXPECT_EQ(merge.GetLastError()->message, "Error on P0");
  EXPECT_EQ(decided.GetParticipant(0), other_);

  // A source player without counterpart cannot fill an empty slot either.
  src_[0]->SetCounterpart(nullptr);
  // Only the source's half of the link has been cut; dst_[0] still points to src_[0]. The
  // translation goes from the source player to his counterpart, so the half that is left does not
  // help, and the slot stays null rather than receiving a foreign member.
  CTMatch empty = Make(nullptr, 1);
  EXPECT_EQ(merge.UpdateMatch(empty, Make(src_, 4, "11-5, 11-5, 11-5")), -2);
  EXPECT_EQ(empty.GetParticipant(0), nullptr);
}

TEST_F(MergeMatchTest, ATieTakesTheSourceTiesOwnSettings) {
  // Building a match with a packed team format is what gives it sub-matches. The check on the
  // count keeps the test from passing on two plain matches, where the settings of a tie would not
  // be exercised.
  const int32_t format = CGaraSquadraCode(0, 0).Pack();
  CTMatch d(7, format);
  CTMatch s(7, format);
  ASSERT_GT(s.GetSubMatchCount(), 0);
  for (int side = 0; side < 2; ++side) {
    d.SetParticipant(side, dst_[side]);
    s.SetParticipant(side, src_[side]);
  }
  d.SetStatus(1);
  s.SetStatus(1);
  ASSERT_TRUE(s.SetGameKind(1));
  // The flag is added to those already set, so the source differs from the destination in this one
  // flag and in the game kind, and in no other live setting.
  s.SetLiveFlags(s.GetLiveFlags() | kLiveFlagNoLiveScore);
  CPhaseMerge merge;
  // Both ties are merely playable, which for plain matches gives 2. Here 1 and 2 are both
  // accepted: what counts is that the settings arrive and no error is recorded, not how the
  // outcome is classed.
  EXPECT_GE(merge.UpdateMatch(d, s), 1);
  EXPECT_EQ(merge.GetErrorCount(), 0);
  EXPECT_EQ(d.GetGameKind(), 1);
  EXPECT_FALSE(d.IsLiveScoreAllowed());
}

TEST_F(MergeMatchTest, LogisticsAreTakenOnlyWhereTheDestinationHasNone) {
  CPhaseMerge merge;
  CTMatch s = Make(src_, 1);
  s.SetTable(5);
  s.SetReferee(3);
  s.SetDay(2460000);
  s.SetStartSecond(36000);
  s.SetDuration(1200);

  CTMatch bare = Make(dst_, 1);
  // The one logistic value the destination has before the merge. It must survive as 600 against
  // the source's 1200, while the table, referee, day and start, still unset, are filled from the
  // source in the same call.
  bare.SetDuration(600);
  merge.MergeLogistics(bare, s);
  EXPECT_EQ(bare.GetTable(), 5);
  EXPECT_EQ(bare.GetReferee(), 3);
  EXPECT_EQ(bare.GetDay(), 2460000);
  EXPECT_EQ(bare.GetStartSecond(), 36000);
  EXPECT_EQ(bare.GetDuration(), 600);

  // Here the four planning values are set and differ from the source's, so a merge that overwrote
  // instead of filling gaps would show in each of them.
  CTMatch planned = Make(dst_, 1);
  planned.SetTable(2);
  planned.SetReferee(1);
  planned.SetDay(2459990);
  planned.SetStartSecond(600);
  merge.MergeLogistics(planned, s);
  EXPECT_EQ(planned.GetTable(), 2);
  EXPECT_EQ(planned.GetReferee(), 1);
  EXPECT_EQ(planned.GetDay(), 2459990);
  EXPECT_EQ(planned.GetStartSecond(), 600);
}

// ---- Whole merges of two documents of one meeting ----

class MergeDocTest : public test::WiredDocTest {
 protected:
  // The database starts with 40 players, so Player(i) is meant for 0 to 39. The test that adds a
  // newcomer relies on this number when it expects 41 members afterwards.
  MergeDocTest() : WiredDocTest("merge.tdb", 40, "Regionale di prova") {}

  // Both copies were loaded through the open document, so they are released before the base
  // fixture takes its own state down. Left to the destructor, they would outlive that step.
  void TearDown() override {
    dst_.reset();
    src_.reset();
    WiredDocTest::TearDown();
  }

  // The member belongs to the open document. After LoadBoth the two copies have members of their
  // own, so an entry added to a copy must take its player from that copy's database at the same
  // index.
  CMember* Player(int i) { return doc_->GetDatabase()->MemberAt(i); }
  CGara* Singles(const char* sigla, int formula, int n, bool draw) {
    CGara* gara = test::AddGara(doc_->Meeting(), "SMN", sigla);
    gara->SetFormula(formula, 0, 0);
    if (formula == kFormulaCombined) gara->SetGroupSize(4);
    // EXPECT is used here because a fatal ASSERT returns without a value and does not compile in a
    // function that returns a pointer. CreateTournament only makes the tournament; the StepForward
    // after it moves the competition into its first phase.
    for (int i = 0; i < n; ++i) EXPECT_EQ(gara->AddEntry(Player(i), -1.0), 1);
    if (draw) {
      EXPECT_EQ(gara->CreateTournament(), 1) << gara->GetMessage();
      EXPECT_GE(gara->GetTournament()->StepForward(), 0);
    }
    return gara;
  }
  // The open document saved and read back twice: the destination and the source of a merge.
  void LoadBoth() {
    // Reading one file twice gives two documents with equal ids and equal content but separate
    // objects. Whatever a test wants to have in common is done before this call, and whatever sets
    // the two computers apart is done after it on dst_ or src_.
    ASSERT_EQ(doc_->SaveCopyToFile(Path("base.man")), 1);
    dst_ = std::make_unique<CAuxDocumentData>();
    src_ = std::make_unique<CAuxDocumentData>();
    ASSERT_EQ(Load(Path("base.man"), *dst_), 1);
    ASSERT_EQ(Load(Path("base.man"), *src_), 1);
  }
  int Load(const std::string& path, CAuxDocumentData& data) {
    CFdFile file;
    EXPECT_TRUE(file.Open(path, O_RDONLY));
    return doc_->LoadAuxDocument(file, data);
  }
  // The merged destination written as a file and opened as a document.
  void WriteAndReopen(CQornDoc& reader) {
    {
      CFdFile file;
      // O_TRUNC drops what an earlier document left, so a shorter one cannot keep an old tail. The
      // file is closed, and the close is checked, before the reader opens the same path; that is
      // why the writing has a block of its own.
      ASSERT_TRUE(file.Open(Path("merged.man"), O_RDWR | O_CREAT | O_TRUNC, 0600));
      ASSERT_EQ(doc_->WriteAuxDocument(file, *dst_), 1);
      ASSERT_TRUE(file.Close());
    }
    ASSERT_TRUE(reader.OnOpenDocument(Path("merged.man")));
  }
  static CGara* Find(CAuxDocumentData& data, const char* sigla) {
    return Find(data.Meeting().Gare(), sigla);
  }
  static CGara* Find(CGare& gare, const char* sigla) {
    // The first competition with this sigla is returned, or null if there is none. Pointers are
    // looked up again per document in this way, since one taken from the open meeting does not
    // belong to either copy.
    for (CGara* g : gare.GetAll()) {
      if (g->GetSigla() == sigla) return g;
    }
    return nullptr;
  }
  // This counts group matches only, without knock-out sheets or Top stages; CountDecided further
  // down covers those too. A cancelled match counts as decided, because the comparison starts at
  // kMatchCancelled.
  static int DecidedMatches(CGara& gara) {
    int decided = 0;
    for (int g = 0; g < gara.GetTournament()->GetGroupCount(); ++g) {
      for (const CTMatch& m : gara.GetTournament()->GetGroup(g)->GetMatchVector()) {
        if (m.GetStatus() >= kMatchCancelled) ++decided;
      }
    }
    return decided;
  }
  // Nothing is checked here. The engine stays with the caller, so that after the returned code its
  // last error can still be read.
  int MergeExpectingFailure(CMergeEngine& engine) {
    engine.SetDocuments(dst_.get(), src_.get());
    return engine.Merge();
  }

 public:
  // Public because the prepare functions of the refusal test reach both documents through a
  // MergeDocTest reference. Each test is a class derived from the fixture, and protected access
  // does not extend to a reference of the base type.
  std::unique_ptr<CAuxDocumentData> dst_;
  std::unique_ptr<CAuxDocumentData> src_;
};

TEST_F(MergeDocTest, ResultsPlayedInTheSourceReachTheDestinationAndSurviveTheFile) {
  Singles("GU", 1, 5, true);   // a single group drawn on both computers
  Singles("GE", 0, 8, false);  // groups and knock-out drawn on the other computer only
  LoadBoth();
  CGara* sg = Find(*src_, "GU");
  ASSERT_EQ(SimulateGaraToEnd(*sg), 1);
  CGara* se = Find(*src_, "GE");
  ASSERT_EQ(se->CreateTournament(), 1) << se->GetMessage();
  ASSERT_GE(se->GetTournament()->StepForward(), 0);
  ASSERT_EQ(SimulateGaraToEnd(*se), 1);
  // A competition made only on the other computer.
  CGara* fresh = test::AddGara(src_->Meeting(), "SMN", "NU");
  // Nothing is drawn for this competition: the merge has to bring over the competition and its
  // four entries without a tournament. Its players come from src_, not from the open document.
  fresh->SetFormula(kFormulaSingleGroup, 0, 0);
  for (int i = 10; i < 14; ++i) {
    ASSERT_EQ(fresh->AddEntry(src_->GetDatabase()->MemberAt(i), -1.0), 1);
  }

  CMergeEngine engine;
  engine.SetDocuments(dst_.get(), src_.get());
  ASSERT_EQ(engine.Merge(), 1) << (engine.GetLastError() ? engine.GetLastError()->message : "");
  EXPECT_EQ(engine.GetPlayersResult(), 0);  // identical databases: linked position by position

  CGara* dg = Find(*dst_, "GU");
  // Five players in a single group meet once each: 5 * 4 / 2 = 10 matches, all decided in the
  // source and undecided in the destination before the merge.
  EXPECT_EQ(DecidedMatches(*dg), 10);
  EXPECT_TRUE(dg->IsConcluded());
  CGara* de = Find(*dst_, "GE");
  // The destination had the entries of this competition but no draw, so the merge has to create
  // the tournament itself and then carry the results into it.
  ASSERT_NE(de->GetTournament(), nullptr);
  EXPECT_TRUE(de->IsConcluded());
  ASSERT_NE(Find(*dst_, "NU"), nullptr);
  EXPECT_EQ(Find(*dst_, "NU")->CountEntries(), 4);
  // Every participant of the merged matches belongs to the destination.
  for (const CTMatch& m : dg->GetTournament()->GetGroup(0)->GetMatchVector()) {
    EXPECT_GE(dg->Entries().IndexOf(m.GetParticipant(0)), 0);
    EXPECT_GE(dg->Entries().IndexOf(m.GetParticipant(1)), 0);
  }

  CQornDoc reader(&shell_);
  WriteAndReopen(reader);
  // GU, GE and the newly arrived NU. NU is left out of the check below because it was never drawn
  // and so cannot be concluded.
  ASSERT_EQ(reader.Meeting().Gare().Count(), 3);
  for (CGara* g : reader.Meeting().Gare().GetAll()) {
    if (g->GetSigla() != "NU") {
      EXPECT_TRUE(g->IsConcluded()) << g->GetSigla();
    }
  }
}

// A drawn competition whose entries do not fit its type (here single players in a team
// competition), new to the destination: the merge fails with its own message, where the copy of
// the draw would have sorted the entrants as teams and thrown. (A file holding one is refused
// as it is read; this is what reaches the engine otherwise.)
TEST_F(MergeDocTest, ACompetitionWhoseEntriesDoNotFitItsTypeFailsTheMerge) {
  Singles("GU", kFormulaSingleGroup, 5, true);
  LoadBoth();
  CGara* retyped = Find(*src_, "GU");
  ASSERT_EQ(SimulateGaraToEnd(*retyped), 1);
  // The type is changed only after the draw and the matches exist, since the entries were accepted
  // as single players under the old type. The new sigla then makes it a competition the
  // destination does not hold, which there is still called GU.
  retyped->SetTypeId(test::TypeIdOf("TFU"));
  retyped->SetSigla("S\xFF");
  CMergeEngine engine;
  EXPECT_LT(MergeExpectingFailure(engine), 1);
  ASSERT_NE(engine.GetLastError(), nullptr);
  EXPECT_NE(engine.GetLastError()->message.find("non e' del tipo della gara"), std::string::npos)
      << engine.GetLastError()->message;
}

TEST_F(MergeDocTest, MatchesPlayedOnEachComputerComeTogether) {
  Singles("GU", 1, 5, true);
  LoadBoth();
  CGroupedMatches* dg = Find(*dst_, "GU")->GetTournament()->GetGroup(0);
  CGroupedMatches* sg = Find(*src_, "GU")->GetTournament()->GetGroup(0);
  // The source played its matches in reverse order; the destination has not started, so it
  // takes the source's order.
  std::vector<CTMatch*> reversed;
  // The list holds pointers to the group's own matches, last one first. After ApplyMatchOrder
  // position 0 is the former last match, so the two results below go to the matches that were last
  // in the drawn order.
  for (int i = sg->GetMatchCount() - 1; i >= 0; --i) reversed.push_back(sg->GetMatch(i));
  ASSERT_GE(sg->ApplyMatchOrder(reversed), 0);
  ASSERT_TRUE(sg->GetMatch(0)->ApplySetScoresText("11-5, 11-5, 11-5", true));
  ASSERT_TRUE(sg->GetMatch(1)->ApplySetScoresText("3-11, 11-5, 11-9, 11-4", true));
  // The destination scheduled a match on a table already; the source excluded a player from
  // the next round.
  dg->GetMatch(0)->SetTable(4);
  // The number is kept because the position will not do: the destination takes over the source's
  // order, which moves this match from first to last. The table must follow the match and not stay
  // at index 0.
  const int32_t scheduled = dg->GetMatch(0)->GetNumber();
  auto* sround = dynamic_cast<CRound*>(sg);
  ASSERT_NE(sround, nullptr);
  // A member of the source. After the merge the exclusion is looked for under his counterpart, as
  // the destination's round knows only its own players.
  CMember* excluded = sround->GetPlayer(2);
  sround->SetExclusionFlags(excluded, 1);
  // The destination takes the source's draw value of the single group.
  auto* sourceGroup = dynamic_cast<CSingoloGirone*>(Find(*src_, "GU")->GetTournament());
  ASSERT_NE(sourceGroup, nullptr);
  // Both copies were read from the same file and so began with the same draw value. Setting a
  // distinct one in the source is what makes it visible that the merge copies it.
  sourceGroup->SetDrawValue(0x5EED1234u);

  CMergeEngine engine;
  engine.SetDocuments(dst_.get(), src_.get());
  ASSERT_EQ(engine.Merge(), 1) << engine.GetLastError()->message;
  EXPECT_EQ(dynamic_cast<CSingoloGirone*>(Find(*dst_, "GU")->GetTournament())->GetDrawValue(),
            0x5EED1234u);
  // dg was fetched before the merge and is still read here, so this test relies on the merge
  // updating the destination's group in place. Replacing the group object would leave this pointer
  // dangling.
  ASSERT_EQ(dg->GetMatchCount(), sg->GetMatchCount());
  for (int i = 0; i < dg->GetMatchCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(dg->GetMatch(i)->GetNumber(), sg->GetMatch(i)->GetNumber());
    EXPECT_EQ(dg->GetMatch(i)->GetStatus(), sg->GetMatch(i)->GetStatus());
  }
  EXPECT_EQ(dg->GetMatch(0)->GetResultText(1), sg->GetMatch(0)->GetResultText(1));
  EXPECT_EQ(dg->GetMatch(1)->GetResultText(1), sg->GetMatch(1)->GetResultText(1));
  for (const CTMatch& m : dg->GetMatchVector()) {
    EXPECT_EQ(m.GetTable(), m.GetNumber() == scheduled ? 4 : 0) << m.GetNumber();
  }
  int32_t flags = 0;
  EXPECT_TRUE(dynamic_cast<CRound*>(dg)->GetExclusionFlags(excluded->GetCounterpart(), &flags));
  EXPECT_EQ(flags, 1);

  // Merging the other way round now: the source takes nothing it lacks, the destination keeps
  // its table, and a second merge changes nothing.
  CMergeEngine again;
  again.SetDocuments(dst_.get(), src_.get());
  ASSERT_EQ(again.Merge(), 1);
  EXPECT_EQ(again.GetErrorCount(), 0);
}

TEST_F(MergeDocTest, KnockOutResultsAreCarriedRoundByRound) {
  CGara* ge = Singles("GE", 0, 8, true);
  // The groups are played and the knock-out drawn on both computers.
  CTournament* t = ge->GetTournament();
  for (int g = 0; g < t->GetGroupCount(); ++g) {
    for (CTMatch& m : t->GetGroup(g)->GetMatchVector()) ASSERT_EQ(m.SimulateIfPlayable(true), 1);
  }
  // Playing matches directly does not move the competition on, so the phase is worked out again
  // first. StepForward follows only if the phase is still below 2, so that a competition already
  // in its knock-out is not pushed a step too far.
  t->RecomputePhase();
  if (ge->GetCurrentPhase() < 2) {
    ASSERT_GE(t->StepForward(), 0) << t->GetErrorText();
  }
  ASSERT_EQ(ge->GetCurrentPhase(), 2);
  // The knock-out must be drawn but unfinished in the common file. Otherwise the source would have
  // nothing left to play and the merge nothing to carry.
  ASSERT_FALSE(ge->IsConcluded());
  Singles("KO", 2, 8, true);
  LoadBoth();
  ASSERT_EQ(SimulateGaraToEnd(*Find(*src_, "GE")), 1);
  ASSERT_EQ(SimulateGaraToEnd(*Find(*src_, "KO")), 1);
  // The destination takes the source knock-out's draw id.
  auto* sourceKo = dynamic_cast<CElimDiretta*>(Find(*src_, "KO")->GetTournament());
  ASSERT_NE(sourceKo, nullptr);
  sourceKo->TakeDrawState(true, 0xABCDEF01u);

  CMergeEngine engine;
  engine.SetDocuments(dst_.get(), src_.get());
  ASSERT_EQ(engine.Merge(), 1) << engine.GetLastError()->message;
  for (const char* sigla : {"GE", "KO"}) {
    SCOPED_TRACE(sigla);
    CTreeTable* d = Find(*dst_, sigla)->GetTournament()->GetSheet(0);
    CTreeTable* s = Find(*src_, sigla)->GetTournament()->GetSheet(0);
    ASSERT_NE(d, nullptr);
    std::vector<CTMatch*> dm;
    std::vector<CTMatch*> sm;
    d->CollectMatches(dm);
    s->CollectMatches(sm);
    // The matches are compared by index, which works because both trees have the same shape and
    // are collected by the same method. The size check must stop the test before sm is indexed.
    ASSERT_EQ(dm.size(), sm.size());
    for (size_t i = 0; i < dm.size(); ++i) {
      EXPECT_EQ(dm[i]->GetStatus(), sm[i]->GetStatus()) << i;
      EXPECT_EQ(dm[i]->GetResultText(1), sm[i]->GetResultText(1)) << i;
      // An empty slot has no counterpart to follow. Where a player is present, he must be the
      // destination's own member and be linked to the player at the same place in the source.
      if (dm[i]->GetParticipant(0) != nullptr) {
        EXPECT_EQ(dm[i]->GetParticipant(0)->GetCounterpart(), sm[i]->GetParticipant(0));
      }
    }
    EXPECT_TRUE(Find(*dst_, sigla)->IsConcluded());
  }
  auto* mergedKo = dynamic_cast<CElimDiretta*>(Find(*dst_, "KO")->GetTournament());
  ASSERT_NE(mergedKo, nullptr);
  EXPECT_EQ(mergedKo->GetDrawId(), 0xABCDEF01u);
  EXPECT_TRUE(mergedKo->IsBuilt());
}

TEST_F(MergeDocTest, TeamTiesAreMergedSubMatchBySubMatch) {
  for (const char* sigla : {"SQ", "SN"}) {
    CGara* teams = test::AddGara(doc_->Meeting(), "TMG", sigla);
    teams->SetFormula(kFormulaSingleGroup, 0, 0);
    ASSERT_TRUE(teams->SetTeamFormat(CGaraSquadraCode(0, 0).Pack()));
    for (int t = 0; t < 4; ++t) {
      // Team t takes the players 3t to 3t + 2, so the four teams use players 0 to 11 and share
      // nobody.
      CLeader* team = test::NewTeam({Player(3 * t), Player(3 * t + 1), Player(3 * t + 2)}, 4);
      team->SetName("Squadra " + std::to_string(t + 1), "");
      ASSERT_EQ(teams->AddEntry(team, -1.0), 1);
      // The entry list keeps its own reference to the team, so the one NewTeam gave to the test is
      // let go here. Without this the team would never be freed.
      CMemberRef::Adopt(team).Reset();
    }
  }
  doc_->Meeting().Gare().RecalcTeamPoints();
  // "SQ" is drawn on both computers, "SN" only on the other one.
  CGara* drawn = Find(doc_->Meeting().Gare(), "SQ");
  ASSERT_EQ(drawn->CreateTournament(), 1) << drawn->GetMessage();
  ASSERT_GE(drawn->GetTournament()->StepForward(), 0);
  LoadBoth();
  for (const char* sigla : {"SQ", "SN"}) {
    CGara* st = Find(*src_, sigla);
    if (st->GetTournament() == nullptr) {
      ASSERT_EQ(st->CreateTournament(), 1) << st->GetMessage();
      ASSERT_GE(st->GetTournament()->StepForward(), 0);
    }
    ASSERT_EQ(SimulateGaraToEnd(*st), 1);
  }

  CMergeEngine engine;
  engine.SetDocuments(dst_.get(), src_.get());
  // The result is stored first so that the recorded errors are printed before the ASSERT ends the
  // test. The loop also fails the test if the merge succeeds but leaves an error behind.
  const int first = engine.Merge();
  for (const CMergeError& e : engine.GetErrors()) ADD_FAILURE() << e.message << " " << e.code;
  ASSERT_EQ(first, 1);
  for (const char* sigla : {"SQ", "SN"}) {
    SCOPED_TRACE(sigla);
    CGara* dt = Find(*dst_, sigla);
    CGara* st = Find(*src_, sigla);
    EXPECT_TRUE(dt->IsConcluded());
    const CTMatch* tie = dt->GetTournament()->GetGroup(0)->GetMatch(0);
    const CTMatch* source = st->GetTournament()->GetGroup(0)->GetMatch(0);
    ASSERT_TRUE(tie->IsTeamTie());
    ASSERT_EQ(tie->GetSubMatchCount(), source->GetSubMatchCount());
    for (int i = 0; i < tie->GetSubMatchCount(); ++i) {
      EXPECT_EQ(tie->GetSubMatch(i)->GetResultText(1), source->GetSubMatch(i)->GetResultText(1));
      const CMember* player = tie->GetSubMatch(i)->GetParticipant(0);
      // A sub-match may have no player named yet. In that case only the result texts, compared
      // above, have to agree.
      if (player != nullptr) {
        EXPECT_EQ(player->GetCounterpart(), source->GetSubMatch(i)->GetParticipant(0));
      }
    }
    EXPECT_EQ(tie->GetSetsWonText(), source->GetSetsWonText());
  }
  // A second merge of the same source finds every tie and sub-match equal.
  CMergeEngine again;
  again.SetDocuments(dst_.get(), src_.get());
  const int second = again.Merge();
  for (const CMergeError& e : again.GetErrors()) ADD_FAILURE() << e.message << " " << e.code;
  EXPECT_EQ(second, 1);
}

TEST_F(MergeDocTest, TopStagesAreMergedStageByStage) {
  // Each Top X competition is drawn and played up to its Top stage on both computers; the other
  // computer then plays the stage to its end.
  struct Kind {
    const char* sigla;
    int topKind;
    int entrants;
  } kinds[] = {{"T8", 8, 16}, {"TC", 12, 24}, {"TB", 171, 16}};
  for (const Kind& k : kinds) {
    CGara* gara = test::AddGara(doc_->Meeting(), "SMN", k.sigla);
    gara->SetFormula(kFormulaTopX, k.topKind, 0);
    gara->SetGroupSize(4);
    for (int i = 0; i < k.entrants; ++i) ASSERT_EQ(gara->AddEntry(Player(i), -1.0), 1);
    ASSERT_EQ(gara->CreateTournament(), 1) << k.sigla << ": " << gara->GetMessage();
    CTournament* t = gara->GetTournament();
    ASSERT_GE(t->StepForward(), 0) << k.sigla;
    // Each pass plays what is open, works the phase out again and tries to step. The limit of 8
    // makes a competition that gets stuck fail at the phase check below instead of looping for
    // ever.
    for (int pass = 0; pass < 8 && gara->GetCurrentPhase() < 3; ++pass) {
      for (int g = 0; g < t->GetGroupCount(); ++g) {
        for (CTMatch& m : t->GetGroup(g)->GetMatchVector()) m.SimulateIfPlayable(false);
      }
      for (int sheet = 0; sheet < t->GetSheetCount(); ++sheet) {
        std::vector<CTMatch*> matches;
        if (t->GetSheet(sheet) != nullptr) t->GetSheet(sheet)->CollectMatches(matches);
        for (CTMatch* m : matches) {
          // Only a match that was really played returns 1. Its result must be propagated at once,
          // because that is what brings the winner into the next round; matches opened later in
          // the tree are met further on in the list or in the next pass.
          if (m->SimulateIfPlayable(false) == 1) {
            CResultUpdate update;
            update.match = m;
            update.phase = 2;
            t->PropagateResult(update);
          }
        }
      }
      t->RecomputePhase();
      t->StepForward();
    }
    ASSERT_EQ(gara->GetCurrentPhase(), 3) << k.sigla;
    // The Top stage must still have matches to play in the common file. The source finishes it
    // after loading, and that difference is what the merge is tested on.
    ASSERT_FALSE(gara->IsConcluded()) << k.sigla;
  }
  // A Top AB drawn on the other computer only.
  CGara* later = test::AddGara(doc_->Meeting(), "SMN", "TN");
  later->SetFormula(kFormulaTopX, 171, 0);
  later->SetGroupSize(4);
  for (int i = 0; i < 16; ++i) ASSERT_EQ(later->AddEntry(Player(i), -1.0), 1);
  LoadBoth();
  for (const Kind& k : kinds) ASSERT_EQ(SimulateGaraToEnd(*Find(*src_, k.sigla)), 1) << k.sigla;
  CGara* tn = Find(*src_, "TN");
  ASSERT_EQ(tn->CreateTournament(), 1) << tn->GetMessage();
  ASSERT_GE(tn->GetTournament()->StepForward(), 0);
  ASSERT_EQ(SimulateGaraToEnd(*tn), 1);

  CMergeEngine engine;
  engine.SetDocuments(dst_.get(), src_.get());
  const int result = engine.Merge();
  for (const CMergeError& e : engine.GetErrors()) ADD_FAILURE() << e.message << " " << e.code;
  ASSERT_EQ(result, 1);
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.sigla);
    auto* dt = dynamic_cast<CTopXTournament*>(Find(*dst_, k.sigla)->GetTournament());
    auto* st = dynamic_cast<CTopXTournament*>(Find(*src_, k.sigla)->GetTournament());
    ASSERT_NE(dt->GetPlay(), nullptr);
    // Comparing the match statuses alone would miss a destination that has the results but still
    // shows an earlier stage as active, so the mask of active stages must agree too.
    EXPECT_EQ(dt->GetPlay()->GetActiveStageMask(), st->GetPlay()->GetActiveStageMask());
    for (int stage = 0; stage < st->GetPlay()->GetStageCount(); ++stage) {
      const int n = st->GetPlay()->GetStageMatchCount(stage);
      ASSERT_EQ(dt->GetPlay()->GetStageMatchCount(stage), n);
      for (int i = 0; i < n; ++i) {
        EXPECT_EQ(dt->GetPlay()->GetStageMatch(stage, i)->GetStatus(),
                  st->GetPlay()->GetStageMatch(stage, i)->GetStatus())
            << stage << "/" << i;
      }
    }
    EXPECT_TRUE(Find(*dst_, k.sigla)->IsConcluded());
  }
  EXPECT_TRUE(Find(*dst_, "TN")->IsConcluded());
  CQornDoc reader(&shell_);
  WriteAndReopen(reader);
  for (CGara* g : reader.Meeting().Gare().GetAll()) EXPECT_TRUE(g->IsConcluded()) << g->GetSigla();
}

// ---- Two copies of one phase, of every formula, through a history of steps ----

// Every match a competition holds: groups, draw sheets, Top stages.
std::vector<CTMatch*> AllMatches(CGara& gara) {
  std::vector<CTMatch*> all;
  CTournament* t = gara.GetTournament();
  if (t == nullptr) return all;
  // A straight knock-out reports a negative group count, which Apply also tests for. max turns it
  // into zero rounds of the loop. An undrawn competition has already left with an empty list.
  for (int g = 0; g < std::max(t->GetGroupCount(), 0); ++g) {
    if (CGroupedMatches* group = t->GetGroup(g)) {
      for (CTMatch& m : group->GetMatchVector()) all.push_back(&m);
    }
  }
  for (int s = 0; s < t->GetSheetCount(); ++s) {
    if (t->PeekSheet(s) != nullptr) t->PeekSheet(s)->CollectMatches(all);
  }
  if (auto* topx = dynamic_cast<CTopXTournament*>(t); topx != nullptr && topx->GetPlay()) {
    CTopXInterface* play = topx->GetPlay();
    for (int stage = 0; stage < play->GetStageCount(); ++stage) {
      for (int i = 0; i < play->GetStageMatchCount(stage); ++i) {
        if (CTMatch* m = play->GetStageMatch(stage, i)) all.push_back(m);
      }
    }
  }
  return all;
}

// Unlike DecidedMatches this covers groups, sheets and Top stages, so it can be compared across
// formulas and works without a draw, where it gives 0.
int CountDecided(CGara& gara) {
  int n = 0;
  for (const CTMatch* m : AllMatches(gara)) n += m->GetStatus() >= kMatchCancelled ? 1 : 0;
  return n;
}

// What an organiser does to a competition from its menus; a step the competition refuses in its
// present state changes nothing.
enum class Act { Draw, Forward, Back, Play, Clear, Reopen, TopForward, TopBack };

const char* ActName(Act act) {
  switch (act) {
    case Act::Draw:
      return "draw";
    case Act::Forward:
      return "forward";
    case Act::Back:
      return "back";
    case Act::Play:
      return "play";
    case Act::Clear:
      return "clear";
    case Act::Reopen:
      return "reopen";
    case Act::TopForward:
      return "top forward";
    case Act::TopBack:
      return "top back";
  }
  return "?";
}

void Apply(CGara& gara, Act act) {
  if (act == Act::Draw) {
    // Draw comes before the test for a missing tournament, as it is the one act that needs none.
    // If a tournament exists already, drawing again does nothing.
    if (gara.GetTournament() == nullptr && gara.CreateTournament() == 1) {
      gara.GetTournament()->StepForward();
    }
    return;
  }
  CTournament* t = gara.GetTournament();
  if (t == nullptr) return;
  auto* topx = dynamic_cast<CTopXTournament*>(t);
  CTopXInterface* play = topx != nullptr ? topx->GetPlay() : nullptr;
  // The phase is read once, before anything is played. Results stored during this act cannot
  // switch it from the groups to the knock-out halfway, so one act stays in the phase it began in.
  const int phase = gara.GetCurrentPhase();
  switch (act) {
    case Act::Draw:
      break;
    case Act::Forward:
      t->StepForward();
      break;
    case Act::Back:
      t->StepBack();
      break;
    case Act::Play: {
      // Every match open now is played once, as the phase views store a result.
      auto open = [](const CTMatch* m) {
        return m != nullptr && m->GetStatus() == kMatchPlayable && !m->HasPlaceholder() &&
               m->GetParticipant(0) != nullptr && m->GetParticipant(1) != nullptr;
      };
      if (phase == 1 || t->GetGroupCount() > 0) {
        for (int g = 0; g < std::max(t->GetGroupCount(), 0); ++g) {
          for (CTMatch& m : t->GetGroup(g)->GetMatchVector()) {
            if (open(&m)) m.SimulateIfPlayable(false);
          }
        }
      }
      // Sheets are played in phase 2, and also in phase 1 for a straight knock-out, which has no
      // groups and shows it by a negative group count.
      if (phase == 2 || (phase == 1 && t->GetGroupCount() < 0)) {
        for (int s = 0; s < t->GetSheetCount(); ++s) {
          CTreeTable* sheet = t->PeekSheet(s);
          if (sheet == nullptr || !sheet->HasRounds()) continue;
          std::vector<CGTree*> nodes;
          // The nodes are listed from the highest round index down to the first level, with the
          // third place node last. Each is checked when its turn comes and not when it is listed,
          // so a match that an earlier result has opened is played in the same act.
          for (int r = sheet->GetRoundCount() - 1; r >= sheet->GetFirstLevel(); --r) {
            for (int k = 0; k < sheet->GetRoundSize(r); ++k) nodes.push_back(sheet->GetNode(r, k));
          }
          nodes.push_back(sheet->GetThirdPlaceNode());
          for (CGTree* node : nodes) {
            if (node == nullptr || node->GetMatch() == nullptr || t->GetNodeEditMode(node) <= 0) {
              continue;
            }
            CTMatch* m = node->GetMatch();
            if (m->GetStatus() == kMatchPlayable && m->CountParticipants() == 1) {
              // Against a bye: the present side goes through.
              m->SetWalkoverFromMissing();
              // m points into the node that is being stored, so a copy is passed. This way
              // StoreNodeMatch can overwrite the node's match without changing the argument it is
              // reading from.
              t->StoreNodeMatch(node, CTMatch(*m));
              continue;
            }
            if (!open(m)) continue;
            if (m->SimulateResult() < 1) continue;
            // The winner and loser are entered in the node before the match is stored, in that
            // order, so that the store finds a node that already agrees with the result.
            node->SetWinner(m->GetWinner());
            node->SetLoser(m->GetLoser(false));
            t->StoreNodeMatch(node, CTMatch(*m));
          }
        }
      }
      if (phase == 3 && play != nullptr) {
        for (int stage = 0; stage < play->GetStageCount(); ++stage) {
          // Bit n of the mask stands for stage n: a mask of 5 would let stages 0 and 2 be played
          // and skip stage 1.
          if ((play->GetActiveStageMask() & (1u << stage)) == 0) continue;
          for (int i = 0; i < play->GetStageMatchCount(stage); ++i) {
            CTMatch* m = play->GetStageMatch(stage, i);
            if (!open(m) || !play->CanSetResult(stage, i)) continue;
            if (m->SimulateResult() < 1) continue;
            // Propagated after each result and not once at the end, so that a later match of the
            // loop can receive its players and be played in the same act.
            play->PropagateResults();
          }
        }
      }
      t->RecomputePhase();
      break;
    }
    case Act::Clear:
      // The results of the phase under way are taken back.
      if (phase == 3 && play != nullptr) {
        // The search goes from the last stage back and stops at the first one that can be cleared.
        // One act therefore takes back a single stage, the latest, and leaves the earlier ones as
        // they are.
        for (int stage = play->GetStageCount() - 1; stage >= 0; --stage) {
          if (play->CanClearStageResults(stage)) {
            play->ClearStageResults(stage);
            break;
          }
        }
      } else if (phase == 2) {
        t->ClearKnockoutResults(true);
      } else {
        for (int g = 0; g < std::max(t->GetGroupCount(), 0); ++g) {
          for (CTMatch& m : t->GetGroup(g)->GetMatchVector()) {
            if (m.GetStatus() >= kMatchCancelled) {
              m.Reset(false);
              m.ResetLogistics();
              // This leaves the loop over one group's matches only. Each group loses its first
              // decided match, so with three started groups one act clears three results and the
              // rest stay.
              break;
            }
          }
        }
        // A straight knock-out is still in phase 1 here and has no groups, so the loop above did
        // nothing and its results are cleared through the sheet instead.
        if (t->GetGroupCount() < 0 && t->GetSheet(0) != nullptr) t->ClearKnockoutResults(true);
      }
      t->RecomputePhase();
      break;
    case Act::Reopen:
      if (topx != nullptr && phase == 3) {
        if (topx->CanReopenEliminatoria()) topx->ReopenEliminatoria();
      } else if (t->CanReopenPreviousPhase() > 0) {
        // The mark that the next phase exists is removed only when the reopening reports success.
        // After a refusal that phase is still there and the mark must stand.
        if (t->ReopenPreviousPhase() == 1) gara.SetNextPhaseCreated(false);
      }
      break;
    case Act::TopForward:
    case Act::TopBack:
      if (topx != nullptr) topx->StepTopX(act == Act::TopForward ? 1 : -1);
      break;
  }
}

TEST_F(MergeDocTest, TwoCopiesOfOnePhaseMergeWhateverTheFormulaAndItsHistory) {
  struct Formula {
    const char* sigla;
    int formula;
    int topKind;
    int entrants;
  } formulas[] = {
      {"GU", 1, 0, 6},     // a single group
      {"KO", 2, 0, 12},    // a straight knock-out
      {"GE", 0, 0, 12},    // groups, then a knock-out
      {"T4", 3, 4, 16},    // groups, a knock-out, then a Top 4
      {"T8", 3, 8, 16},    // ... a Top 8
      {"TC", 3, 12, 24},   // ... a Top 12 with its steps
      {"TB", 3, 171, 16},  // ... a Top AB
  };
  for (const Formula& f : formulas) {
    CGara* gara = test::AddGara(doc_->Meeting(), "SMN", f.sigla);
    gara->SetFormula(f.formula, f.topKind, 0);
    if (f.formula == kFormulaCombined || f.formula == kFormulaTopX) gara->SetGroupSize(4);
    for (int i = 0; i < f.entrants; ++i) ASSERT_EQ(gara->AddEntry(Player(i), -1.0), 1);
  }
  // The history the open meeting goes through; after each step its copies part.
  const Act history[] = {
      Act::Draw,  Act::Back,    Act::Forward,    Act::Play, Act::Reopen, Act::Clear,
      Act::Play,  Act::Play,    Act::Clear,      Act::Play, Act::Play,   Act::TopBack,
      Act::Clear, Act::TopBack, Act::TopForward, Act::Play, Act::Play,   Act::Play,
  };
  // Each competition's phase (and Top step), and its decided matches, after each step.
  auto state = [](CGara& g) {
    // The text reads sigla, phase, Top step if there is one, then decided matches: "TC:3.2/40"
    // would be TC in phase 3 at step 2 with 40 decided matches. The checks at the end compare its
    // beginning, so the order of the parts matters.
    std::string text = g.GetSigla() + ":" + std::to_string(g.GetCurrentPhase());
    if (auto* topx = dynamic_cast<CTopXTournament*>(g.GetTournament()); topx && topx->GetPlay()) {
      text += "." + std::to_string(topx->GetPlay()->GetCurrentStep());
    }
    return text + "/" + std::to_string(CountDecided(g));
  };
  std::vector<std::vector<std::string>> seen;
  for (size_t step = 0; step < std::size(history); ++step) {
    seen.emplace_back();
    for (CGara* g : doc_->Meeting().Gare().GetAll()) {
      Apply(*g, history[step]);
      seen.back().push_back(state(*g));
    }
    std::string states;
    for (const std::string& text : seen.back()) states += text + " ";
    // The trace lasts until the end of this round of the loop, so a failure in any of the three
    // merges below names the step and the state of each competition.
    SCOPED_TRACE(std::to_string(step) + " " + ActName(history[step]) + " -> " + states);

    // The two copies merge as they are, changing nothing.
    LoadBoth();
    {
      CMergeEngine same;
      same.SetDocuments(dst_.get(), src_.get());
      const int merged = same.Merge();
      for (const CMergeError& e : same.GetErrors()) ADD_FAILURE() << e.message << " " << e.code;
      ASSERT_EQ(merged, 1);
      for (CGara* g : doc_->Meeting().Gare().GetAll()) {
        // The destination is compared with the open meeting and not with the source, so a merge
        // that changed both copies alike would be noticed.
        EXPECT_EQ(state(*Find(*dst_, g->GetSigla().c_str())), state(*g));
      }
    }
    // Each computer plays on in other competitions; the merge brings both together.
    const std::vector<CGara*> order = doc_->Meeting().Gare().GetAll();
    std::vector<std::string> played;
    for (size_t i = 0; i < order.size(); ++i) {
      // The sides alternate: GU, GE, T8 and TB go on in the source, KO, T4 and TC in the
      // destination. The merge must therefore bring over the source's progress and also keep the
      // destination's where the source is behind. The open meeting is untouched, so the next step
      // of the history goes on from it.
      CAuxDocumentData& side = i % 2 == 0 ? *src_ : *dst_;
      CGara* g = Find(side, order[i]->GetSigla().c_str());
      for (Act act : {Act::Play, Act::Forward, Act::TopForward, Act::Play}) Apply(*g, act);
      played.push_back(state(*g));
    }
    CMergeEngine engine;
    engine.SetDocuments(dst_.get(), src_.get());
    const int merged = engine.Merge();
    for (const CMergeError& e : engine.GetErrors()) ADD_FAILURE() << e.message << " " << e.code;
    ASSERT_EQ(merged, 1);
    for (size_t i = 0; i < order.size(); ++i) {
      EXPECT_EQ(state(*Find(*dst_, order[i]->GetSigla().c_str())), played[i]);
    }
    // The merged meeting merges again with the copy it came from.
    CMergeEngine again;
    again.SetDocuments(dst_.get(), src_.get());
    const int second = again.Merge();
    for (const CMergeError& e : again.GetErrors()) ADD_FAILURE() << e.message << " " << e.code;
    ASSERT_EQ(second, 1);
  }
  // The history took every formula through its phases, back and forth: the groups reopened
  // after their knock-out, the Top 12 back from its semifinals to its groups, and every
  // competition to its end.
  auto went = [&seen](size_t competition, const std::string& from, const std::string& to) {
    // rfind with position 0 tests for a prefix. Both texts must belong to neighbouring steps, so
    // this finds a direct change such as "GE:2" to "GE:1", not two states that merely occur at
    // some time. It starts at 1 because step 0 has nothing before it.
    for (size_t step = 1; step < seen.size(); ++step) {
      if (seen[step - 1][competition].rfind(from, 0) == 0 &&
          seen[step][competition].rfind(to, 0) == 0) {
        return true;
      }
    }
    return false;
  };
  // The first argument is the place in `formulas`, which is the order in which the competitions
  // were added: 2 is GE, 4 is T8 and 5 is TC. Moving a row of that table breaks these checks.
  EXPECT_TRUE(went(2, "GE:2", "GE:1"));
  EXPECT_TRUE(went(4, "T8:3", "T8:2"));
  EXPECT_TRUE(went(5, "TC:3.2", "TC:3.1"));
  EXPECT_TRUE(went(5, "TC:3.1", "TC:3.0"));
  for (size_t i = 0; i < std::size(formulas); ++i) {
    EXPECT_TRUE(Find(doc_->Meeting().Gare(), formulas[i].sigla)->IsConcluded())
        << formulas[i].sigla;
  }
}

TEST_F(MergeDocTest, BibNumbersOfTheSourceWinUnlessTheyAreZero) {
  Player(0)->SetBibNumber(12);
  Player(1)->SetBibNumber(12);
  LoadBoth();
  // Both players have 12 in the common file. The source then sets one to 0 and the other to 7, so
  // the first must keep 12 and the second become 7.
  src_->GetDatabase()->MemberAt(0)->SetBibNumber(0);
  src_->GetDatabase()->MemberAt(1)->SetBibNumber(7);
  std::vector<std::string> lines;
  LogSinkConfig sink;
  sink.mode = kLogSinkCallback;
  sink.maxLevel = 3;
  sink.userData = &lines;
  // The lambda captures nothing so that it can be used as a plain function pointer. The list of
  // lines reaches it through userData instead.
  sink.callback = [](void* data, const char* text) {
    static_cast<std::vector<std::string>*>(data)->push_back(text);
    return 1;
  };
  ASSERT_EQ(LogSetSink(&sink), 1);
  CMergeEngine engine;
  engine.SetDocuments(dst_.get(), src_.get());
  const int result = engine.Merge();
  // The sink is removed before the first check that can end the test. It holds the address of the
  // local `lines`, and a log call after the test's return would write through a dead pointer.
  LogSetSink(nullptr);
  ASSERT_EQ(result, 1);
  const CMember* renumbered = dst_->GetDatabase()->MemberAt(1);
  const std::string expected = "riassegno numero di schiena a giocatore \"" +
                               renumbered->GetDisplayName(true) + "\" [" +
                               std::to_string(renumbered->GetCardNumber()) + "] 12 ---> 7";
  // Exactly one such line is expected: the card number in the text ties it to the second player,
  // and a repeated reassignment would be counted as 2.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), expected), 1);
  EXPECT_EQ(lines.front(), "inzio fusione dati societa'");
  EXPECT_EQ(dst_->GetDatabase()->MemberAt(0)->GetOwnBibNumber(), 12);
  EXPECT_EQ(dst_->GetDatabase()->MemberAt(1)->GetOwnBibNumber(), 7);
}

TEST_F(MergeDocTest, APlayerNewToTheDestinationIsAddedAndEntered) {
  Singles("S1", 1, 4, false);
  LoadBoth();
  // The source learns a player of its own and enters him.
  CMember* newcomer = new CMember(1);
  CopyMemberData(newcomer, src_->GetDatabase()->MemberAt(30));
  // The copied data are those of member 30, whom the destination knows as well. A card number and
  // unique id of his own keep the newcomer from being taken for that player.
  newcomer->SetCardNumber(987654);
  newcomer->SetUniqueId(NewMemberId());
  src_->GetDatabase()->AddMember(CMemberRef::Adopt(newcomer));
  ASSERT_EQ(Find(*src_, "S1")->AddEntry(newcomer, -1.0), 1);

  CMergeEngine engine;
  engine.SetDocuments(dst_.get(), src_.get());
  ASSERT_EQ(engine.Merge(), 1) << engine.GetLastError()->message;
  // 1 here against 0 for identical databases: the players' part of the merge reports that the
  // destination's database has changed.
  EXPECT_EQ(engine.GetPlayersResult(), 1);
  EXPECT_EQ(dst_->GetDatabase()->MemberCount(), 41);
  CGara* d = Find(*dst_, "S1");
  ASSERT_EQ(d->CountEntries(), 5);
  // The destination had four entries, so the new one is appended at index 4. The merge must also
  // link him to the source's newcomer, as later steps translate players through that link.
  EXPECT_EQ(d->Entries().GetMember(4)->GetCardNumber(), 987654);
  EXPECT_EQ(d->Entries().GetMember(4)->GetCounterpart(), newcomer);
}

TEST_F(MergeDocTest, APairNewToTheDestinationIsMadeOfItsCounterparts) {
  CGara* doubles = test::AddGara(doc_->Meeting(), "DMN", "DM");
  for (int p = 0; p < 2; ++p) {
    CLeader* pair = test::NewTeam({Player(2 * p), Player(2 * p + 1)}, 2);
    ASSERT_EQ(doubles->AddEntry(pair, -1.0), 1);
    CMemberRef::Adopt(pair).Reset();
  }
  LoadBoth();
  CDataBase& sdb = *src_->GetDatabase();
  // The pair is made of the source's own members. The destination has no such pair, only the two
  // players, so the merge has to build a new leader from their counterparts.
  CLeader* pair = test::NewTeam({sdb.MemberAt(10), sdb.MemberAt(11)}, 2);
  CGara* sd = Find(*src_, "DM");
  ASSERT_EQ(sd->AddEntry(pair, 12.5), 1);
  CMemberRef::Adopt(pair).Reset();
  // A sanction given on the other computer reaches the destination's entry.
  CIscrizione sanctioned;
  // GetEntry fills a separate record, so changing `sanctioned` has no effect on the list until
  // SetEntry writes it back. Loading it first keeps the entry's other fields.
  ASSERT_TRUE(sd->Entries().GetEntry(0, &sanctioned));
  sanctioned.flags = 2;
  sanctioned.text = "ritardo";
  ASSERT_TRUE(sd->Entries().SetEntry(0, sanctioned));

  CMergeEngine engine;
  engine.SetDocuments(dst_.get(), src_.get());
  ASSERT_EQ(engine.Merge(), 1) << engine.GetLastError()->message;
  CGara* dd = Find(*dst_, "DM");
  ASSERT_EQ(dd->CountEntries(), 3);
  CMember* made = dd->Entries().GetMember(2);
  ASSERT_TRUE(made->IsLeader());
  EXPECT_NE(made, pair);
  EXPECT_EQ(made->GetCounterpart(), pair);
  const auto* leader = static_cast<const CLeader*>(made);
  ASSERT_EQ(leader->GetComponentCount(), 2);
  // The components are compared by address: they must be the destination's existing members at the
  // same indexes, not copies made for the pair and not the source's players.
  EXPECT_EQ(leader->GetComponent(0), dst_->GetDatabase()->MemberAt(10));
  EXPECT_EQ(leader->GetComponent(1), dst_->GetDatabase()->MemberAt(11));
  CIscrizione entry;
  ASSERT_TRUE(dd->Entries().GetEntry(2, &entry));
  // The fee passed to AddEntry as 12.5 is kept as a whole number of hundredths, 12.5 * 100 = 1250,
  // and crosses the merge unchanged.
  EXPECT_EQ(entry.fee, 1250);
  ASSERT_TRUE(dd->Entries().GetEntry(0, &entry));
  EXPECT_EQ(entry.flags, 2);
  EXPECT_EQ(entry.text, "ritardo");
}

TEST_F(MergeDocTest, EachRefusalNamesItsReasonAndCode) {
  struct Case {
    const char* name;
    // Runs after LoadBoth, so it can make the two copies differ. It returns nothing because the
    // ASSERT macros used inside need a void function.
    std::function<void(MergeDocTest&)> prepare;
    int result;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"same code, other id", [](MergeDocTest& t) { Find(*t.src_, "S1")->SetId(0x1234abcd); }, 0,
       ""},
      {"a drawn destination cannot take a new entry",
       [](MergeDocTest& t) {
         CGara* d = Find(*t.dst_, "S1");
         ASSERT_EQ(d->CreateTournament(), 1);
         ASSERT_EQ(Find(*t.src_, "S1")->AddEntry(t.src_->GetDatabase()->MemberAt(20), -1.0), 1);
       },
       0, "Gara : {Gara S1 [S1]} già iniziata. Impossibile aggiungere giocatori"},
      {"the destination holds an entry the drawn source lacks",
       [](MergeDocTest& t) {
         ASSERT_EQ(Find(*t.dst_, "S1")->AddEntry(t.dst_->GetDatabase()->MemberAt(20), -1.0), 1);
         ASSERT_EQ(Find(*t.src_, "S1")->CreateTournament(), 1);
       },
       0,
       "Gara : {Gara S1 [S1]} non importabile perchè quella corrente contiene giocatori non "
       "presenti in quella da importare"},
      {"results that disagree",
       [](MergeDocTest& t) {
         // The match is the same in both copies, since the draws start from equal data, and its
         // score is mirrored: 3-0 for one player here and for the other there. The message checked
         // is that of the whole phase, which the engine adds after the match's own error.
         for (CAuxDocumentData* data : {t.dst_.get(), t.src_.get()}) {
           CGara* g = Find(*data, "S1");
           ASSERT_EQ(g->CreateTournament(), 1);
           ASSERT_GE(g->GetTournament()->StepForward(), 0);
           CTMatch* m = g->GetTournament()->GetGroup(0)->GetMatch(0);
           ASSERT_TRUE(m->ApplySetScoresText(
               data == t.dst_.get() ? "11-5, 11-5, 11-5" : "5-11, 5-11, 5-11", true));
         }
       },
       0, "fusione girone unico fallita"},
      {"a club known otherwise",
       [](MergeDocTest& t) {
         std::vector<int32_t> ids;
         t.src_->GetClubs()->ListClubIds(&ids);
         ASSERT_FALSE(ids.empty());
         CSocieta::CSocRecord club;
         ASSERT_TRUE(t.src_->GetClubs()->GetClub(ids[0], &club));
         ASSERT_EQ(t.src_->GetClubs()->UpdateClub("Circolo rinominato", club.regionId,
                                                  club.nationCode, ids[0], club.provinceCode),
                   1);
       },
       -1, "errore durante fusione dati societa'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The open meeting is emptied for each case and S1 entered afresh. Otherwise a second S1 would
    // join the first, and Find would return the older one.
    doc_->Meeting().Gare().Clear();
    Singles("S1", 1, 4, false);
    LoadBoth();
    c.prepare(*this);
    CMergeEngine engine;
    EXPECT_EQ(MergeExpectingFailure(engine), c.result);
    ASSERT_NE(engine.GetLastError(), nullptr);
    // An empty message marks the case whose text contains an id made at run time. It is put
    // together below from the destination's real id, written as eight hexadecimal digits, and
    // checked there.
    if (!c.message.empty()) {
      EXPECT_EQ(engine.GetLastError()->message, c.message);
    }
    if (std::string(c.name) == "same code, other id") {
      const CGara* d = Find(*dst_, "S1");
      char text[200];
      std::snprintf(text, sizeof text,
                    "difformità struttura gara [S1 - Gara S1, GUID=%08x <> 1234abcd]",
                    static_cast<unsigned>(d->GetId()));
      EXPECT_EQ(engine.GetLastError()->message, text);
    }
  }
}

TEST_F(MergeDocTest, TheBaseSelectionTakesEveryCompetitionInOrder) {
  Singles("A1", 1, 4, false);
  Singles("B1", 1, 4, false);
  LoadBoth();
  CMergeEngine engine;
  // The list starts with a stale null entry so that a selection that appended to it would fail.
  // The comparison is by pointer and in order: A1, then B1, as the source holds them.
  std::vector<CGara*> chosen = {nullptr};
  ASSERT_TRUE(engine.SelectCompetitions(src_->Meeting().Gare(), chosen));
  EXPECT_EQ(chosen, src_->Meeting().Gare().GetAll());
}

}  // namespace
}  // namespace qorn
