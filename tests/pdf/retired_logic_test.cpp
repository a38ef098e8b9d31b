// The absent, retired and disqualified lists over drawn and played competitions: the meeting-wide
// sets the club ranking reads, the per-phase record and the sorted rows.
#include "pdf/retired_logic.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/full_simulation.h"
#include "engines/round.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "model/member_ref.h"
#include "pdf/meeting_pdf_test_util.h"
#include "pdf/pdf_haru.h"
#include "support/artifacts.h"
#include "support/pdf_reader.h"
#include "support/temp_env.h"

namespace qorn::test {
namespace {

// Collects the matches and round-robin groups of one competition, with the phase kind of each
// match.
class RetiredMatchCollector : public CDataExtractor {
 public:
  explicit RetiredMatchCollector(CGara* gara) : gara_(gara) {}
  // Restricting the walk to one competition keeps matches of others out, even when a test builds
  // several in the same meeting.
  int FilterGara(CGara* gara) override { return gara == gara_ ? 1 : 0; }
  int EnterGroup(CGroupedMatches* group) override {
    // The cast picks out round-robin groups. Groups of another kind are not stored, but they are
    // entered with the same return value.
    if (auto* round = dynamic_cast<CRound*>(group)) found.groups.push_back(round);
    return 1;
  }
  int VisitMatch(CTMatch* match) override {
    // The phase kind is read from the extractor during the visit and stored beside the match, so
    // that callers can filter by it after the walk.
    found.matches.push_back({match, GetPhaseKind()});
    return 1;
  }

  struct Item {
    CTMatch* match;
    int phase;
  };
  struct Found {
    std::vector<Item> matches;
    std::vector<CRound*> groups;
  };
  // The lists hold plain pointers to objects of the meeting and own nothing; copying them out of
  // the collector is therefore cheap and leaves the objects in place.
  Found found;

