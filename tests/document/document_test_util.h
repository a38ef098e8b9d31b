// Helpers of the document tests: a meeting with its clubs and player database, saved and loaded
// through the member pool and the document root in the order of the document body, and a fixture
// that restores the process-wide state and checks that no person outlives a test.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/societa.h"
#include "document/big_storage.h"
#include "document/meeting.h"
#include "document/member_pool.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/iscritti.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/memory_stream.h"
#include "model/model_state.h"
#include "model/sectors.h"
#include "support/reset_state.h"

namespace qorn::test {

// The 32-bit value at offset of a file's bytes, least significant byte first, and its change.
inline int32_t Int32At(const std::vector<unsigned char>& bytes, size_t offset) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | bytes[offset + static_cast<size_t>(i)];
  return static_cast<int32_t>(v);
}
inline void PutInt32At(std::vector<unsigned char>& bytes, size_t offset, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<unsigned char>(value >> (8 * i));
}

inline constexpr int32_t kDocVersion = 0x40034;
inline constexpr int32_t kClubsFormat = 0x10002;

inline int32_t TypeIdOf(const char* sigla) {
  return CGaraTypeTable::Instance()->FindBySigla(sigla);
}

// What a document holds below its header: the clubs, the player database and the root.
struct TestDocument {
  CSocieta clubs;
  std::unique_ptr<CDataBase> database = std::make_unique<CDataBase>();
  CBigStorage root;

  CManifestazione& Meeting() { return root.Meeting(); }
  CGare& Gare() { return root.Meeting().Gare(); }
};

// The body of a save: "SRLZ", "DBHD", "BGSH". 1, or what failed: -1 the pool, -2 the header,
// -3 the root.
inline int SaveBody(TestDocument& doc, MemoryStream& out, std::string* error = nullptr) {
  CMbSerializer pool(kDocVersion);
  if (pool.Write(out, doc.database.get(), doc.Meeting()) != 1) {
    if (error != nullptr) *error = pool.GetErrorText();
    return -1;
  }
  if (doc.database->WriteHeader(out) != 1) return -2;
  if (doc.root.Write(out) != 1) return -3;
  return 1;
}

// Loads a body written by SaveBody into a new document that takes a copy of the clubs (as the
// document reads "SCHD" before the pool). Null when any step fails; the step in *step.
inline std::unique_ptr<TestDocument> LoadBody(const std::vector<unsigned char>& bytes,
                                              const CSocieta& clubs, int* step = nullptr,
                                              int32_t version = kDocVersion) {
  int scratch = 0;
  int& failed = step != nullptr ? *step : scratch;
  MemoryStream in(bytes);
  auto doc = std::make_unique<TestDocument>();
  MemoryStream clubBytes;
  if (clubs.WriteSection(clubBytes) != 1) return nullptr;
  clubBytes.Rewind();
  if (doc->clubs.ReadSection(clubBytes, kClubsFormat) != 1) return nullptr;
  CMbSerializer pool(version);
  failed = 1;
  if (pool.Read(in) != 1) return nullptr;
  failed = 2;
  doc->database = pool.BuildDatabase(in, doc->clubs, kClubsFormat);
  if (doc->database == nullptr) return nullptr;
  pool.RefreshTeams();
  failed = 3;
  if (doc->root.Read(in, pool, version) != 1) return nullptr;
  failed = 4;
  if (pool.CheckPool() != 1) return nullptr;
  failed = 0;
  return doc;
}

// A new single player with one reference.
inline CMember* NewPlayer(const std::string& surname, int32_t uniqueId, int32_t clubId,
                          int32_t clubRegion, int32_t points = 0) {
  auto* m = new CMember(1);
  m->SetName(surname, "Nome");
  m->SetUniqueId(uniqueId);
  m->SetCardNumber(uniqueId + 500000);
  m->SetClubId(clubId);
  m->SetClubRegion(clubRegion);
  m->SetNationalPoints(points);
  m->UpdateCategoryFromPoints();  // as a record read back computes it
  return m;
}

