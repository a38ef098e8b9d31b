// The crop of unused players and clubs: who is removed and who stays (entered singles, members
// of entered pairs, players held elsewhere in the document), which clubs stay (also the clubs of
// players that stay without being entered), the recount afterwards, a second crop, a walk that
// fails, and the holder of a merged document's data.
#include "document/crop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/societa.h"
#include "document/document_state.h"
#include "document/walk_fake.h"
#include "foundation/prng.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_ref.h"

namespace qorn::test {
namespace {

class CropTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetDocumentState();
    CPRNG::GetInstance()->Seed(nullptr, 20);
    livePersons_ = LivePersonCount();
    root_ = std::make_unique<CBigStorage>();
    database_ = std::make_unique<CDataBase>();
    registry_ = std::make_unique<CSocieta>();
  }
  void TearDown() override {
    held_.clear();
    root_.reset();
    database_.reset();
    registry_.reset();
    EXPECT_EQ(LivePersonCount(), livePersons_) << "a person outlived the test";
    ResetDocumentState();
  }

  int32_t AddClub(const std::string& name) {
    int32_t id = -1;
    EXPECT_EQ(registry_->AddClub(name, 3, 0, 0, &id), 1);
    return id;
  }
  // A database player of the club; the database holds its only reference.
  CMember* AddPlayer(const std::string& surname, int32_t club, int points = 100) {
    CMember* m = new CMember(1);
    m->SetName(surname);
    m->SetClubId(club);
    m->SetNationalPoints(points);
    m->SetSexCode(1);
    database_->AddMember(CMemberRef::Adopt(m));
    return m;
  }
  CGara* AddGara(const std::string& sigla) {
    auto g = std::make_unique<CGara>();
    g->SetSigla(sigla);
    CGara* raw = g.get();
    EXPECT_TRUE(root_->Meeting().Gare().Add(std::move(g)));
    return raw;
  }
  static void Enter(CGara* gara, CMember* member) {
    EXPECT_EQ(gara->Entries().Add(CMemberRef(member), 0), 1);
  }
  static void EnterPair(CGara* gara, CMember* a, CMember* b) {
    CLeader* pair = new CLeader();
    pair->SetName("pair");
    EXPECT_EQ(pair->AddComponent(a, 0), 1);
    EXPECT_EQ(pair->AddComponent(b, 0), 1);
    EXPECT_EQ(gara->Entries().Add(CMemberRef::Adopt(pair), 0), 1);
  }
  // Another holder of the member somewhere in the document.
  void HoldElsewhere(CMember* m) { held_.emplace_back(m); }

