// The single group inside a whole document: saved and opened again, refused while undrawn,
// walked by the meeting-wide walker, and damaged documents that hold one.
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/data_extractor.h"
#include "document/qorn_doc_test_util.h"
#include "engines/engines_registry.h"
#include "engines/factory_test_util.h"
#include "engines/record_bytes_util.h"
#include "engines/round_test_util.h"
#include "engines/singolo_girone.h"
#include "model/gara.h"
#include "model/tournament_factory.h"
#include "support/reset_state.h"

namespace qorn {
namespace {

using test::k30;
using test::Put32;
using test::QornDocTest;
using test::RecordingPrompter;

constexpr const char* kSaveFailure = "Errore interno !";

class SingleGroupDocumentTest : public QornDocTest {
 protected:
  // Both clearing calls come before RegisterEngineServices so that what it registers is not wiped
  // again; AttachSingleGroup needs the factory to know the single group's format code.
  void SetUp() override {
    QornDocTest::SetUp();
    test::ResetAllLibraries();
    test::WithdrawAllFormats();
    RegisterEngineServices();
  }
  void TearDown() override {
    test::WithdrawAllFormats();
    test::ResetAllLibraries();
    QornDocTest::TearDown();
  }

  // The singles competition of the filled document, given a single group of its entries (not
  // drawn).
  static CSingoloGirone* AttachSingleGroup(CQornDoc& doc) {
    CGara* gara = doc.Meeting().Gare().GetAt(0);
    std::unique_ptr<CTournament> made =
        CTournamentFactory::GetInstance()->Create(gara, kSingleGroupFormatCode);
    // The raw pointer stays usable after the move into SetTournament below, because the move hands
    // over ownership and leaves the object where it is. It is good as long as the competition
    // keeps this format.
    auto* format = dynamic_cast<CSingoloGirone*>(made.get());
    EXPECT_NE(format, nullptr);
    if (format == nullptr) return nullptr;
    // The entrants go in following the competition's own order. Since the draw leaves the first
    // two in place, position 0 of the drawn group is entry 0, which the reopening test relies on.
    for (int i = 0; i < gara->CountEntries(); ++i) format->AddEntrant(gara->Entries().GetMember(i));
    EXPECT_EQ(gara->SetFormula(kFormulaSingleGroup, 0, 0), 1);
    gara->SetDrawFlags(kGaraDrawCreated);
    gara->SetTournament(std::move(made));
    return format;
  }
  // A filled document whose singles competition is drawn, with some matches played.
  CSingoloGirone* DrawnDocument(CQornDoc& doc) {
    FillDocument(doc);
    CSingoloGirone* format = AttachSingleGroup(doc);
    // The filled document has six singles entrants, so the draw takes the fixed order and answers
    // 1; an answer of 2, given from seven entrants on, would count as a failure here.
    if (format == nullptr || format->StepForward() != 1) {
      ADD_FAILURE() << "no draw";
      return nullptr;
    }
    CRound* g = format->GetRound();
    // Three of the 15 matches get a result: index 0 names side 0 first, index 4 names side 1
    // first, and index 7 has an empty score with the last flag set.
    test::Play(*g, g->GetMatch(0)->GetParticipant(0), g->GetMatch(0)->GetParticipant(1), k30);
    test::Play(*g, g->GetMatch(4)->GetParticipant(1), g->GetMatch(4)->GetParticipant(0), k30);
    test::Play(*g, g->GetMatch(7)->GetParticipant(0), g->GetMatch(7)->GetParticipant(1), {}, true);
    format->PropagateResult(CResultUpdate{});
    format->RecomputePhase();
    return format;
  }
  // Gives null when there is no first competition and when it holds no format or a different one,
  // since dynamic_cast turns a null or foreign pointer into null. The damage tests count on this
  // after opening an altered document.
  static CSingoloGirone* SingleGroupOf(CQornDoc& doc) {
    CGara* gara = doc.Meeting().Gare().GetAt(0);
    return gara != nullptr ? dynamic_cast<CSingoloGirone*>(gara->GetTournament()) : nullptr;
  }
  static std::vector<int32_t> Ids(const std::vector<CMember*>& members) {
    std::vector<int32_t> ids;
    // Members of two documents are different objects, so they are compared by id. A missing member
    // becomes -1 instead of being dropped, which keeps the later ids at their index.
    for (const CMember* m : members) ids.push_back(m != nullptr ? m->GetUniqueId() : -1);
    return ids;
  }
  static std::vector<int32_t> GroupIds(const CRound& g) {
    std::vector<CMember*> members;
    for (int i = 0; i < g.GetPlayerCount(); ++i) members.push_back(g.GetPlayer(i));
    return Ids(members);
  }
  static std::vector<int32_t> RankIds(const CRound& g) {
    std::vector<CMember*> members;
    for (int r = 1; r <= g.GetRowCount(); ++r) members.push_back(g.GetRowPlayer(r));
    return Ids(members);
  }
};

TEST_F(SingleGroupDocumentTest, ASingleGroupIsSavedAndOpenedAgain) {
  CQornDoc doc(&shell_);
  CSingoloGirone* format = DrawnDocument(doc);
  ASSERT_NE(format, nullptr);
  const CRound& g = *format->GetRound();
  ASSERT_TRUE(doc.OnSaveDocument(Path("girone.man")));

  CQornDoc back(&shell_);
  ASSERT_TRUE(back.OnOpenDocument(Path("girone.man")));
  CSingoloGirone* read = SingleGroupOf(back);
  ASSERT_NE(read, nullptr);
  const CRound& h = *read->GetRound();
  EXPECT_EQ(read->GetCompetition(), back.Meeting().Gare().GetAt(0));
  EXPECT_EQ(read->GetDrawValue(), format->GetDrawValue());
  EXPECT_EQ(read->GetStageState(), CSingoloGirone::kUnderWay);
  // Six entrants give 6 * 5 / 2 = 15 matches, numbered 1 to 15, so the next free number is 16.
  EXPECT_EQ(read->GetNextMatchNumber(), 16);
  EXPECT_EQ(Ids(std::vector<CMember*>{read->GetEntrantMember(0), read->GetEntrantMember(5)}),
            Ids(std::vector<CMember*>{format->GetEntrantMember(0), format->GetEntrantMember(5)}));
  EXPECT_EQ(GroupIds(h), GroupIds(g));
  // The group's members are the opened document's own players.
  EXPECT_EQ(h.GetPlayer(0), back.Meeting().Gare().GetAt(0)->Entries().GetMember(0));
  ASSERT_EQ(h.GetMatchCount(), 15);
  for (int i = 0; i < 15; ++i) {
    SCOPED_TRACE(i);
    const CTMatch* a = g.GetMatch(i);
    const CTMatch* b = h.GetMatch(i);
    EXPECT_EQ(b->GetNumber(), a->GetNumber());
    EXPECT_EQ(b->GetStatus(), a->GetStatus());
    EXPECT_EQ(b->GetWinnerSide(), a->GetWinnerSide());
    EXPECT_EQ(b->GetParticipant(0)->GetUniqueId(), a->GetParticipant(0)->GetUniqueId());
  }
  EXPECT_EQ(RankIds(h), RankIds(g));

  // The opened group plays on to its end.
  CSimulationMessageList messages;
  EXPECT_EQ(read->Simulate(&messages), 1);
  CPlacementList placings;
  EXPECT_EQ(read->GetFinalPlacings(placings), 6);
}

TEST_F(SingleGroupDocumentTest, AnUndrawnSingleGroupStopsTheSaveWithAMessage) {
  CQornDoc doc(&shell_);
  FillDocument(doc);
  const std::string path = Path("torneo.man");
  ASSERT_TRUE(doc.OnSaveDocument(path));
  const std::vector<unsigned char> before = ReadBytes(path);

  ASSERT_NE(AttachSingleGroup(doc), nullptr);
  // The flag is set by hand so that the check after the refusal means something: a failed save
  // must leave the document marked as modified.
  doc.SetModifiedFlag(true);
  prompter_.ExpectMessage(detail::SaveFailedText(path, kSaveFailure), MessageKind::Error,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(doc.OnSaveDocument(path));
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_TRUE(doc.IsModified());

  // Drawn, it is saved.
  ASSERT_EQ(SingleGroupOf(doc)->StepForward(), 1);
  EXPECT_TRUE(doc.OnSaveDocument(path));
  EXPECT_NE(ReadBytes(path), before);
}

// Records what the walk hands on of the single group, with the members' ids.
class GroupWalkRecorder : public CDataExtractor {
 public:
  std::vector<std::string> trace;
  // Keeps the addresses as handed over, not copies, so that the test can tell the group's own rows
  // from duplicates. They are good only while the group leaves its row vector alone.
  std::vector<const CGroupStandingsRow*> rows;

  int EnterPhase(CTournament* phase) override {
    trace.push_back("EnterPhase " + std::to_string(phase->GetFormatCode()));
    return 1;
  }
  int EnterGroups(int count) override {
    trace.push_back("EnterGroups " + std::to_string(count));
    return 1;
  }
  int EnterGroup(CGroupedMatches* group) override {
    trace.push_back("EnterGroup " + std::to_string(group->GetGroupNumber()));
    return 1;
  }
  int VisitGroupEntrant(CMember* entrant) override {
    trace.push_back("Entrant " + std::to_string(entrant->GetUniqueId()));
    return 1;
  }
  int VisitGroupMatch(CTMatch* match) override {
    trace.push_back("GroupMatch " + std::to_string(match->GetNumber()));
    return 1;
  }
  // A match of the group is expected twice, through VisitGroupMatch and then through this
  // callback; the different prefixes let the trace show which came first.
  int VisitMatch(CTMatch* match) override {
    trace.push_back("Match " + std::to_string(match->GetNumber()));
    return 1;
  }
  int VisitGroupStanding(int position, const CGroupStandingsRow* row) override {
    rows.push_back(row);
    trace.push_back("Standing " + std::to_string(position) + " " +
                    std::to_string(row->member->GetUniqueId()));
    return 1;
  }
  int LeaveGroup(CGroupedMatches*) override {
    trace.push_back("LeaveGroup");
    return 1;
  }
  void LeaveGroups() override { trace.push_back("LeaveGroups"); }
  int LeavePhase(CTournament*) override {
    trace.push_back("LeavePhase");
    return 1;
  }
};

TEST_F(SingleGroupDocumentTest, TheMeetingWalkVisitsTheGroupInItsOrder) {
  CQornDoc doc(&shell_);
  CSingoloGirone* format = DrawnDocument(doc);
  ASSERT_NE(format, nullptr);
  CRound& g = *format->GetRound();
  // A result entered without recomputing: the walk has the group recompute its standings first.
  test::Play(g, g.GetMatch(1)->GetParticipant(1), g.GetMatch(1)->GetParticipant(0), k30);

  GroupWalkRecorder walk;
  ASSERT_EQ(walk.Extract(&doc.Meeting(), 0), 1);
  std::vector<std::string> expected = {"EnterPhase 1", "EnterGroups 1", "EnterGroup 1"};
  for (int i = 0; i < 6; ++i) {
    expected.push_back("Entrant " + std::to_string(g.GetPlayer(i)->GetUniqueId()));
  }
  for (int i = 0; i < 15; ++i) {
    expected.push_back("GroupMatch " + std::to_string(i + 1));
    expected.push_back("Match " + std::to_string(i + 1));
  }
  // The walk recomputed the standings: the rows as they stand now are the ones it handed on.
  ASSERT_EQ(g.GetRowCount(), 6);
  for (int r = 0; r < 6; ++r) {
    expected.push_back("Standing " + std::to_string(r) + " " +
                       std::to_string(g.GetRowPlayer(r + 1)->GetUniqueId()));
  }
  expected.insert(expected.end(), {"LeaveGroup", "LeaveGroups", "LeavePhase"});
  EXPECT_EQ(walk.trace, expected);
  // The rows handed on are the group's own, in standing order.
  ASSERT_EQ(walk.rows.size(), 6u);
  for (int r = 0; r < 6; ++r)
    EXPECT_EQ(walk.rows[static_cast<size_t>(r)], &g.GetRows()[static_cast<size_t>(r)]);
  EXPECT_GE(g.GetRows()[0].points, g.GetRows()[5].points);
  // Played before the walk, the entered result counts in the standings.
  std::vector<CGroupStandingsRow> rows;
  ASSERT_EQ(format->GetGroupStandings(1, 0, rows), 1);
  int played = 0;
  for (const CGroupStandingsRow& row : rows) played += row.played;
  // Each decided match adds one to the played count of both its players: three from DrawnDocument
  // and the one entered here make 2 * 4 = 8.
  EXPECT_EQ(played, 2 * 4);
}

// ---- Damaged documents ----

class SingleGroupDamageTest : public SingleGroupDocumentTest {
 protected:
  void SetUp() override {
    SingleGroupDocumentTest::SetUp();
    source_ = std::make_unique<CQornDoc>(&shell_);
    ASSERT_NE(DrawnDocument(*source_), nullptr);
    body_ = PlainBody(*source_);
    srth_ = test::TagOffset(body_, "SRTH");
    ASSERT_NE(srth_, test::kNoTag);
    // The record runs to the next competition's tag.
    srthEnd_ = test::TagOffset(body_, "GARA", srth_);
    ASSERT_NE(srthEnd_, test::kNoTag);
  }
  void TearDown() override {
    source_.reset();
    SingleGroupDocumentTest::TearDown();
  }

  // Opens the body framed as a document into doc: whether it opened.
  bool Open(CQornDoc& doc, const std::vector<unsigned char>& body) {
    WriteFramed(*source_, Path("danno.man"), body);
    return doc.OnOpenDocument(Path("danno.man"));
  }

  std::unique_ptr<CQornDoc> source_;
  std::vector<unsigned char> body_;
  // Offsets into body_: the single group's record runs from srth_ up to but not including
  // srthEnd_. In a copy they hold only as long as its length is unchanged.
  size_t srth_ = 0;
  size_t srthEnd_ = 0;
};

TEST_F(SingleGroupDamageTest, EveryMalformedGroupRecordFailsTheLoad) {
  // The group's own record begins 16 bytes after the start of the SRTH tag, past the state at +8
  // and the size at +12. Its positions begin 20 bytes further on, 12 bytes each, so the six of
  // them take 72 bytes and the row count follows at positions + 72.
  const size_t rndh = srth_ + 16;
  const size_t positions = rndh + 20;
  struct Case {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> edit;
  };
  // Sizes 13 and 1 fall just outside the allowed 2 to 12, while group size 5 is a legal number
  // that disagrees with the six stored. The huge position count and the row count of -1 must be
  // refused rather than used for reading. The last case drops the second half of the record and
  // everything behind it.
  const Case cases[] = {
      {"tag", [&](auto& b) { b[srth_ + 3] = 'X'; }},
      {"not drawn", [&](auto& b) { Put32(b, srth_ + 8, 0); }},
      {"size 13", [&](auto& b) { Put32(b, srth_ + 12, 13); }},
      {"size 1", [&](auto& b) { Put32(b, srth_ + 12, 1); }},
      {"group size", [&](auto& b) { Put32(b, rndh + 8, 5); }},
      {"position count", [&](auto& b) { Put32(b, rndh + 16, 1000000); }},
      {"row count", [&](auto& b) { Put32(b, positions + 6 * 12, -1); }},
      {"unknown member", [&](auto& b) { Put32(b, positions, 100000); }},
      {"member twice", [&](auto& b) { Put32(b, positions + 12, test::Get32(body_, positions)); }},
      {"cut short", [&](auto& b) { b.resize(srth_ + (srthEnd_ - srth_) / 2); }},
  };
  CQornDoc doc(&shell_);
  doc.CreateEmptyDatabase();
  // The name marks the meeting that is open beforehand; finding it again after a failed load shows
  // that the document kept what it had.
  doc.Meeting().SetName("Aperto");
  RecordingPrompter recorder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<unsigned char> bytes = body_;
    c.edit(bytes);
    recorder.messages.clear();
    EXPECT_FALSE(Open(doc, bytes));
    EXPECT_FALSE(recorder.messages.empty());
    EXPECT_EQ(doc.Meeting().GetName(), "Aperto");
  }
  // The undamaged body opens.
  EXPECT_TRUE(Open(doc, body_));
  ASSERT_NE(SingleGroupOf(doc), nullptr);
}

TEST_F(SingleGroupDamageTest, DamagedDocumentsAreRefusedOrOpenWhole) {
  CQornDoc doc(&shell_);
  doc.CreateEmptyDatabase();
  doc.Meeting().SetName("Aperto");
  RecordingPrompter recorder;
  uint32_t state = 20261215;
  auto next = [&state](size_t n) {
    // The unsigned product wraps modulo 2^32 by definition. The shift drops the low eight bits,
    // which repeat after few steps in such a generator. The result lies from 0 to n - 1, and n
    // must not be 0.
    state = state * 1103515245u + 12345u;
    return static_cast<size_t>((state >> 8) % n);
  };
  int opened = 0;
  for (int round = 0; round < 120; ++round) {
    std::vector<unsigned char> bytes = body_;
    // Mostly the single group's record, sometimes anywhere in the body.
    const bool whole = round % 3 == 0;
    const size_t from = whole ? 0 : srth_;
    const size_t span = (whole ? bytes.size() : srthEnd_) - from;
    if (round % 4 == 1) {
      bytes.resize(from + next(span));
    } else {
      // The limit is drawn again at each pass: k = 0 always passes and k = 4 never does, so one to
      // four bytes are hit. The XOR value lies from 1 to 255, so each hit changes its byte.
      for (size_t k = 0; k < 1 + next(4); ++k) {
        bytes[from + next(span)] ^= static_cast<unsigned char>(1 + next(255));
      }
    }
    if (Open(doc, bytes)) {
      ++opened;
      // Damage outside the record may leave a document without a single group, which is accepted.
      // If the group is there it must be complete: no empty or repeated position, and both sides
      // of each match among its members.
      if (CSingoloGirone* format = SingleGroupOf(doc); format != nullptr) {
        const CRound* g = format->GetRound();
        ASSERT_NE(g, nullptr) << "round " << round;
        std::set<const CMember*> members;
        for (int i = 0; i < g->GetPlayerCount(); ++i) {
          ASSERT_NE(g->GetPlayer(i), nullptr) << "round " << round;
          ASSERT_TRUE(members.insert(g->GetPlayer(i)).second) << "round " << round;
        }
        for (const CTMatch& m : g->GetMatchVector()) {
          ASSERT_EQ(members.count(m.GetParticipant(0)), 1u) << "round " << round;
          ASSERT_EQ(members.count(m.GetParticipant(1)), 1u) << "round " << round;
        }
        format->Simulate(nullptr);
      }
      // A successful open has replaced the meeting, so the marker name is set again for the
      // refusal check of a later round.
      doc.Meeting().SetName("Aperto");
    } else {
      EXPECT_EQ(doc.Meeting().GetName(), "Aperto") << "round " << round;
    }
  }
  // Some damage lands where nothing can tell (a result, a tally); most is refused.
  EXPECT_LT(opened, 100);
}

}  // namespace
}  // namespace qorn