// A new pair or team of the given members (one reference, one on each component).
inline CLeader* NewTeam(const std::vector<CMember*>& members, int32_t maxSize) {
  auto* team = new CLeader();
  team->SetMaxSize(maxSize);
  for (CMember* m : members) team->AddComponent(m, 0);
  // What a load would give it otherwise: an id of its own, the club of its first member and
  // the category of its points.
  team->SetUniqueId(NewTeamId());
  team->RefreshClub(nullptr);
  team->UpdateCategoryFromPoints();
  return team;
}

// Appends a competition of the catalogue type with that sigla.
inline CGara* AddGara(CManifestazione& meeting, const char* typeSigla, const char* sigla) {
  auto gara = std::make_unique<CGara>(TypeIdOf(typeSigla));
  gara->SetSigla(sigla);
  gara->SetName(std::string("Gara ") + sigla);
  CGara* raw = gara.get();
  EXPECT_TRUE(meeting.Gare().Add(std::move(gara)));
  return raw;
}

// Enters member with a reference of its own.
inline void Enter(CGara* gara, CMember* member, int32_t fee = 500) {
  ASSERT_EQ(gara->Entries().Add(CMemberRef(member), fee), 1);
}

// A readable description of a member, for comparing two documents.
inline std::string Describe(const CMember* m) {
  if (m == nullptr) return "(null)";
  std::string text = StringFormat(
      "%s|%s|id %d|card %d|club %d/%d/%d|pts %d/%d|bib %d|sex %d|ph %d", m->GetSurname().c_str(),
      m->GetFirstName().c_str(), m->GetUniqueId(), m->GetCardNumber(), m->GetClubId(),
      m->GetClubRegion(), m->GetClubProvince(), m->GetNationalPoints(), m->GetRegionalPoints(),
      m->GetOwnBibNumber(), m->GetOwnSexCode(), m->IsPlaceholder() ? 1 : 0);
  if (m->IsLeader()) {
    text += StringFormat("|max %d [", static_cast<const CLeader*>(m)->GetMaxSize());
    for (int i = 0; i < m->ComponentCount(); ++i) text += Describe(m->ComponentAt(i)) + ";";
    text += "]";
  }
  return text;
}

// Every entry of every competition, and the database, as text lines.
inline std::vector<std::string> DescribeDocument(TestDocument& doc) {
  std::vector<std::string> lines;
  const CManifestazione& meeting = doc.Meeting();
  lines.push_back(meeting.GetOrganiser() + "|" + meeting.GetName() + "|" + meeting.GetPlace() +
                  "|" + meeting.GetDate() + "|" + meeting.GetCode() + "|" + meeting.GetNotes() +
                  "|" + meeting.GetMeetingId() + "|" + meeting.GetLiveScoreLabel());
  lines.push_back(StringFormat("ids %d %d %d choice %d options %d", meeting.GetYearId(),
                               meeting.GetCommitteeId(), meeting.GetTournamentId(),
                               meeting.GetClubRankingChoice(), meeting.GetOptionFlags()));
  for (const CGara* gara : meeting.Gare().GetAll()) {
    lines.push_back("gara " + gara->GetSigla() + StringFormat(" type %d", gara->GetTypeId()));
    const CIscritti& entries = gara->Entries();
    for (int i = 0; i < entries.Count(); ++i) {
      const CIscrizione* e = entries.GetEntryPtr(i);
      lines.push_back(StringFormat("  fee %d flags %d kind %d ph %d text %s ", e->fee, e->flags,
                                   e->kind, e->placeholderNumber, e->text.c_str()) +
                      Describe(e->member));
    }
  }
  lines.push_back(StringFormat("database %d", doc.database->MemberCount()));
  for (const CMember* m : doc.database->Members()) lines.push_back("  " + Describe(m));
  return lines;
}

class DocumentTest : public testing::Test {
 protected:
  void SetUp() override {
    Reset();
    livePersonsAtStart_ = LivePersonCount();
  }
  void TearDown() override {
    EXPECT_EQ(LivePersonCount(), livePersonsAtStart_) << "a person outlived the test";
    Reset();
  }
  static void Reset() {
    ResetAllLibraries();
    ResetMeetingProcessValues();
    ResetSectorRules();
    CPRNG::GetInstance()->Seed(nullptr, 20);
  }

 private:
  int livePersonsAtStart_ = 0;
};

}  // namespace qorn::test