 private:
  CGara* gara_;
};

// Tests build played competitions in the meeting, change the outcome of single sides in finished
// matches, and then run an extraction over the meeting. The order matters: an extraction reads the
// matches as they are at that moment, so the marks have to be set first.
class RetiredTest : public MeetingPdfTest {
 protected:
  RetiredMatchCollector::Found Collect(CGara* gara) {
    RetiredMatchCollector collector(gara);
    // The value is returned by copy, since the collector ends with this function.
    EXPECT_EQ(collector.Extract(&doc_->Meeting(), 0), 1);
    return collector.found;
  }
  // The first finished match of the given phase kind with a real participant on both sides.
  CTMatch* FinishedMatch(CGara* gara, int phase, int skip = 0) {
    for (const auto& item : Collect(gara).matches) {
      // The tests use phase kind 1 for groups, 2 for the knock-out and 3 for the top-x stage.
      // Comparing with < accepts any status from finished upwards.
      if (item.phase != phase || item.match->GetStatus() < kMatchFinished) continue;
      if (item.match->CountRealParticipants() != 2) continue;
      // The old value is compared before it is lowered: with skip = 1 the first suitable match
      // compares 1 and is passed over, the second compares 0 and is returned.
      if (skip-- == 0) return item.match;
    }
    // The failure is recorded without stopping the test; SetSide then reports the null match as
    // well.
    ADD_FAILURE() << "no finished match in " << gara->GetSigla();
    return nullptr;
  }
  // Marks a side of a played match as the result dialog does: outcome and absence mask.
  static void SetSide(CTMatch* match, int side, int outcome, int mask = 0) {
    ASSERT_NE(match, nullptr);
    ASSERT_TRUE(match->SetSideOutcome(side, outcome));
    // The mask is written even when it is 0, so an absence left from an earlier call does not
    // survive. In the masks used here bits 0 and 1 mark the first and second component absent,
    // bits 2 and 3 disqualified.
    ASSERT_TRUE(match->SetSideAbsence(side, mask));
  }
  // A single group of six: the player at position 2 declared absent for all his matches and
  // excluded with the marks given (as the quick-absence command does), then the rest played.
  CGara* GroupWithAbsentee(const char* sigla, int first, int32_t exclusion, CMember** absentee) {
    // The false argument leaves the matches unplayed. The absences have to be entered first,
    // because the simulation would otherwise give the absentee's matches a normal result.
    CGara* gara = Singles(sigla, 1, 0, 6, first, false, 6);
    const std::vector<CRound*> groups = Collect(gara).groups;
    EXPECT_EQ(groups.size(), 1U);
    // A missing group ends the helper early, with *absentee untouched; callers start it as
    // nullptr.
    if (groups.empty()) return gara;
    CRound* round = groups[0];
    // The marks are one byte per player, indexed by position from 0, so marks[2] is the third
    // player.
    std::vector<uint8_t> marks(round->GetPlayerCount(), 0);
    marks[2] = 1;
    *absentee = round->GetPlayer(2);
    // In a group of six the absentee meets five opponents, hence five matches changed out of 6 * 5
    // / 2 = 15.
    EXPECT_EQ(round->ApplyAbsences(marks.data(), round->GetPlayerCount(), 1, exclusion), 5);
    EXPECT_EQ(SimulateGaraToEnd(*gara), 1);
    return gara;
  }
  std::vector<CRetiredMap::CRow> Rows(CGara* filter) {
    // A null filter takes in the whole meeting, a competition limits the rows to that one.
    CRetiredMap map(filter);
    EXPECT_EQ(map.Extract(&doc_->Meeting(), 0), 1);
    return map.BuildRows();
  }
};

using CMemberSet = CRetiredLogic::CMemberSet;

TEST_F(RetiredTest, PlayedCompetitionsGiveEmptySets) {
  Singles("KO", 2, 0, 8);
  // The last argument is the index of the first player. Eight singles from 0 and four pairs from
  // 20 share nobody, so a member's marks in one competition cannot mix with another's.
  Doubles("DKO", 2, 0, 4, 20);
  CRetiredLogic logic;
  ASSERT_EQ(logic.Extract(&doc_->Meeting(), 0), 1);
  EXPECT_TRUE(logic.Retired().empty());
  EXPECT_TRUE(logic.Absent().empty());
  EXPECT_TRUE(logic.NeverPlayed().empty());
  EXPECT_EQ(logic.SkippedCount(), 0);
  EXPECT_TRUE(Rows(nullptr).empty());
}

TEST_F(RetiredTest, MeetingSetsGatherRetiredAbsentAndNeverPlayed) {
  CMember* absentee = nullptr;
  CGara* group = GroupWithAbsentee("SG", 0, kExclusionRetired | kExclusionDisqualified, &absentee);
  CGara* knockout = Singles("KO", 2, 0, 8, 10);
  CGara* doubles = Doubles("DKO", 2, 0, 4, 20);
  Singles("GK", 0, 0, 8, 40, false);  // still in its groups: skipped

  CTMatch* retiredIn = FinishedMatch(knockout, 2);
  SetSide(retiredIn, 0, kOutcomeRetired);
  CTMatch* pairAbsent = FinishedMatch(doubles, 2);
  SetSide(pairAbsent, 1, kOutcomeAbsent, 0x2);  // only the second component absent
  // The participants of a doubles match are leaders, which give access to the two players;
  // components count from 0, so GetComponent(1) is the second.
  auto* pair = static_cast<CLeader*>(pairAbsent->GetParticipant(1));

  CRetiredLogic logic;
  ASSERT_EQ(logic.Extract(&doc_->Meeting(), 0), 1);
  // The competition left in its groups adds nothing to the sets and is counted as skipped instead.
  EXPECT_EQ(logic.SkippedCount(), 1);
  // The group's exclusion marks retire and disqualify the absentee (absent counts him).
  EXPECT_EQ(logic.Retired(), (CMemberSet{absentee, retiredIn->GetParticipant(0)}));
  // Only the absent component enters the set, neither his partner nor the pair itself.
  EXPECT_EQ(logic.Absent(), (CMemberSet{absentee, pair->GetComponent(1)}));
  // Absent in every match he was drawn for: never seen playing.
  EXPECT_EQ(logic.NeverPlayed(), (CMemberSet{absentee}));

  // The club ranking reads one competition at a time.
  CRetiredLogic onlyGroup(group);
  ASSERT_EQ(onlyGroup.Extract(&doc_->Meeting(), 0), 1);
  EXPECT_EQ(onlyGroup.Absent(), (CMemberSet{absentee}));
  // The filter leaves the unfinished competition out altogether, so it does not count as skipped
  // here.
  EXPECT_EQ(onlyGroup.SkippedCount(), 0);
  CRetiredLogic onlyKnockout(knockout);
  ASSERT_EQ(onlyKnockout.Extract(&doc_->Meeting(), 0), 1);
  EXPECT_EQ(onlyKnockout.Retired(), (CMemberSet{retiredIn->GetParticipant(0)}));
  EXPECT_TRUE(onlyKnockout.Absent().empty());
}

TEST_F(RetiredTest, TopXAbsencesAreListedWithTheirPhase) {
  CGara* top = Singles("T4", 3, kTopKind4, 16, 60);
  CTMatch* match = FinishedMatch(top, 3);
  SetSide(match, 1, kOutcomeAbsent, 1);
  CMember* absent = match->GetParticipant(1);
  CRetiredLogicPdf list(top);
  ASSERT_EQ(list.Extract(&doc_->Meeting(), 0), 1);
  ASSERT_EQ(list.BuildRows().size(), 1U);
  EXPECT_EQ(list.BuildRows()[0].member, absent);
  EXPECT_EQ(list.BuildRows()[0].phase, 3);
  std::string text;
  // The second argument is the number of lines already written, so the first line here is 11; the
  // return value is the number of lines added.
  ASSERT_EQ(list.ExportText(&text, 10), 1);
  EXPECT_EQ(text.substr(0, 8), "11, T4, ");
  // The ending is 13 characters long, including the closing \r\n, and holds the status and the
  // phase in short form.
  EXPECT_EQ(text.substr(text.size() - 13), ", ass./topx\r\n");
  CRecordingPdfDocument document;
  document.AddFont("Helvetica");
  ASSERT_EQ(list.RenderPdf(&document, nullptr), 1);
  EXPECT_NE(document.Page(0)->FindText("Assente (top x)"), nullptr);
}

TEST_F(RetiredTest, AnAbsentSideOfAnUnfinishedMatchIsNotCounted) {
  CGara* knockout = Singles("KO", 2, 0, 8, 10);
  CTMatch* match = FinishedMatch(knockout, 2);
  SetSide(match, 0, kOutcomeAbsent, 1);
  // The status is lowered last, because FinishedMatch would no longer find the match. The outcome
  // and mask stay in place, so the empty set below depends on the status alone.
  match->SetStatus(kMatchInProgress);
  CRetiredLogic logic;
  ASSERT_EQ(logic.Extract(&doc_->Meeting(), 0), 1);
  EXPECT_TRUE(logic.Absent().empty());
}

// Exposes the recording of one side to drive the merge rules directly.
class RetiredMapProbe : public CRetiredMap {
 public:
  using CRetiredMap::RecordSide;
};

TEST_F(RetiredTest, TheWorstOutcomeOfAPhaseIsKept) {
  // The competition serves here only as a key of the records; the steps are given to RecordSide
  // directly and no match of it is marked.
  CGara* gara = Singles("KO", 2, 0, 4);
  struct Step {
    int outcome;
    int mask;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    int outcome;  // 0: no record
    bool disqualified;
  };
  // Outcome 1 is a retirement and 2 an absence; mask 5 is bit 0 for the absence plus bit 2 for the
  // flag. Retirement ranks above a flagged absence, and that above a plain one, whichever comes
  // first. The flag belongs to the absence: {2, 5} followed by {1, 0} ends as 1 with no flag.
  const Case cases[] = {
      {"retired then absent", {{1, 0}, {2, 1}}, 1, false},
      {"absent then retired", {{2, 1}, {1, 0}}, 1, false},
      {"flagged absence upgrades an absence", {{2, 1}, {2, 5}}, 2, true},
      {"flagged absence never upgrades a retirement", {{1, 0}, {2, 5}}, 1, false},
      {"a plain absence keeps the flag", {{2, 5}, {2, 1}}, 2, true},
      {"retirement replaces a flagged absence", {{2, 5}, {1, 0}}, 1, false},
      {"played leaves no record", {{0, 0}}, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new map for each case, since records of the same member, competition and phase would merge
    // with those of the case before.
    RetiredMapProbe map;
    for (const Step& step : c.steps) map.RecordSide(Player(0), step.outcome, step.mask, gara, 2);
    // A played side must not even create an entry for the member, so the whole map is checked, and
    // the lookup with at(), which would throw here, is skipped.
    if (c.outcome == 0) {
      EXPECT_TRUE(map.Outcomes().empty());
      continue;
    }
    // Records are nested by member, then competition, then phase kind.
    const CRetiredMap::COutcome& record = map.Outcomes().at(Player(0)).at(gara).at(2);
    EXPECT_EQ(record.outcome, c.outcome);
    EXPECT_EQ(record.disqualified, c.disqualified);
  }
  // Another phase keeps its own record.
  RetiredMapProbe map;
  map.RecordSide(Player(0), 1, 0, gara, 1);
  map.RecordSide(Player(0), 2, 1, gara, 2);
  EXPECT_EQ(map.Outcomes().at(Player(0)).at(gara).size(), 2U);
}

TEST_F(RetiredTest, PairsAndTeamsRecordTheirComponents) {
  CGara* gara = Singles("KO", 2, 0, 4);
  CLeader* pair = NewTeam({Player(10), Player(11)}, 2);
  CLeader* team = NewTeam({Player(20), Player(21), Player(22)}, 4);
  RetiredMapProbe map;
  map.RecordSide(pair, kOutcomeAbsent, 0x2, gara, 2);  // only the second component absent
  // 0x9 is bit 0 plus bit 3: each component has one bit set, and both end up recorded as absent in
  // this phase.
  map.RecordSide(pair, kOutcomeAbsent, 0x9, gara, 1);  // first absent, second disqualified alone
  // With an empty mask the outcome applies to all three members of the team.
  map.RecordSide(team, kOutcomeAbsent, 0, gara, 1);
  map.RecordSide(team, kOutcomeRetired, 0, gara, 2);
  const auto& outcomes = map.Outcomes();
  // The records are kept for the players; the pair and the team must not appear as keys
  // themselves.
  EXPECT_EQ(outcomes.count(pair), 0U);
  EXPECT_EQ(outcomes.count(team), 0U);
  // The first component does have an entry, from phase 1, so this checks that nothing was added
  // for phase 2.
  EXPECT_EQ(outcomes.at(Player(10)).at(gara).count(2), 0U);
  EXPECT_EQ(outcomes.at(Player(11)).at(gara).at(2).outcome, kOutcomeAbsent);
  EXPECT_EQ(outcomes.at(Player(10)).at(gara).at(1).outcome, kOutcomeAbsent);
  EXPECT_FALSE(outcomes.at(Player(10)).at(gara).at(1).disqualified);
  // Bit 3 marks the second component's disqualification: he counts as absent and flagged.
  EXPECT_TRUE(outcomes.at(Player(11)).at(gara).at(1).disqualified);
  for (int i = 20; i < 23; ++i) {
    EXPECT_EQ(outcomes.at(Player(i)).at(gara).at(1).outcome, kOutcomeAbsent);
    EXPECT_EQ(outcomes.at(Player(i)).at(gara).at(2).outcome, kOutcomeRetired);
  }
  // The leaders were made by hand and belong to no competition; taking the references over and
  // dropping them gives them up once the last check is done.
  CMemberRef::Adopt(pair).Reset();
  CMemberRef::Adopt(team).Reset();
}

// A meeting with every kind of row: a group absentee disqualified in the standings and a group
// retirement, a knock-out entrant disqualified from the competition who also retired, a flagged
// absence, a doubles pair with only its second component absent, a pair disqualified from the
// doubles, and a competition still in its groups.
class RetiredRowsTest : public RetiredTest {
 protected:
  void SetUp() override {
    RetiredTest::SetUp();
    group_ = GroupWithAbsentee("SG", 0, kExclusionRetired | kExclusionDisqualified, &absentee_);
    groupRetirement_ = FinishedMatch(group_, 1);
    // The retirement has to fall on someone other than the absentee, whose row is expected with
    // his own status. If he is in the first finished match, the second is taken.
    if (groupRetirement_->GetParticipant(0) == absentee_ ||
        groupRetirement_->GetParticipant(1) == absentee_) {
      groupRetirement_ = FinishedMatch(group_, 1, 1);
    }
    SetSide(groupRetirement_, 1, kOutcomeRetired);

    knockout_ = Singles("KO", 2, 0, 8, 10);
    CTMatch* disqualifiedRetires = FinishedMatch(knockout_, 2);
    SetSide(disqualifiedRetires, 0, kOutcomeRetired);
    disqualifiedFromGara_ = disqualifiedRetires->GetParticipant(0);
    // The player now has two marks, a retirement in a match and the flag on his entry. The tests
    // expect a single row, under the entry's status.
    SetEntryFlags(knockout_, disqualifiedFromGara_);
    CTMatch* flagged = FinishedMatch(knockout_, 2, 1);
    // 0x5 is the absence of the first component, here the player himself, together with his
    // disqualification in this match.
    SetSide(flagged, 1, kOutcomeAbsent, 0x5);
    flaggedAbsent_ = flagged->GetParticipant(1);

    doubles_ = Doubles("DKO", 2, 0, 4, 20);
    CTMatch* pairMatch = FinishedMatch(doubles_, 2);
    SetSide(pairMatch, 1, kOutcomeAbsent, 0x2);
    secondComponent_ = static_cast<CLeader*>(pairMatch->GetParticipant(1))->GetComponent(1);
    // The two sides of the same match give two different pairs: side 1 has the absent component,
    // side 0 is disqualified as a whole.
    disqualifiedPair_ = pairMatch->GetParticipant(0);
    // A fixed name lets the tests look for this pair in the text export.
    static_cast<CLeader*>(disqualifiedPair_)->SetName("Coppia squalificata");
    SetEntryFlags(doubles_, disqualifiedPair_);

    Singles("GK", 0, 0, 8, 40, false);  // still in its groups
  }
  static void SetEntryFlags(CGara* gara, CMember* member) {
    CIscrizione entry;
    // The entry is read as a copy, changed and written back, so its other fields keep their
    // values; without the write the flag would be lost.
    ASSERT_TRUE(gara->Entries().GetEntryOf(member, &entry));
    entry.flags = 1;
    ASSERT_TRUE(gara->Entries().SetEntryOf(member, entry));
  }

  CGara* group_ = nullptr;
  CGara* knockout_ = nullptr;
  CGara* doubles_ = nullptr;
  CMember* absentee_ = nullptr;
  CTMatch* groupRetirement_ = nullptr;
  CMember* disqualifiedFromGara_ = nullptr;
  CMember* flaggedAbsent_ = nullptr;
  CMember* secondComponent_ = nullptr;
  CMember* disqualifiedPair_ = nullptr;
};

struct RetiredExpectedRow {
  CMember* member;
  // The status sets the order of the rows, highest first: 4 disqualified in a match, 3
  // disqualified from the competition, 2 absent, 1 retired.
  int status;
  // The value -1 means that no phase applies, as for a disqualification from the competition or
  // for rows of the whole meeting.
  int phase;
};

void ExpectRetiredRows(const std::vector<CRetiredMap::CRow>& rows,
                       const std::vector<RetiredExpectedRow>& expected) {
  // The sizes must agree before the loop indexes both lists; ASSERT leaves the function otherwise.
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(StringFormat("row %zu", i + 1));
    EXPECT_EQ(rows[i].member, expected[i].member) << rows[i].member->GetDisplayName(false);
    EXPECT_EQ(rows[i].status, expected[i].status);
    EXPECT_EQ(rows[i].phase, expected[i].phase);
  }
}

TEST_F(RetiredRowsTest, TheWholeMeetingListsEachMemberOnceInStatusOrder) {
  CRetiredMap map;
  ASSERT_EQ(map.Extract(&doc_->Meeting(), 0), 1);
  EXPECT_EQ(map.SkippedCount(), 1);
  // Status 3 singles in name order, then the pair.
  std::vector<CMember*> singles3 = {absentee_, disqualifiedFromGara_};
  // Both have status 3, so their order depends on the generated names. The expected order is
  // worked out with the same display name instead of being fixed.
  if (singles3[1]->GetDisplayName(false) < singles3[0]->GetDisplayName(false)) {
    std::swap(singles3[0], singles3[1]);
  }
  // Someone marked more than once is listed under the highest status: the absentee is also absent,
  // and the other single also retired, yet both have one row under 3. The phase is -1 throughout
  // because a row may cover several competitions.
  ExpectRetiredRows(map.BuildRows(), {{flaggedAbsent_, 4, -1},
                                      {singles3[0], 3, -1},
                                      {singles3[1], 3, -1},
                                      {disqualifiedPair_, 3, -1},
                                      {secondComponent_, 2, -1},
                                      {groupRetirement_->GetParticipant(1), 1, -1}});
}

TEST_F(RetiredRowsTest, OneCompetitionListsItsRowsByPhase) {
  // With one competition the match marks keep their phase, 2 for the knock-out, while a
  // disqualification from the competition has none.
  ExpectRetiredRows(Rows(knockout_), {{flaggedAbsent_, 4, 2}, {disqualifiedFromGara_, 3, -1}});
  ExpectRetiredRows(Rows(group_),
                    {{absentee_, 3, -1}, {groupRetirement_->GetParticipant(1), 1, 1}});
  ExpectRetiredRows(Rows(doubles_), {{disqualifiedPair_, 3, -1}, {secondComponent_, 2, 2}});
}

TEST_F(RetiredRowsTest, TheTableShowsCaptionsColumnsAndStatuses) {
  CRecordingPdfDocument document;
  document.AddFont("Helvetica");
  CPdfOutline* parent = document.CreateOutline(nullptr, "Gare");

  CRetiredLogicPdf whole;
  ASSERT_EQ(whole.Extract(&doc_->Meeting(), 0), 1);
  ASSERT_EQ(whole.RenderPdf(&document, parent), 1);
  ASSERT_EQ(document.GetPageCount(), 1);
  ASSERT_EQ(document.Outlines().size(), 2U);
  // Index 0 is the parent made above, so the list's own entry is at 1.
  EXPECT_EQ(document.Outlines()[1]->title, "Tabella globale assenti/ritirati");
  EXPECT_EQ(document.Outlines()[1]->parent, parent);
  EXPECT_EQ(document.Outlines()[1]->page, document.GetPage(0));
  const CRecordingPdfPage* page = document.Page(0);
  for (const char* text :
       {"Lista assenti/ritirati", "Campionati di prova", "Elenco giocatori",
        "(1 gare ancora da terminare)", "N.", "Giocatore o squadra", "Cod.soc.", "Stato",
        "Squalificato (incontro)", "Squalificato (gara)", "Assente", "Ritirato"}) {
    EXPECT_NE(page->FindText(text), nullptr) << text;
  }
  // The suffix tells a pair from a single player, since both stand in the same table.
  const std::string pairName = disqualifiedPair_->GetDisplayName(false) + " (doppio)";
  ASSERT_NE(page->FindText(pairName), nullptr);
  // Columns: the number right-aligned in the first, then name, club code and status.
  const CPdfRecText* number = page->FindText("4");
  const CPdfRecText* club = page->FindText(disqualifiedPair_->GetClubCodeText());
  ASSERT_NE(number, nullptr);
  EXPECT_NEAR(number->y, page->FindText(pairName)->y, 0.01);
  EXPECT_LT(number->x, page->FindText(pairName)->x);
  // A pair may have no club code; the column is checked only if there is a text to find.
  if (club != nullptr && !disqualifiedPair_->GetClubCodeText().empty()) {
    EXPECT_GT(club->x, page->FindText(pairName)->x);
  }

  // One competition: its name, the phase of absences and retirements, a concluded competition
  // without the second caption.
  CRecordingPdfDocument single;
  single.AddFont("Helvetica");
  CRetiredLogicPdf groupList(group_);
  // A title set before rendering replaces the default one. No parent exists in this document, so
  // the entry is at index 0.
  groupList.SetOutlineTitle("Assenti/ritirati");
  ASSERT_EQ(groupList.Extract(&doc_->Meeting(), 0), 1);
  ASSERT_EQ(groupList.RenderPdf(&single, nullptr), 1);
  const CRecordingPdfPage* groupPage = single.Page(0);
  ASSERT_NE(groupPage, nullptr);
  EXPECT_EQ(single.Outlines()[0]->title, "Assenti/ritirati");
  EXPECT_NE(groupPage->FindText(group_->GetName() + " (elenco giocatori)"), nullptr);
  EXPECT_NE(groupPage->FindText("Ritirato (gir.)"), nullptr);
  // The range reads as rows 1 to 2 of 2, the absentee and the retired player.
  EXPECT_NE(groupPage->FindText("1-2/2"), nullptr);  // no second caption: the row range
  EXPECT_EQ(groupPage->FindText("(gara non ancora terminata)"), nullptr);
}

TEST_F(RetiredRowsTest, TheTableReadsBackFromARealFile) {
  TempFolder folder;
  const std::string path = folder.File("assenti.pdf");
  CHaruPdfDocument document;
  ASSERT_EQ(document.AddFont(kPdfFontHelvetica), 0);
  // Accented letters in the name test the way from the UTF-8 source through the font encoding of
  // the file and back to UTF-8.
  static_cast<CLeader*>(disqualifiedPair_)->SetName("Coppia Niccolò/Lupàno");
  CRetiredLogicPdf list;
  ASSERT_EQ(list.Extract(&doc_->Meeting(), 0), 1);
  ASSERT_EQ(list.RenderPdf(&document, nullptr), 1);
  std::string error;
  ASSERT_EQ(document.SaveToFile(path, &error), 1) << error;
  EXPECT_EQ(PdfPageCount(path), 1);
  const std::string text = PdfText(path);
  for (const char* expected :
       {"Lista assenti/ritirati", "Elenco giocatori", "(1 gare ancora da terminare)",
        "Giocatore o squadra", "Squalificato (incontro)", "Coppia Niccolò/Lupàno (doppio)"}) {
    // The whole extracted text is printed on failure, as a missing caption alone would not show
    // how it was read.
    EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
  }
  // The page is also rendered to a picture in the artifacts folder; the test checks that rendering
  // succeeds, not what the picture shows.
  EXPECT_TRUE(RenderPdfPage(path, 1, ::test::ArtifactsFolder() + "/retired_list.png", 80));
}

TEST_F(RetiredTest, AnEmptyListDrawsNothingAndAnUnfinishedCompetitionSaysSo) {
  CGara* groupsKo = Singles("GK", 0, 0, 8, 40);
  CRecordingPdfDocument document;
  document.AddFont("Helvetica");
  CRetiredLogicPdf empty;
  ASSERT_EQ(empty.Extract(&doc_->Meeting(), 0), 1);
  // An empty list counts as success, but adds neither a page nor an outline entry, so nothing in
  // the document points to a missing table.
  EXPECT_EQ(empty.RenderPdf(&document, nullptr), 1);
  EXPECT_EQ(document.GetPageCount(), 0);
  EXPECT_TRUE(document.Outlines().empty());
  std::string text = "unchanged";
  // Nothing to export is reported as -1, and the text passed in keeps its content.
  EXPECT_EQ(empty.ExportText(&text, 0), -1);
  EXPECT_EQ(text, "unchanged");

  // The groups are over, the knock-out is not: listed, with the note.
  for (const auto& item : Collect(groupsKo).matches) {
    // Only the knock-out matches go back to unplayed; the group results stay, which puts the
    // competition between its two stages.
    if (item.phase == 2) item.match->Reset(false);
  }
  // The phase has to be worked out again after the matches were reset one by one, or the two
  // conditions below would still reflect the finished competition.
  groupsKo->GetTournament()->RecomputePhase();
  ASSERT_FALSE(groupsKo->IsConcluded());
  ASSERT_TRUE(groupsKo->IsFirstStageComplete());
  // One mark is needed for the list to have a row, because an empty list would draw no page and no
  // note.
  SetSide(FinishedMatch(groupsKo, 1), 0, kOutcomeRetired);
  CRetiredLogicPdf list(groupsKo);
  ASSERT_EQ(list.Extract(&doc_->Meeting(), 0), 1);
  ASSERT_EQ(list.RenderPdf(&document, nullptr), 1);
  // The empty list left the document without pages, so this single page comes from the second
  // list.
  ASSERT_EQ(document.GetPageCount(), 1);
  EXPECT_NE(document.Page(0)->FindText("(gara non ancora terminata)"), nullptr);
}

TEST_F(RetiredRowsTest, TextLinesAreNumberedAcrossCompetitions) {
  std::string text;
  CRetiredLogicPdf knockout(knockout_);
  ASSERT_EQ(knockout.Extract(&doc_->Meeting(), 0), 1);
  EXPECT_EQ(knockout.ExportText(&text, 0), 2);
  CRetiredLogicPdf doubles(doubles_);
  ASSERT_EQ(doubles.Extract(&doc_->Meeting(), 0), 1);
  // The export appends to the same text and continues from the two lines already there, so its
  // lines are numbered 3 and 4.
  EXPECT_EQ(doubles.ExportText(&text, 2), 2);

  // The last field joins status and phase; a question mark stands where the row has no phase. The
  // pair's line lists its two components in brackets in place of a club name.
  EXPECT_EQ(text,
            "1, KO, 500111, Giocatore11 Nome, 1476617548, Beta, squal.inc./tab.\r\n"
            "2, KO, 500115, Giocatore15 Nome, 1476617548, Beta, squal./?\r\n"
            "3, DKO, -00001, Coppia squalificata, 1443053072-1476617548, "
            "[500120,1443053072]; [500121,1476617548], squal./?\r\n"
            "4, DKO, 500123, Giocatore23 Nome, 1476617548, Beta, ass./tab.\r\n");
  // The lines are those of the rows, in order.
  EXPECT_EQ(flaggedAbsent_->GetCardNumber(), 500111);
  // The third field of a line is the card number, so these checks tie the literal numbers above to
  // the members set up by the fixture.
  EXPECT_EQ(disqualifiedFromGara_->GetCardNumber(), 500115);
  EXPECT_EQ(secondComponent_->GetCardNumber(), 500123);
}

}  // namespace
}  // namespace qorn::test