  std::vector<std::string> DatabaseNames() const {
    std::vector<std::string> names;
    for (const CMember* m : database_->Members()) names.push_back(m->GetSurname());
    return names;
  }
  // Ascending.
  std::vector<int32_t> ClubIds() const {
    std::vector<int32_t> ids;
    registry_->ListClubIds(&ids);
    return ids;
  }
  static std::vector<int32_t> Sorted(std::vector<int32_t> ids) {
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  int Crop(int* players, int* clubs) {
    return CropDatabase(*root_, *database_, *registry_, players, clubs);
  }

  std::unique_ptr<CBigStorage> root_;
  std::unique_ptr<CDataBase> database_;
  std::unique_ptr<CSocieta> registry_;
  std::vector<CMemberRef> held_;

 private:
  int livePersons_ = 0;
};

TEST_F(CropTest, RemovesUnusedPlayersAndClubsKeepsTheClubsOfThoseWhoStay) {
  const int32_t alfa = AddClub("Alfa");
  const int32_t beta = AddClub("Beta");
  const int32_t gamma = AddClub("Gamma");
  const int32_t delta = AddClub("Delta");
  const int32_t empty = AddClub("Vuota");
  CMember* a1 = AddPlayer("Alfieri", alfa, 300);
  AddPlayer("Amato", alfa);
  CMember* b1 = AddPlayer("Bruni", beta);
  CMember* c1 = AddPlayer("Conti", gamma);
  CMember* c2 = AddPlayer("Costa", gamma);
  AddPlayer("Dini", delta);

  CGara* singles = AddGara("S");
  Enter(singles, a1);
  ASSERT_EQ(singles->Entries().Add(CIscritti::NewPlaceholderMember(), 0), 1);
  CGara* doubles = AddGara("D");
  EnterPair(doubles, c1, c2);
  // Bruni is entered nowhere, but the document still holds him elsewhere.
  HoldElsewhere(b1);
  const int livePersons = LivePersonCount();

  int players = -1;
  int clubs = -1;
  EXPECT_EQ(Crop(&players, &clubs), 1);
  EXPECT_EQ(players, 2);
  EXPECT_EQ(clubs, 2);
  EXPECT_EQ(DatabaseNames(), (std::vector<std::string>{"Alfieri", "Bruni", "Conti", "Costa"}));
  // Beta stays: Bruni stays in the database and still belongs to it.
  EXPECT_EQ(ClubIds(), Sorted({alfa, beta, gamma}));
  EXPECT_FALSE(registry_->GetClub(delta, nullptr));
  EXPECT_FALSE(registry_->GetClub(empty, nullptr));
  EXPECT_EQ(registry_->GetClubName(beta), "Beta");
  // The two removed players are destroyed; the others keep their holders.
  EXPECT_EQ(LivePersonCount(), livePersons - 2);
  EXPECT_EQ(a1->GetRefCount(), 2);
  EXPECT_EQ(b1->GetRefCount(), 2);
  EXPECT_EQ(c1->GetRefCount(), 2);

  // The clubs count the players that remain, and the ranking is computed again.
  CSocieta::CSocRecord rec;
  ASSERT_TRUE(registry_->GetClub(alfa, &rec));
  EXPECT_EQ(rec.players, 1);
  ASSERT_TRUE(registry_->GetClub(gamma, &rec));
  EXPECT_EQ(rec.players, 2);
  EXPECT_EQ(a1->GetRankPosition(), 1);

  // A second crop finds nothing more to remove.
  EXPECT_EQ(Crop(&players, &clubs), 1);
  EXPECT_EQ(players, 0);
  EXPECT_EQ(clubs, 0);
  EXPECT_EQ(DatabaseNames().size(), 4u);
  EXPECT_EQ(ClubIds().size(), 3u);
}

TEST_F(CropTest, MeetingWithoutEntriesKeepsOnlyWhatTheDocumentStillHolds) {
  const int32_t alfa = AddClub("Alfa");
  const int32_t beta = AddClub("Beta");
  AddClub("Gamma");
  AddPlayer("Alfieri", alfa);
  CMember* b1 = AddPlayer("Bruni", beta);
  AddGara("S");
  HoldElsewhere(b1);
  int players = -1;
  int clubs = -1;
  EXPECT_EQ(Crop(&players, &clubs), 1);
  EXPECT_EQ(players, 1);
  EXPECT_EQ(clubs, 2);
  EXPECT_EQ(DatabaseNames(), (std::vector<std::string>{"Bruni"}));
  EXPECT_EQ(ClubIds(), (std::vector<int32_t>{beta}));

  // Once nothing holds him any more, he goes too, and his club with him.
  held_.clear();
  EXPECT_EQ(Crop(nullptr, nullptr), 1);
  EXPECT_EQ(database_->MemberCount(), 0);
  EXPECT_EQ(registry_->ClubCount(), 0);
}

TEST_F(CropTest, WalkThatFailsRemovesNothing) {
  const int32_t alfa = AddClub("Alfa");
  AddPlayer("Alfieri", alfa);
  CGara* g = AddGara("S");
  auto format = std::make_unique<WalkFormat>(1);
  format->groupPhase = true;
  format->AddGroup({}, {}, 0).missing = true;
  g->SetTournament(std::move(format));
  int players = -1;
  int clubs = -1;
  EXPECT_EQ(Crop(&players, &clubs), -1);
  EXPECT_EQ(players, 0);
  EXPECT_EQ(clubs, 0);
  EXPECT_EQ(database_->MemberCount(), 1);
  EXPECT_EQ(registry_->ClubCount(), 1);
}

TEST_F(CropTest, CropWalkerCollectsEnteredPersonsAndTheirClubs) {
  CMember* a = AddPlayer("Alfieri", 11);
  CMember* b = AddPlayer("Bruni", 22);
  CMember* c = AddPlayer("Conti", 33);
  AddPlayer("Dini", 44);
  Enter(AddGara("S"), a);
  EnterPair(AddGara("D"), b, c);
  CAuxDocumentData::CCrop crop;
  EXPECT_EQ(crop.Extract(&root_->Meeting(), 0), 1);
  EXPECT_EQ(crop.GetEnteredPlayers(), (std::set<const CMember*>{a, b, c}));
  EXPECT_EQ(crop.GetClubsInUse(), (std::set<int32_t>{11, 22, 33}));
  // A pair handed to the single-entry hook is not a person.
  CLeader* pair = new CLeader();
  EXPECT_EQ(crop.VisitSingleEntry(pair), 1);
  EXPECT_EQ(crop.GetEnteredPlayers().size(), 3u);
  CMemberRef::Adopt(pair).Reset();
}

TEST_F(CropTest, AuxiliaryDocumentDataOwnsItsDatabaseAndRegistry) {
  CAuxDocumentData aux;
  EXPECT_EQ(aux.GetDatabase(), nullptr);
  EXPECT_EQ(aux.GetClubs(), nullptr);
  EXPECT_EQ(aux.GetWriterValue(), 0);
  auto database = std::make_unique<CDataBase>();
  CMember* m = new CMember(1);
  database->AddMember(CMemberRef::Adopt(m));
  aux.SetDatabase(std::move(database));
  aux.SetClubs(std::make_unique<CSocieta>());
  aux.SetWriterValue(3);
  EXPECT_EQ(aux.GetDatabase()->MemberCount(), 1);
  EXPECT_NE(aux.GetClubs(), nullptr);
  EXPECT_EQ(aux.GetWriterValue(), 3);
  // Destroyed with the holder (the fixture checks that no person outlives the test).
}

}  // namespace
}  // namespace qorn::test
