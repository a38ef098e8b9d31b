// The fixture of the club ranking's tests: the meeting PDF fixture (the program's wiring, 160
// players, competitions drawn and played through the program's formats) with a ranking over its
// meeting and helpers to give players clubs and to find what the ranking booked.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "model/iscritti.h"
#include "model/member_ref.h"
#include "pdf/meeting_pdf_test_util.h"
#include "rankings/classifica_societa.h"

namespace qorn::test {

class ClubRankingTest : public MeetingPdfTest {
 protected:
  void TearDown() override {
    ranking_.reset();
    MeetingPdfTest::TearDown();
  }

  // A competition of type typeSigla with the first n players from `first` on (pairs of two
  // consecutive players for a doubles type); configure runs before the draw.
  CGara* Make(const char* typeSigla, const char* sigla, int formula, int topKind, int n, int first,
              bool simulate = true, const std::function<void(CGara*)>& configure = {}) {
    CGara* gara = AddGara(doc_->Meeting(), typeSigla, sigla);
    SetUpFormula(gara, formula, topKind, 4, false);
    if (configure) configure(gara);
    const bool doubles = gara->GetKind() == 2;
    for (int i = 0; i < n; ++i) {
      if (doubles) {
        CLeader* pair = NewTeam({Player(first + 2 * i), Player(first + 2 * i + 1)}, 2);
        EXPECT_EQ(gara->AddEntry(pair, -1.0), 1);
        CMemberRef::Adopt(pair).Reset();
      } else {
        EXPECT_EQ(gara->AddEntry(Player(first + i), -1.0), 1);
      }
    }
    if (doubles) doc_->Meeting().Gare().RecalcTeamPoints();
    DrawAndPlay(gara, simulate);
    return gara;
  }

  // Every database player gets a club of his own (10000 + index), so totals show one player.
  void OwnClubs() {
    CDataBase* db = doc_->GetDatabase();
    for (int i = 0; i < db->MemberCount(); ++i) db->MemberAt(i)->SetClubId(10000 + i);
  }

  // The competition's final placings (1-based) of its single players or pairs.
  static CPlacementList FinalRanking(CGara* gara) {
    CPlacementList list;
    EXPECT_GE(gara->GetFinalRanking(list), 0);
    return list;
  }
  // The entrants placed from first to last (1-based, both included).
  static std::vector<CMember*> PlacedIn(CGara* gara, int first, int last) {
    std::vector<CMember*> members;
    for (const CPlacement& p : FinalRanking(gara))
      if (p.place >= first && p.place <= last) members.push_back(p.member);
    return members;
  }
  static std::vector<CMember*> PlacedAt(CGara* gara, int place) {
    return PlacedIn(gara, place, place);
  }

  // A fresh ranking computed over the meeting: the walk's result.
  int Compute(int band = 0, bool globalAbsences = true, int table = 0) {
    ranking_ = std::make_unique<CClassificaSocieta>(doc_->GetClubs());
    ranking_->Reset();
    ranking_->SetBand(band);
    ranking_->SetGlobalAbsences(globalAbsences);
    EXPECT_TRUE(ranking_->SelectScoreTable(table));
    return ranking_->Extract(&doc_->Meeting(), 1);
  }

  // The record of a person in a competition; null when he was not credited there.
  const CClassificaSocieta::CPlacingRecord* RecordOf(CGara* gara, CMember* person) const {
    const auto& clubs = ranking_->GetClubMap();
    auto club = clubs.find(person->GetClubId());
    if (club == clubs.end()) return nullptr;
    auto competition = club->second.find(gara);
    if (competition == club->second.end()) return nullptr;
    auto record = competition->second.find(person);
    return record == competition->second.end() ? nullptr : &record->second;
  }
  int ClubPoints(int clubId) const {
    for (const auto& row : ranking_->GetClubRows())
      if (row.clubId == clubId) return row.points;
    return 0;
  }
  void SetEntryFlags(CGara* gara, CMember* member, int32_t flags) {
    CIscrizione entry;
    ASSERT_TRUE(gara->Entries().GetEntryOf(member, &entry));
    entry.flags = flags;
    ASSERT_TRUE(gara->Entries().SetEntryOf(member, entry));
  }

  std::unique_ptr<CClassificaSocieta> ranking_;
};

}  // namespace qorn::test
