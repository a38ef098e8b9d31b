/*
 * Checks single members and the pairs and teams that group them: default fields, texts, points,
 * club and sector data, comparison and reference counting. The tests build players, put them in a
 * CLeader through AddComponent, and read getters whose answers often come from the components and
 * not from the group's own fields. A group holds its own reference on a component, so one player
 * can sit in several groups and outlive them. Points and categories also depend on a shared active
 * region index: 0 selects the national fields, and the nonzero values used here select the
 * regional ones. Many steps build on state left by earlier steps of the same test, so their order
 * matters.
 */
#include "model/member.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>
#include <vector>

#include "foundation/dates.h"
#include "model/categories.h"
#include "model/member_info.h"
#include "model/member_test_util.h"
#include "model/sectors.h"

namespace qorn {
namespace {

using test::FakeClubs;
using test::LeaderRef;
using test::MakeLeader;
using test::MakePlayer;
using test::MemberRef;
using MemberTest = test::MemberTest;

// Builds the expected nationality code with the first letter in the lowest byte: "IT" gives 0x49 |
// 0x54 << 8 = 21577. Four letters fill the 32 bits; a fifth would shift by 32, which is undefined.
int Pack(const char* letters) {
  uint32_t v = 0;
  for (int i = 0; letters[i] != '\0'; ++i) {
    // The cast through unsigned char keeps a character above 0x7F from being sign-extended over
    // the bytes of the other letters.
    v |= static_cast<uint32_t>(static_cast<unsigned char>(letters[i])) << (8 * i);
  }
  return static_cast<int>(v);
}

TEST_F(MemberTest, NewMemberAndLeaderDefaults) {
  // This handle takes over the creator's reference, which is why the count below reads 1 and not
  // 2.
  MemberRef m(new CMember(1));
  EXPECT_EQ(m->GetBirthDate(), DateToDay(1, 1, 2000));
  EXPECT_EQ(m->GetSexCode(), 1);
  // The stored code is the choice plus 1000, so 1000 stands for choice 0, no explicit choice.
  EXPECT_EQ(m->GetSectorChoiceCode(), 1000);
  EXPECT_EQ(m->GetSectorChoice(), 0);
  EXPECT_EQ(m->GetNationalCategory(), 0);
  EXPECT_EQ(m->GetRegionalCategory(), 0);
  EXPECT_EQ(m->GetNationalityText(), "IT");
  EXPECT_TRUE(m->IsItalian());
  // INT_MAX marks a member without a rank, and the text getter turns it into "N.D." instead of
  // printing the number.
  EXPECT_EQ(m->GetRankPosition(), INT_MAX);
  EXPECT_EQ(m->GetEstimatedRankPosition(), INT_MAX);
  EXPECT_EQ(m->GetRankPositionText(), "N.D.");
  EXPECT_EQ(m->GetBibNumber(), 0);
  EXPECT_EQ(m->GetBibText(), "0");
  EXPECT_EQ(m->GetRefCount(), 1);
  EXPECT_EQ(m->GetStoredRefCount(), -1);
  EXPECT_EQ(m->GetPlaceholderKind(), -1);
  EXPECT_FALSE(m->IsPlaceholder());
  EXPECT_EQ(m->GetSerialIndex(), 0);
  EXPECT_EQ(m->GetUniqueId(), 0);
  EXPECT_EQ(m->GetCardNumber(), -1);
  EXPECT_EQ(m->GetClubId(), -1);
  EXPECT_EQ(m->GetDrawOrder(), -1);
  EXPECT_EQ(m->GetMarkFlag(), 0);
  EXPECT_EQ(m->GetOrigin(), 0);
  EXPECT_EQ(m->GetCounterpart(), nullptr);
  EXPECT_FALSE(m->IsLeader());
  EXPECT_EQ(m->ComponentCount(), 0);
  EXPECT_EQ(m->ComponentAt(0), nullptr);
  EXPECT_EQ(m->GetPersonCount(), 1);

  LeaderRef team = MakeLeader();
  EXPECT_EQ(team->GetRefCount(), 1);
  EXPECT_EQ(team->GetMaxSize(), 12);
  EXPECT_TRUE(team->IsLeader());
  EXPECT_EQ(team->GetComponentCount(), 0);
  EXPECT_EQ(team->GetDisplayName(true), "");
  EXPECT_EQ(team->GetCategory(), 0);
  EXPECT_EQ(team->GetBibNumber(), 0);
  // A group builds its bib and club texts from its components, so without any they are empty,
  // while a single member with bib 0 prints "0".
  EXPECT_EQ(team->GetBibText(), "");
  EXPECT_EQ(team->GetClubIdText(false), "");
  EXPECT_EQ(team->GetClubCodeText(), "");
}

// The key is drawn while the member is constructed. Seeding alike before a and before b gives both
// the same first draw; c follows b without a new seed, takes the next draw and so differs.
TEST_F(MemberTest, TieBreakKeysAreDrawnFromTheGenerator) {
  CPRNG::GetInstance()->Seed(nullptr, 20);
  MemberRef a(new CMember(1));
  CPRNG::GetInstance()->Seed(nullptr, 20);
  MemberRef b(new CMember(1));
  MemberRef c(new CMember(1));
  EXPECT_EQ(a->GetTieBreakKey(), b->GetTieBreakKey());
  EXPECT_NE(b->GetTieBreakKey(), c->GetTieBreakKey());
}

TEST_F(MemberTest, DisplayNames) {
  struct Case {
    const char* surname;
    const char* first;
    const char* note;
    bool full;
    const char* expected;
  };
  // The note appears in parentheses only when the full form is asked for and the note is not
  // empty. An empty first name leaves no double or trailing space.
  const Case cases[] = {
      {"Rossi", "Mario", "1234", true, "Rossi Mario (1234)"},
      {"Rossi", "Mario", "1234", false, "Rossi Mario"},
      {"Rossi", "", "1234", true, "Rossi (1234)"},
      {"Rossi", "Mario", "", true, "Rossi Mario"},
      {"Rossi", "", "", false, "Rossi"},
  };
  for (const Case& c : cases) {
    MemberRef m = MakePlayer(c.surname, c.first);
    m->SetNote(c.note);
    EXPECT_EQ(m->GetDisplayName(c.full), c.expected)
        << c.surname << "/" << c.first << "/" << c.note;
  }
  MemberRef m = MakePlayer("Rossi", "Mario");
  m->SetNote("x");
  EXPECT_EQ(m->GetFullDisplayName(), "Rossi Mario (x)");
  // The one-argument form also clears the first name, so "Mario" does not survive the renaming.
  m->SetName("Placeholder");
  EXPECT_EQ(m->GetFirstName(), "");
  EXPECT_EQ(m->GetSurname(), "Placeholder");

  // A pair shows its own name without the note; its full form joins the components.
  LeaderRef pair = MakeLeader();
  pair->SetName("Coppia", "Uno");
  pair->SetNote("n");
  EXPECT_EQ(pair->GetDisplayName(true), "Coppia Uno");
  MemberRef a = MakePlayer("Rossi", "Mario");
  MemberRef b = MakePlayer("Bianchi", "");
  b->SetNote("7");
  pair->AddComponent(a.get(), 0);
  pair->AddComponent(b.get(), 0);
  // Each component contributes its own full form, note included, and " / " joins them. The pair's
  // own name "Coppia Uno" is not used here.
  EXPECT_EQ(pair->GetFullDisplayName(), "Rossi Mario / Bianchi (7)");
}

// Parsing takes two to four characters, folds them to upper case and writes -1 on failure.
// Formatting is stricter: it wants upper-case letters and leaves the output text alone when it
// refuses a code.
TEST_F(MemberTest, NationalityParseAndFormat) {
  int code = 0;
  EXPECT_TRUE(ParseNationality("fra", &code));
  EXPECT_EQ(code, Pack("FRA"));
  EXPECT_TRUE(ParseNationality("IT", &code));
  EXPECT_EQ(code, 21577);
  EXPECT_TRUE(ParseNationality("abcd", &code));
  EXPECT_EQ(code, Pack("ABCD"));
  EXPECT_TRUE(ParseNationality("1a", &code));  // letters are not tested when parsing
  for (const char* bad : {"F", "FRANC", ""}) {
    code = 0;
    EXPECT_FALSE(ParseNationality(bad, &code)) << bad;
    EXPECT_EQ(code, -1) << bad;
  }
  // The explicit length keeps the embedded zero, which a plain literal would end at. Three
  // characters is an accepted length, so it is the zero byte that causes the refusal.
  EXPECT_FALSE(ParseNationality(std::string("A\0B", 3), &code));
  EXPECT_EQ(code, -1);

  std::string text = "unchanged";
  // -1 is the code for no nationality given, and it formats as Italian instead of failing.
  EXPECT_TRUE(FormatNationality(-1, &text));
  EXPECT_EQ(text, "IT");
  EXPECT_TRUE(FormatNationality(Pack("GER"), &text));
  EXPECT_EQ(text, "GER");
  EXPECT_TRUE(FormatNationality(Pack("ABCD"), &text));
  EXPECT_EQ(text, "ABCD");
  text = "unchanged";
  // The refused codes are a digit, lower case, a single letter, zero, a negative other than -1,
  // and a gap: the last one has letters in bytes 0, 1 and 3 but a zero in byte 2.
  const int bad[] = {Pack("I1"), Pack("it"), Pack("A"), 0, -2, Pack("AB") | (0x43 << 24)};
  for (int c : bad) {
    EXPECT_FALSE(FormatNationality(c, &text)) << c;
    EXPECT_EQ(text, "unchanged");
  }

  MemberRef m = MakePlayer("X");
  EXPECT_TRUE(m->SetNationalityText("ger"));
  EXPECT_EQ(m->GetNationalityText(), "GER");
  EXPECT_FALSE(m->IsItalian());
  EXPECT_TRUE(m->SetNationalityText("it"));
  EXPECT_TRUE(m->IsItalian());
  // After a refused text the field reads -1, and since -1 counts as Italian the member does too.
  EXPECT_FALSE(m->SetNationalityText("x"));
  EXPECT_EQ(m->GetNationality(), -1);
  EXPECT_TRUE(m->IsItalian());
  // The numeric setter does not validate, so a code that cannot be formatted gets stored and shows
  // up as "?UNK".
  m->SetNationality(Pack("I1"));
  EXPECT_EQ(m->GetNationalityText(), "?UNK");
}

// A person takes four keys: nationality, region, club, province. For a foreigner whose club region
// is 0 the nationality moves into the region slot, and the nationality and province slots become
// 0, so province 77 is dropped. A foreigner in region 4 keeps the plain order, and an Italian has
// -1 as nationality.
TEST_F(MemberTest, SeparationKeysMoveForeignersOfInternationalClubs) {
  MemberRef foreigner = MakePlayer("F");
  foreigner->SetNationality(Pack("FRA"));
  foreigner->SetClubRegion(0);
  foreigner->SetClubId(55);
  foreigner->SetClubProvince(77);
  MemberRef italian = MakePlayer("I");
  italian->SetClubRegion(0);
  italian->SetClubId(12);
  italian->SetClubProvince(3);
  MemberRef regional = MakePlayer("R");
  regional->SetNationality(Pack("FRA"));
  regional->SetClubRegion(4);
  regional->SetClubId(34);
  regional->SetClubProvince(9);

  SeparationKeys k;
  EXPECT_EQ(foreigner->GetSeparationKeys(k), 1);
  // The last four slots belong to a second person and are filled with -1 for a single member.
  EXPECT_EQ(k, (SeparationKeys{0, Pack("FRA"), 55, 0, -1, -1, -1, -1}));
  EXPECT_EQ(italian->GetSeparationKeys(k), 1);
  EXPECT_EQ(k, (SeparationKeys{-1, 0, 12, 3, -1, -1, -1, -1}));
  EXPECT_EQ(regional->GetSeparationKeys(k), 1);
  EXPECT_EQ(k, (SeparationKeys{Pack("FRA"), 4, 34, 9, -1, -1, -1, -1}));

  LeaderRef pair = MakeLeader();
  pair->AddComponent(foreigner.get(), 0);
  // The fill value 99 would reveal any write: a pair with one component returns 0 and must leave
  // the caller's array as it was.
  k.fill(99);
  EXPECT_EQ(pair->GetSeparationKeys(k), 0);
  EXPECT_EQ(k[0], 99);  // nothing written
  pair->AddComponent(regional.get(), 0);
  EXPECT_EQ(pair->GetSeparationKeys(k), 2);
  EXPECT_EQ(k, (SeparationKeys{0, Pack("FRA"), 55, 0, Pack("FRA"), 4, 34, 9}));

  // The starting value 7 shows that GetIds writes both outputs: an id that does not exist comes
  // back as 0, not as the caller's old value.
  int a = 7;
  int b = 7;
  foreigner->SetUniqueId(1001);
  regional->SetUniqueId(1002);
  EXPECT_EQ(foreigner->GetIds(&a, &b), 1);
  EXPECT_EQ(a, 1001);
  EXPECT_EQ(b, 0);
  EXPECT_EQ(pair->GetIds(&a, &b), 2);
  EXPECT_EQ(a, 1001);
  EXPECT_EQ(b, 1002);
  LeaderRef empty = MakeLeader();
  EXPECT_EQ(empty->GetIds(&a, &b), 0);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 0);
}

// The second argument of AddComponent is how many components count towards the sum. With 900, 700
// and 500, a count of 2 gives 900 + 700 = 1600, while 0, or a count above the team's size such as
// 5, takes all three for 2100.
TEST_F(MemberTest, TeamPointsAreTheSumOfTheBestComponents) {
  MemberRef p900 = MakePlayer("A", "", 900);
  MemberRef p700 = MakePlayer("B", "", 700);
  MemberRef p500 = MakePlayer("C", "", 500);
  struct Case {
    int n;
    int expected;
  };
  for (const Case c : {Case{2, 1600}, Case{0, 2100}, Case{1, 900}, Case{5, 2100}}) {
    LeaderRef team = MakeLeader();
    // Added worst first: the best n are chosen, not the first n.
    EXPECT_EQ(team->AddComponent(p500.get(), c.n), 1);
    EXPECT_EQ(team->AddComponent(p700.get(), c.n), 1);
    EXPECT_EQ(team->AddComponent(p900.get(), c.n), 1);
    EXPECT_EQ(team->GetNationalPoints(), c.expected) << c.n;
    EXPECT_EQ(team->RecalcPoints(c.n), c.expected);
  }

  // The regional kind is stored in the regional field only.
  p900->SetRegionalPoints(90);
  p700->SetRegionalPoints(70);
  LeaderRef team = MakeLeader();
  team->SetNationalPoints(5);
  // With a region active, adding a component sums the regional points, 90 + 70 = 160, and
  // GetPoints reads that field. The national 5 set above has to survive.
  SetActiveRegionIndex(3);
  team->AddComponent(p900.get(), 0);
  team->AddComponent(p700.get(), 0);
  EXPECT_EQ(team->GetRegionalPoints(), 160);
  EXPECT_EQ(team->GetNationalPoints(), 5);
  EXPECT_EQ(team->GetPoints(), 160);
  // Back to the national kind, because the clamped sum checked below is read from the national
  // field.
  SetActiveRegionIndex(0);

  // Stored points may be anything: the sum is held to the int32 range.
  MemberRef big1 = MakePlayer("Big1", "", INT_MAX);
  MemberRef big2 = MakePlayer("Big2", "", INT_MAX);
  LeaderRef bigTeam = MakeLeader();
  bigTeam->AddComponent(big1.get(), 0);
  bigTeam->AddComponent(big2.get(), 0);
  EXPECT_EQ(bigTeam->GetNationalPoints(), INT_MAX);
}

// The try block is there to compare the message as well, which EXPECT_THROW does not do. FAIL
// covers the case where the call returns normally.
TEST_F(MemberTest, NegativeRatingCountIsAnImplementationError) {
  LeaderRef team = MakeLeader();
  MemberRef p = MakePlayer("A", "", 900);
  try {
    team->RecalcPoints(-1);
    FAIL() << "no exception";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Implementation error");
  }
  // AddComponent refuses before changing anything.
  EXPECT_THROW(team->AddComponent(p.get(), -1), std::exception);
  // The component list, the player's reference count and the size kept in the bib field all have
  // to be as before, so the count is checked ahead of the first change.
  EXPECT_EQ(team->GetComponentCount(), 0);
  EXPECT_EQ(p->GetRefCount(), 1);
  EXPECT_EQ(team->GetOwnBibNumber(), 0);
}

TEST_F(MemberTest, BibFieldOfATeamHoldsItsSize) {
  LeaderRef team = MakeLeader();
  MemberRef a = MakePlayer("A");
  MemberRef b = MakePlayer("B");
  MemberRef c = MakePlayer("C");
  a->SetBibNumber(7);
  b->SetBibNumber(8);
  c->SetBibNumber(9);
  team->AddComponent(a.get(), 0);
  team->AddComponent(b.get(), 0);
  team->AddComponent(c.get(), 0);
  // The team's own bib field reads 3, its number of components. GetBibNumber instead answers with
  // the first component's bib, 7, and the text joins all three.
  EXPECT_EQ(team->GetOwnBibNumber(), 3);
  EXPECT_EQ(team->GetBibNumber(), 7);
  EXPECT_EQ(team->GetBibText(), "7-8-9");
  EXPECT_EQ(a->GetBibText(), "7");

  // FindSameBib: another member with the same bib.
  MemberRef other = MakePlayer("O");
  other->SetBibNumber(8);
  // The result is the match on the receiver's side, not the argument. A member is not a match for
  // itself, a team searches its components, and null finds nothing.
  EXPECT_EQ(b->FindSameBib(other.get()), b.get());
  EXPECT_EQ(b->FindSameBib(b.get()), nullptr);
  EXPECT_EQ(a->FindSameBib(other.get()), nullptr);
  EXPECT_EQ(team->FindSameBib(other.get()), b.get());
  EXPECT_EQ(team->FindSameBib(nullptr), nullptr);
}

TEST_F(MemberTest, SexCodeAndCategoryOfPairs) {
  MemberRef man = MakePlayer("M", "", 0, 1);
  MemberRef woman = MakePlayer("W", "", 0, 2);
  MemberRef woman2 = MakePlayer("W2", "", 0, 2);
  LeaderRef mixed = MakeLeader();
  mixed->AddComponent(man.get(), 0);
  mixed->AddComponent(woman.get(), 0);
  // Man is 1 and woman is 2; a pair with both gives 3, and two women stay at 2.
  EXPECT_EQ(mixed->GetSexCode(), 3);
  LeaderRef women = MakeLeader();
  women->AddComponent(woman.get(), 0);
  women->AddComponent(woman2.get(), 0);
  EXPECT_EQ(women->GetSexCode(), 2);
  LeaderRef empty = MakeLeader();
  empty->SetSexCode(2);
  EXPECT_EQ(empty->GetSexCode(), 2);  // its own field without components

  man->SetNationalCategory(1);    // "assoluti"
  woman->SetNationalCategory(5);  // "non class."
  // The pair derives its category from its components, here 5 out of 1 and 5, so setting one on
  // the pair itself is refused.
  EXPECT_EQ(mixed->GetCategory(), 5);
  EXPECT_EQ(mixed->GetCategoryName(false), "non class.");
  EXPECT_FALSE(mixed->SetCategory(1));
  EXPECT_TRUE(man->SetCategory(2));
  EXPECT_EQ(man->GetNationalCategory(), 2);
  // From here SetCategory and GetCategory work on the regional field, so the national 2 set just
  // before stays in place.
  SetActiveRegionIndex(1);
  EXPECT_TRUE(man->SetCategory(4));
  EXPECT_EQ(man->GetRegionalCategory(), 4);
  EXPECT_EQ(man->GetNationalCategory(), 2);
  EXPECT_EQ(man->GetCategory(), 4);
}

TEST_F(MemberTest, CategoryFromPointsOfTheActiveKind) {
  MemberRef m = MakePlayer("M", "", 3599, 1);
  m->SetRegionalPoints(13000);
  m->UpdateCategoryFromPoints();
  EXPECT_EQ(m->GetNationalCategory(), 7);
  // The active region decides which points are read, 13000 instead of 3599, but the result still
  // goes to the national category. The regional one stays 0.
  SetActiveRegionIndex(2);
  m->UpdateCategoryFromPoints();
  EXPECT_EQ(m->GetNationalCategory(), 1);
  EXPECT_EQ(m->GetRegionalCategory(), 0);
}

TEST_F(MemberTest, GeneratedIds) {
  for (int i = 0; i < 200; ++i) {
    const int32_t id = NewMemberId();
    // The mask removes the low 24 bits, the part that varies. What remains must be exactly the
    // marker bit, so no other high bit may be set.
    EXPECT_EQ(id & ~0xFFFFFF, kGeneratedMemberIdBit);
    const int32_t teamId = NewTeamId();
    EXPECT_EQ(teamId & ~0xFFFFFF, kGeneratedTeamIdBit);
  }
  MemberRef m = MakePlayer("M");
  m->SetUniqueId(NewMemberId());
  EXPECT_TRUE(m->HasGeneratedId());
  // HasGeneratedId recognises the member marker only: a generated team id does not count, nor does
  // a plain number such as 123456.
  m->SetUniqueId(NewTeamId());
  EXPECT_FALSE(m->HasGeneratedId());
  m->SetUniqueId(123456);
  EXPECT_FALSE(m->HasGeneratedId());
}

// Raw pointers are used so that the test decides when each reference goes. After the setup a and b
// have three references (creator, pair, team), c has two (creator, team), and the pair and the
// team have one each.
TEST_F(MemberTest, SharedComponentsSurviveAnyReleaseOrder) {
  const int start = LivePersonCount();
  // Three orders of releasing: players first, pairs first, interleaved.
  for (int order = 0; order < 3; ++order) {
    CMember* a = new CMember(1);
    CMember* b = new CMember(1);
    CMember* c = new CMember(1);
    CLeader* pair = new CLeader();
    CLeader* team = new CLeader();
    EXPECT_EQ(pair->AddComponent(a, 0), 1);
    EXPECT_EQ(pair->AddComponent(b, 0), 1);
    EXPECT_EQ(team->AddComponent(a, 0), 1);
    EXPECT_EQ(team->AddComponent(b, 0), 1);
    EXPECT_EQ(team->AddComponent(c, 0), 1);
    EXPECT_EQ(a->GetRefCount(), 3);
    EXPECT_EQ(c->GetRefCount(), 2);
    EXPECT_EQ(LivePersonCount(), start + 5);
    switch (order) {
      case 0:
        // Release returns the count left: the creator's reference is gone, and those of the pair
        // and the team remain.
        EXPECT_EQ(a->Release(), 2);
        ReleaseMember(b);
        ReleaseMember(c);
        ReleaseMember(pair);
        EXPECT_EQ(LivePersonCount(), start + 4);  // b stays in the team
        ReleaseMember(team);
        break;
      case 1:
        ReleaseMember(team);
        // The team's end drops its references, leaving c with the creator's alone; once the pair
        // goes too, just the three players are alive.
        EXPECT_EQ(c->GetRefCount(), 1);
        ReleaseMember(pair);
        EXPECT_EQ(LivePersonCount(), start + 3);
        ReleaseMember(a);
        ReleaseMember(b);
        ReleaseMember(c);
        break;
      default:
        ReleaseMember(pair);
        ReleaseMember(a);
        // a already lost its creator's and the pair's references, so the team's end destroys it,
        // while b and c live on through their creator's references.
        ReleaseMember(team);
        ReleaseMember(c);
        // AddRef returns the member itself, so the call can be chained. The pair of calls leaves b
        // with its one remaining reference, which the last release drops.
        EXPECT_EQ(b->AddRef(), b);
        EXPECT_EQ(b->Release(), 1);
        ReleaseMember(b);
        break;
    }
    EXPECT_EQ(LivePersonCount(), start) << "order " << order;
  }
  // Null is accepted and ignored.
  ReleaseMember(nullptr);
}

TEST_F(MemberTest, AddAndRemoveComponents) {
  MemberRef a = MakePlayer("A", "", 100);
  MemberRef b = MakePlayer("B", "", 200);
  LeaderRef pair = MakeLeader();
  EXPECT_EQ(pair->AddComponent(a.get(), 0), 1);
  EXPECT_EQ(pair->AddComponent(a.get(), 0), 0);  // duplicate
  EXPECT_EQ(pair->AddComponent(nullptr, 0), 0);
  EXPECT_EQ(pair->AddComponent(pair.get(), 0), 0);  // itself
  EXPECT_TRUE(pair->CanAddComponent(b.get()));
  EXPECT_EQ(pair->AddComponent(b.get(), 0), 1);
  // b was addable a moment ago and is refused now because it is already in the pair, not because
  // the pair is full: the default maximum is 12.
  EXPECT_FALSE(pair->CanAddComponent(b.get()));
  EXPECT_TRUE(pair->HasComponent(b.get()));
  EXPECT_EQ(pair->IndexOfComponent(b.get()), 1);
  EXPECT_EQ(pair->GetComponent(1), b.get());
  EXPECT_EQ(pair->GetComponent(2), nullptr);
  EXPECT_EQ(pair->GetComponent(-1), nullptr);
  EXPECT_EQ(pair->ComponentAt(-1), nullptr);
  EXPECT_EQ(pair->ComponentCount(), 2);
  EXPECT_EQ(pair->GetPersonCount(), 2);
  EXPECT_TRUE(pair->Contains(a.get()));
  // Contains asks about the persons in a group, so a pair does not contain itself, while a single
  // player does.
  EXPECT_FALSE(pair->Contains(pair.get()));
  EXPECT_TRUE(a->Contains(a.get()));
  EXPECT_FALSE(a->Contains(b.get()));

  // A pair inside a team cannot take the team in return.
  LeaderRef team = MakeLeader();
  EXPECT_EQ(team->AddComponent(pair.get(), 0), 1);
  // Taking the team back would close a circle of references, and neither count could then reach
  // zero.
  EXPECT_EQ(pair->AddComponent(team.get(), 0), 0);
  EXPECT_TRUE(team->RemoveComponent(pair.get(), true));
  EXPECT_EQ(pair->GetRefCount(), 1);

  EXPECT_EQ(a->GetRefCount(), 2);
  // With false the pair gives up its reference without releasing it. The count stays at 2, and the
  // Release below is what keeps the player from leaking.
  EXPECT_TRUE(pair->RemoveComponent(a.get(), false));
  EXPECT_EQ(a->GetRefCount(), 2);  // not released: the caller now holds that reference
  a->Release();
  EXPECT_EQ(pair->GetComponent(0), b.get());  // later components move up
  EXPECT_FALSE(pair->RemoveComponent(a.get(), true));
  EXPECT_EQ(pair->GetNationalPoints(), 300);  // not recomputed
  // The size in the bib field is left alone by removal as well: it still reads 2 with one
  // component remaining.
  EXPECT_EQ(pair->GetOwnBibNumber(), 2);
  EXPECT_TRUE(pair->RemoveComponent(b.get(), true));
  EXPECT_EQ(b->GetRefCount(), 1);
}

// Covers three layouts: a single member shows its plain id or a six-digit code, a pair lists both
// clubs unless the short form is asked for, and a larger team shows the first component's club
// with "++" when the others differ.
TEST_F(MemberTest, ClubTexts) {
  FakeClubs clubs;
  MemberRef a = MakePlayer("A");
  a->SetClubId(12);
  a->SetCardNumber(501);
  a->SetClubNameText("Alfa TT");
  MemberRef b = MakePlayer("B");
  b->SetClubId(34);
  b->SetCardNumber(502);
  MemberRef c = MakePlayer("C");
  c->SetClubId(12);

  EXPECT_EQ(a->GetClubIdText(false), "12");
  EXPECT_EQ(a->GetClubCodeText(), "000012");
  EXPECT_EQ(a->GetIdOrNoteText(true), "[501,12]");
  EXPECT_EQ(a->GetIdOrNoteText(false), "Alfa TT");
  EXPECT_EQ(a->GetClubLocationText(&clubs, false), "Milano");
  EXPECT_EQ(a->GetClubLocationText(&clubs, true), "MI");
  // Without a club lookup there is no place to name, so a fixed text is returned.
  EXPECT_EQ(a->GetClubLocationText(nullptr, false), "<n.d.>");

  LeaderRef pair = MakeLeader();
  pair->AddComponent(a.get(), 0);
  pair->AddComponent(b.get(), 0);
  EXPECT_EQ(pair->GetClubIdText(false), "000012, 000034");
  EXPECT_EQ(pair->GetClubIdText(true), "000012++");
  EXPECT_EQ(pair->GetClubCodeText(), "000012-000034");
  EXPECT_EQ(pair->GetIdOrNoteText(false), "[501,12]; [502,34]");
  EXPECT_EQ(pair->GetClubLocationText(&clubs, false), "MI; RM");

  LeaderRef team = MakeLeader();
  team->SetClubId(34);
  team->AddComponent(a.get(), 0);
  team->AddComponent(c.get(), 0);
  EXPECT_EQ(team->GetClubIdText(true), "000012");  // same club throughout
  team->AddComponent(b.get(), 0);
  // With three components the shortened form is used even though the full one was asked for.
  EXPECT_EQ(team->GetClubIdText(false), "000012++");
  EXPECT_EQ(team->GetClubCodeText(), "000012++");
  EXPECT_EQ(team->GetClubLocationText(&clubs, false), "RM");  // the team's own club
  a->SetClubId(0);
  // The first component decides: with its club at 0 the code is all zeros and has no "++",
  // although the other two have clubs 12 and 34.
  EXPECT_EQ(team->GetClubCodeText(), "000000");
}

// The result is 2 when the pair took over a club and 1 when nothing changed. A null argument fills
// in a missing club from the components; passing a member replaces the club even when one is set.
TEST_F(MemberTest, RefreshClub) {
  MemberRef a = MakePlayer("A");
  a->SetClubId(12);
  a->SetClubRegion(4);
  a->SetClubProvince(40);
  LeaderRef pair = MakeLeader();
  EXPECT_EQ(pair->RefreshClub(nullptr), 1);  // no components
  EXPECT_EQ(pair->GetClubId(), -1);
  pair->AddComponent(a.get(), 0);
  EXPECT_EQ(pair->RefreshClub(nullptr), 2);
  EXPECT_EQ(pair->GetClubId(), 12);
  EXPECT_EQ(pair->GetClubRegion(), 4);
  EXPECT_EQ(pair->GetClubProvince(), 40);
  a->SetClubId(34);
  EXPECT_EQ(pair->RefreshClub(nullptr), 1);  // it has a club already
  EXPECT_EQ(pair->GetClubId(), 12);
  EXPECT_EQ(pair->RefreshClub(a.get()), 2);
  EXPECT_EQ(pair->GetClubId(), 34);
}

TEST_F(MemberTest, SectorsAndSectorChoice) {
  const int reference = DateToDay(9, 15, 2024);
  MemberRef young = MakePlayer("Y");
  young->SetBirthDate(DateToDay(3, 10, 2014));
  MemberRef senior = MakePlayer("S");
  senior->SetBirthDate(DateToDay(5, 5, 2002));
  // The sector follows from the birth date and the reference day: born in March 2014, the player
  // is 10 in September 2024.
  EXPECT_EQ(young->GetSector(reference), 110);
  EXPECT_EQ(senior->GetSector(reference), 6);
  EXPECT_EQ(young->GetAge(reference), 10);
  ASSERT_NE(young->FindSectorEntry(reference), nullptr);
  EXPECT_EQ(young->FindSectorEntry(reference)->id, 110);
  EXPECT_EQ(young->GetCategorySectorText(reference, true), "giovn. / ?");
  EXPECT_EQ(senior->GetCategorySectorText(reference, false), "seniores / ignota");

  LeaderRef pair = MakeLeader();
  EXPECT_EQ(pair->GetSector(reference), 0);
  pair->AddComponent(young.get(), 0);
  pair->AddComponent(senior.get(), 0);
  EXPECT_EQ(pair->GetSector(reference), 110);  // the highest id
  EXPECT_EQ(pair->GetCategorySectorText(reference, false), "giovn. / ?; senrs / ?");

  EXPECT_EQ(young->SectorChoiceState(1003), 0);  // no explicit choice
  EXPECT_FALSE(young->SetSectorChoice(7));
  EXPECT_FALSE(young->SetSectorChoice(-1));
  EXPECT_TRUE(young->SetSectorChoice(3));
  EXPECT_EQ(young->GetSectorChoice(), 3);
  // An explicit choice overrides the birth date: choice 3 gives sector 1003, for which there is no
  // entry to find.
  EXPECT_EQ(young->GetSector(reference), 1003);
  EXPECT_EQ(young->FindSectorEntry(reference), nullptr);
  // 1 means the asked code is the member's choice and 2 that another was chosen. 0 means no
  // explicit choice, and also answers the neutral code 1000.
  EXPECT_EQ(young->SectorChoiceState(1003), 1);
  EXPECT_EQ(young->SectorChoiceState(1004), 2);
  EXPECT_EQ(young->SectorChoiceState(1000), 0);
  // The pair looks at birth dates, not at explicit choices.
  EXPECT_EQ(pair->GetSector(reference), 110);
  EXPECT_TRUE(young->SetSectorChoice(0));
  EXPECT_EQ(young->GetSectorChoiceCode(), 1000);
}

TEST_F(MemberTest, SameDataAndSameFull) {
  auto make = [] {
    MemberRef m = MakePlayer("Rossi", "Mario", 900);
    m->SetCardNumber(11);
    m->SetUniqueId(22);
    m->SetClubId(12);
    // The tie-break key is drawn at random for each new member and takes part in both comparisons,
    // so it must be fixed for two members to compare equal.
    m->SetTieBreakKey(0xABCDEF);
    return m;
  };
  MemberRef a = make();
  MemberRef b = make();
  EXPECT_TRUE(a->IsSameData(*b));
  EXPECT_TRUE(a->IsSameFull(*b));
  b->SetBirthDate(1);
  EXPECT_TRUE(a->IsSameData(*b));
  EXPECT_FALSE(a->IsSameFull(*b));
  // Each field is put back before the next is changed, so that a single difference is tested at a
  // time. Birth date and club province matter to IsSameFull alone.
  b->SetBirthDate(a->GetBirthDate());
  b->SetClubProvince(5);
  EXPECT_TRUE(a->IsSameData(*b));
  EXPECT_FALSE(a->IsSameFull(*b));
  b->SetClubProvince(a->GetClubProvince());
  b->SetTieBreakKey(1);
  EXPECT_FALSE(a->IsSameData(*b));

  MemberRef c = make();
  MemberRef d = make();
  LeaderRef p1 = MakeLeader();
  LeaderRef p2 = MakeLeader();
  p1->AddComponent(a.get(), 0);
  p1->AddComponent(c.get(), 0);
  // The pairs hold different objects with equal data, which shows that components are compared by
  // value and not by pointer.
  p2->AddComponent(c.get(), 0);
  p2->AddComponent(d.get(), 0);
  EXPECT_TRUE(p1->IsSameData(*p2));
  EXPECT_TRUE(p1->IsSameFull(*p2));
  p2->SetMaxSize(2);
  EXPECT_TRUE(p1->IsSameData(*p2));
  EXPECT_FALSE(p1->IsSameFull(*p2));
  EXPECT_FALSE(p1->IsSameData(*a));
}

TEST_F(MemberTest, PlaceholdersAndFlags) {
  MemberRef m = MakePlayer("<QE-1>");
  m->SetSerialIndex(5);
  // A refused kind must leave the member untouched, so the serial index stays 5. An accepted one
  // resets it to -1.
  EXPECT_FALSE(m->SetPlaceholderKind(-1, 4));
  EXPECT_EQ(m->GetSerialIndex(), 5);
  EXPECT_TRUE(m->SetPlaceholderKind(3, 4));
  EXPECT_TRUE(m->IsPlaceholder());
  EXPECT_EQ(m->GetPlaceholderKind(), 3);
  EXPECT_EQ(m->GetPlaceholderValue(), 4);
  EXPECT_EQ(m->GetSerialIndex(), -1);

  m->SetMarkFlag(7);
  // Any nonzero mark is stored as 1.
  EXPECT_EQ(m->GetMarkFlag(), 1);
  m->SetMarkFlag(0);
  EXPECT_EQ(m->GetMarkFlag(), 0);
  m->SetRankPosition(17);
  EXPECT_EQ(m->GetRankPositionText(), "17");

  // CountIfChanged compares the live and the stored reference count.
  int counter = 0;
  m->SetStoredRefCount(1);
  EXPECT_EQ(m->CountIfChanged(counter), 1);
  EXPECT_EQ(counter, 0);
  LeaderRef pair = MakeLeader();
  pair->SetStoredRefCount(1);
  pair->AddComponent(m.get(), 0);  // m now has 2 references, 1 stored
  // The pair's own counts agree at 1, so the one counted is its component m, with two live
  // references against one stored.
  EXPECT_EQ(pair->CountIfChanged(counter), 1);
  EXPECT_EQ(counter, 1);

  EXPECT_EQ(OppositeSide(0), 1);
  EXPECT_EQ(OppositeSide(1), 0);
  // Sides are 0 and 1; anything else has no opposite and gives -1.
  EXPECT_EQ(OppositeSide(2), -1);
  EXPECT_EQ(OppositeSide(-1), -1);
}

}  // namespace
}  // namespace qorn
