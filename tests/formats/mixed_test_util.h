// Helpers of the tests of the format "gironi+eliminatoria": a meeting whose competition is made
// through the real factory and set up as the competition sets up its phase object, players with
// points, clubs and regions, group results, saving and reading back inside a document, and the
// match numbers of the whole competition.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document/document_test_util.h"
#include "engines/engines_registry.h"
#include "engines/engines_state.h"
#include "engines/factory_test_util.h"
#include "engines/round_test_util.h"
#include "formats/formats_registry.h"
#include "formats/mixed_tournament.h"
#include "model/gara.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/tournament_factory.h"

namespace qorn::test {

struct MixedSetup {
  int entrants = 24;
  int groupSize = 4;
  int qualifiers = 2;
  int direct = 0;
  bool consolation = false;
  // The consolation sheet placed by tree slots (placement mode 1) or by the split annealer.
  bool treeSlots = true;
  int distribution = 0;
  bool thirdPlace = true;
  bool hierarchical = false;
  // Players share clubs in turn among this many clubs (0: every player has a club of its own).
  int clubs = 0;
  int forcedGroups = 0;
  bool quick = false;
};

class MixedTest : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    ResetEnginesState();
    WithdrawAllFormats();
    RegisterEngineServices();
    RegisterFormatServices();
    CMixedTournament::SetDefaultDistributionMode(0);
    SeedRandomWith(20261214);
  }
  void TearDown() override {
    WithdrawAllFormats();
    ResetEnginesState();
    DocumentTest::TearDown();
  }

 public:
  // A competition of the setup in the document, its entrants handed to a new format made by the
  // factory as the competition does it; not drawn.
  static CMixedTournament* Make(TestDocument& doc, const MixedSetup& s) {
    static int serial = 0;
    const std::string sigla = "MX" + std::to_string(++serial);
    CGara* gara = AddGara(doc.Meeting(), "SMN", sigla.c_str());
    gara->SetFormula(kFormulaCombined, 0, s.direct);
    gara->SetGroupSize(s.groupSize);
    gara->SetQualifiersPerGroup(s.qualifiers);
    gara->SetDistributionMode(s.distribution);
    gara->SetThirdPlaceMatch(s.thirdPlace ? 1 : 0);
    int32_t flags = gara->GetOptionFlags() & ~(kGaraPlacementModeMask | kGaraConsolation);
    if (s.consolation) flags |= kGaraConsolation;
    if (s.treeSlots) flags |= 1 << kGaraPlacementModeShift;
    if (s.hierarchical) flags |= kGaraHierarchicalDraw;
    gara->SetOptionFlags(flags);
    for (int i = 0; i < s.entrants; ++i) {
      char name[24];
      std::snprintf(name, sizeof name, "%s_%03d", sigla.c_str(), i);
      const int club = s.clubs > 0 ? 500 + i % s.clubs : 1000 + serial * 2000 + i;
      CMember* m = NewPlayer(name, serial * 10000 + i + 1, club, 1 + i % 5, 5000 - i);
      m->SetClubProvince(10 + i % 7);
      Enter(gara, m);
      CMemberRef::Adopt(m).Reset();
    }
    std::unique_ptr<CTournament> made = CTournamentFactory::GetInstance()->Create(gara, 0);
    auto* format = dynamic_cast<CMixedTournament*>(made.get());
    EXPECT_NE(format, nullptr);
    if (format == nullptr) return nullptr;
    gara->ApplyGroupSize(format, true);
    format->CreateSheets(s.consolation ? 2 : 1, gara->GetPlacementMode());
    format->SetPreQualifiedCount(s.direct);
    format->SetQualifiersPerGroup(s.qualifiers);
    CGroupOptions options;
    options.flexibleGroups = s.forcedGroups;
    format->SetGroupOptions(options);
    format->SetThirdPlaceMatch(s.thirdPlace ? 1 : 0);
    format->SetDistributionMode(s.distribution);
    format->SetTeamFormat(0);
    if (s.quick) format->SetQuickDraw(1);
    for (int i = 0; i < gara->Entries().Count(); ++i) {
      format->AddEntrant(gara->Entries().GetMember(i));
    }
    gara->SetTournament(std::move(made));
    return format;
  }

  // Plays every open match of group i (the lower position wins).
  static void PlayGroup(CMixedTournament& f, int i) {
    CRound* group = f.GroupAt(i);
    ASSERT_NE(group, nullptr);
    group->SimulateMatches();
    group->TallyResults();
    group->ComputeStandings();
  }
  static void PlayAllGroups(CMixedTournament& f) {
    for (int i = 0; i < f.GetGroupCount(); ++i) PlayGroup(f, i);
    f.GetGroupsStatus();
  }

  static std::vector<unsigned char> Save(TestDocument& doc) {
    MemoryStream out;
    std::string error;
    EXPECT_EQ(SaveBody(doc, out, &error), 1) << error;
    return out.Bytes();
  }
  static CMixedTournament* FormatOf(TestDocument& doc, int gara = 0) {
    if (doc.Gare().Count() <= gara) return nullptr;
    return dynamic_cast<CMixedTournament*>(doc.Gare().GetAt(gara)->GetTournament());
  }
  // Saves, reads back and compares the state and the matches; the format read back (in *holder).
  static CMixedTournament* RoundTrip(TestDocument& doc, std::unique_ptr<TestDocument>* holder) {
    const std::vector<unsigned char> bytes = Save(doc);
    int step = -1;
    *holder = LoadBody(bytes, doc.clubs, &step);
    EXPECT_NE(*holder, nullptr) << "failed at step " << step;
    if (*holder == nullptr) return nullptr;
    CMixedTournament* before = FormatOf(doc);
    CMixedTournament* back = FormatOf(**holder);
    EXPECT_NE(back, nullptr);
    if (back == nullptr || before == nullptr) return back;
    EXPECT_EQ(Describe(*back), Describe(*before));
    // Written again, the copy reads back to the same bytes (a match read back has its absence
    // masks normalised, so the bytes settle after the first reading).
    const std::vector<unsigned char> second = Save(**holder);
    std::unique_ptr<TestDocument> third = LoadBody(second, (*holder)->clubs, &step);
    EXPECT_NE(third, nullptr) << "failed at step " << step;
    if (third != nullptr) {
      EXPECT_EQ(Save(*third), second);
    }
    return back;
  }

  // The state, the groups and every match of the format as text.
  static std::vector<std::string> Describe(CMixedTournament& f) {
    std::vector<std::string> lines;
    lines.push_back(StringFormat("state %d %d %d groups %d score %d next %d", f.GetPhaseIndex(),
                                 f.GetGroupState(), f.GetKnockoutState(), f.GetGroupCount(),
                                 f.GetGroupScore(), f.GetNextMatchNumber()));
    for (int i = 0; i < f.GetGroupCount(); ++i) {
      std::string line = StringFormat("group %d:", i + 1);
      for (int j = 0; j < f.GroupAt(i)->GetSize(); ++j) {
        line += " " + f.GroupAt(i)->GetPlayer(j)->GetSurname();
      }
      lines.push_back(line);
    }
    for (const CTMatch* m : AllMatches(f)) lines.push_back(MatchLine(*m));
    for (const CQualifierRow& row : f.GetCachedQualifiers()) {
      lines.push_back(
          StringFormat("q %s %d %d", row.member->GetSurname().c_str(), row.group, row.position));
    }
    return lines;
  }
  static std::string MatchLine(const CTMatch& m) {
    std::string line = StringFormat("%d s%d w%d", m.GetNumber(), m.GetStatus(), m.GetWinnerSide());
    for (int side = 0; side < 2; ++side) {
      line += " " + (m.GetParticipant(side) != nullptr ? m.GetParticipant(side)->GetSurname()
                                                       : std::string("-"));
    }
    return line;
  }
  // Every match of the groups and sheets.
  static std::vector<const CTMatch*> AllMatches(CMixedTournament& f) {
    std::vector<const CTMatch*> all;
    for (int i = 0; i < f.GetGroupCount(); ++i) {
      for (const CTMatch& m : f.GroupAt(i)->GetMatchVector()) all.push_back(&m);
    }
    for (int i = 0; i < f.GetSheetCount(); ++i) {
      std::vector<CTMatch*> matches;
      f.GetSheet(i)->CollectMatches(matches);
      all.insert(all.end(), matches.begin(), matches.end());
    }
    return all;
  }
  // Every match number of the competition is given once.
  static void ExpectUniqueNumbers(CMixedTournament& f) {
    std::set<int32_t> numbers;
    for (const CTMatch* m : AllMatches(f)) {
      EXPECT_TRUE(numbers.insert(m->GetNumber()).second) << "match number " << m->GetNumber();
      EXPECT_LT(m->GetNumber(), f.GetNextMatchNumber());
    }
  }
};

}  // namespace qorn::test
