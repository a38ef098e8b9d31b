// Helpers of the competition tests: a member pool, fake formats provided to the format factory
// that record how the competition configures them, type ids of the catalogue, and a fixture that
// restores the process-wide state.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/fake_tournament.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/iscritti.h"
#include "model/match.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/member_test_util.h"
#include "model/model_state.h"
#include "model/tournament_factory.h"

namespace qorn::test {

inline constexpr int32_t kCurrentGaraVersion = 0x40034;

// The member pool of a save or a load: index i is member i; the pool holds one reference each
// and gives every member its index as serialization index.
class GaraPool : public CMemberIndex {
 public:
  ~GaraPool() override { Clear(); }
  void Clear() { members_.Clear(); }
  // A new player held by the pool only.
  CMember* NewPlayer(const std::string& surname, int clubId = 0) {
    MemberRef m = MakePlayer(surname);
    m->SetClubId(clubId);
    return Hold(m.get());
  }
  // Takes a reference of its own.
  CMember* Hold(CMember* m) {
    m->SetSerialIndex(static_cast<int32_t>(members_.Size()));
    members_.Add(CMemberRef(m));
    return m;
  }
  int32_t GetMemberIndex(const CMember* member) const override {
    for (size_t i = 0; i < members_.Size(); ++i) {
      if (members_.At(i) == member) return static_cast<int32_t>(i);
    }
    return -1;
  }
  CMember* GetMemberByIndex(int32_t index) const override {
    if (index < 0 || index >= static_cast<int32_t>(members_.Size())) return nullptr;
    return members_.At(static_cast<size_t>(index));
  }

 private:
  CMemberRefList members_;
};

// What the fake formats were asked, in order, by every format made since the last Clear.
inline std::vector<std::string>& FormatCalls() {
  static std::vector<std::string> calls;
  return calls;
}

// The answers of the fake formats made next.
struct FakeFormatAnswers {
  int setTopKind = 1;
  bool setTeamFormat = true;
  int phase = 0;
  bool concluded = false;
  // LoadManualPlacement's answer (with "linea: 3, gruppo non valido" below 1).
  int placement = 1;
  // SubstitutePlayer: -1 refuses as the formats without substitutions do; otherwise the number
  // of matches counted.
  int substitutedMatches = -1;
  // GetFinalPlacings: the result, each entrant placed at its index + 1.
  int finalResult = -1;
};
inline FakeFormatAnswers& NextFormatAnswers() {
  static FakeFormatAnswers answers;
  return answers;
}

// A format that answers its code and records its configuration. Setting the match defaults is
// not a virtual operation: the records of the third place and the distribution mode show the
// format's own defaults at that moment.
class RecordingTournament : public FakeTournament {
 public:
  explicit RecordingTournament(int code) : FakeTournament(code), answers_(NextFormatAnswers()) {
    phase = answers_.phase;
  }
  int GetFormatCode() override { return FakeCode(); }
  bool IsConcluded() override { return answers_.concluded; }
  int SetGroupSize(int n) override { return Log("SetGroupSize", n, 1); }
  void SetAuxValue(int v) override {
    Log("SetAuxValue", v, 0);
    CTournament::SetAuxValue(v);
  }
  bool CreateSheets(int count, int mode) override {
    FormatCalls().push_back(StringFormat("CreateSheets %d %d", count, mode));
    return true;
  }
  int SetPreQualifiedCount(int n) override { return Log("SetPreQualifiedCount", n, 1); }
  bool SetQualifiersPerGroup(int n) override { return Log("SetQualifiersPerGroup", n, 1) != 0; }
  int SetTopKind(int kind) override { return Log("SetTopKind", kind, answers_.setTopKind); }
  int SetGroupOptions(const CGroupOptions& o) override {
    FormatCalls().push_back(
        StringFormat("SetGroupOptions %d %d", o.noGroupPhase, o.flexibleGroups));
    return 1;
  }
  int SetThirdPlaceMatch(int on) override {
    FormatCalls().push_back(StringFormat("SetThirdPlaceMatch %d defaults %d %d", on,
                                         GetDefaultSetsIndex(), GetDefaultMatchMinutes()));
    return 1;
  }
  int SetDistributionMode(int mode) override {
    FormatCalls().push_back(StringFormat("SetDistributionMode %d defaults %d %d", mode,
                                         GetDefaultSetsIndex(), GetDefaultMatchMinutes()));
    return 1;
  }
  bool SetTeamFormat(int32_t code) override {
    Log("SetTeamFormat", code, 0);
    return answers_.setTeamFormat;
  }
  int Read(CMyFile& stream, const MemberByIndex& pool, int32_t fileVersion) override {
    FormatCalls().push_back("Read");
    return CTournament::Read(stream, pool, fileVersion);
  }
  int LoadManualPlacement(const std::vector<CMember*>& members, const std::string& path,
                          std::string* reason) override {
    FormatCalls().push_back(
        StringFormat("LoadManualPlacement %d %s", static_cast<int>(members.size()), path.c_str()));
    if (answers_.placement < 1 && reason != nullptr) *reason = "linea: 3, gruppo non valido";
    return answers_.placement;
  }
  bool CanSubstitutePlayers() override { return answers_.substitutedMatches >= 0; }
  int SubstitutePlayer(const CSubstitutionRequest& request, CSubstitutionResult* result) override {
    FormatCalls().push_back(StringFormat("SubstitutePlayer %d", request.checkOnly));
    if (answers_.substitutedMatches < 0) return -1;
    if (request.checkOnly != 0) {
      result->matchesThatWouldChange += answers_.substitutedMatches;
    } else {
      result->matchesChanged += answers_.substitutedMatches;
    }
    return 1;
  }
  int GetFinalPlacings(CPlacementList& placings) override {
    for (int i = 0; i < GetEntrantCount(); ++i) placings.push_back({GetEntrantMember(i), i + 1});
    return answers_.finalResult;
  }

 private:
  int Log(const char* what, int value, int result) {
    FormatCalls().push_back(StringFormat("%s %d", what, value));
    return result;
  }
  FakeFormatAnswers answers_;
};

inline const char* const kFakeFormatNames[] = {"gironi+eliminatoria", "girone unico",
                                               "eliminatoria diretta", "top_x"};

// Recording formats for codes 0 to 3, with limits that show their parameters: minimum 10 +
// group size, maximum 100 + pre-qualified count, flexible-group limit 5 (codes 0 and 3).
inline CTournamentFactory::CFormatEntry FakeFormatEntry(int code) {
  CTournamentFactory::CFormatEntry e;
  e.create = [code] { return std::make_unique<RecordingTournament>(code); };
  e.minimum = [](const CTournamentFactory::CFormatParams& p) { return 10 + p.groupSize; };
  e.maximum = [](const CTournamentFactory::CFormatParams& p) { return 100 + p.preQualifiedCount; };
  e.flexibleGroupLimit = [code](const CTournamentFactory::CFormatParams&) {
    return code == 0 || code == 3 ? 5 : 0;
  };
  e.name = [code] { return std::string(kFakeFormatNames[code]); };
  return e;
}

// The id of the first catalogue type with that sigla.
inline int32_t TypeId(const char* sigla) { return CGaraTypeTable::Instance()->FindBySigla(sigla); }

class GaraTest : public MemberTest {
 protected:
  void SetUp() override {
    MemberTest::SetUp();
    ResetGaraProcessValues();
    CTournamentFactory::DestroyInstance();
    for (int code : CTournamentFactory::kFormatCodes) {
      CTournamentFactory::ProvideFormat(code, FakeFormatEntry(code));
    }
    FormatCalls().clear();
    NextFormatAnswers() = FakeFormatAnswers();
  }
  void TearDown() override {
    CTournamentFactory::DestroyInstance();
    for (int code : CTournamentFactory::kFormatCodes) CTournamentFactory::WithdrawFormat(code);
    ResetGaraProcessValues();
    MemberTest::TearDown();
  }

  // Makes a phase object of the code through the factory and gives it to gara.
  static RecordingTournament* Attach(CGara& gara, int code) {
    std::unique_ptr<CTournament> t = CTournamentFactory::GetInstance()->Create(&gara, code);
    auto* raw = static_cast<RecordingTournament*>(t.get());
    gara.SetTournament(std::move(t));
    return raw;
  }
};

}  // namespace qorn::test
