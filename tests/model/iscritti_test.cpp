/*
 * Pins down the behaviour of CIscritti, a list of entries that pair a reference-counted member
 * with a fee, flags, a text, a kind and a placeholder number. The tests enter members through
 * small helpers, change an entry by copying its record out, editing it and setting it back, and
 * then compare positions, records and reference counts. The bib counter lives outside the lists,
 * so the fixture resets it around each test. The record tests add a pool that translates between
 * members and indices; they check WriteChunk and ReadChunk against bytes laid out by hand, then
 * feed the reader truncated, malformed and randomly damaged input.
 */
#include "model/iscritti.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/member.h"
#include "model/member_ref.h"
#include "model/member_test_util.h"
#include "model/memory_stream.h"
#include "model/my_file.h"
#include "support/log_capture.h"

namespace qorn {
namespace {

using test::LeaderRef;
using test::MakeLeader;
using test::MakePlayer;
using test::MemberRef;
using test::MemoryStream;

// Must not be below kEntryKindVersion or kEntryFlagsVersion: RecordBytes would then leave out
// fields that WriteChunk emits, and the byte comparisons would fail.
constexpr int32_t kCurrentVersion = 0x40034;

// Tests below switch automatic numbering off or move the bib counter without restoring them, so
// the state is reset before and after each test; otherwise expected numbers such as bib 1 would
// depend on the order of the tests.
class IscrittiTest : public test::MemberTest {
 protected:
  void SetUp() override {
    test::MemberTest::SetUp();
    ResetEntryProcessValues();
  }
  void TearDown() override {
    ResetEntryProcessValues();
    test::MemberTest::TearDown();
  }

  // Enters a new player whose only reference goes to the list.
  static CMember* Enter(CIscritti& list, const std::string& surname, int32_t fee = 0) {
    // release() gives up the creator's reference and Adopt takes it over without adding one, so
    // the returned pointer is good only while the list keeps the member.
    CMember* m = MakePlayer(surname).release();
    EXPECT_EQ(list.Add(CMemberRef::Adopt(m), fee), 1);
    return m;
  }
  static CMember* EnterPlaceholder(CIscritti& list) {
    CMemberRef m = CIscritti::NewPlaceholderMember();
    // Read before the move: afterwards the handle can no longer be relied on for the pointer.
    CMember* entered = m.Get();
    EXPECT_EQ(list.Add(std::move(m), 0), 1);
    return entered;
  }
  // Every entered member maps to its own 1-based position.
  static void ExpectConsistent(const CIscritti& list) {
    // GetMember counts from 0 and IndexOf from 1, hence the + 1. Looking the record up by member
    // as well catches a lookup that still points at an old position after a removal or a reorder.
    for (int i = 0; i < list.Count(); ++i) {
      CMember* m = list.GetMember(i);
      // A failed ASSERT leaves only this helper; the calling test goes on.
      ASSERT_NE(m, nullptr);
      EXPECT_EQ(list.IndexOf(m), i + 1);
      CIscrizione e;
      ASSERT_TRUE(list.GetEntryOf(m, &e));
      EXPECT_EQ(e.member, m);
    }
  }
};

// The member pool of a save or a load: index i is members[i]; the pool holds one reference each.
class FakePool : public CMemberIndex {
 public:
  ~FakePool() override { Clear(); }
  void Clear() { members_.Clear(); }
  // Takes a reference of its own.
  int32_t Hold(CMember* m) {
    // The member goes to the end, so its index is the new size minus one: the first call gives 0,
    // the fifth 4. A member held twice gets two slots, and the search in GetMemberIndex then finds
    // the lower one.
    members_.Add(CMemberRef(m));
    return static_cast<int32_t>(members_.Size()) - 1;
  }
  // Compares addresses, and answers -1 for a member the pool does not hold;
  // WriteFailuresAreReported relies on that answer.
  int32_t GetMemberIndex(const CMember* member) const override {
    for (size_t i = 0; i < members_.Size(); ++i) {
      if (members_.At(i) == member) return static_cast<int32_t>(i);
    }
    return -1;
  }
  CMember* GetMemberByIndex(int32_t index) const override {
    // Must answer null rather than pass the index on, since the malformed records ask for indices
    // such as -1 and 4 from a pool of four.
    if (index < 0 || index >= static_cast<int32_t>(members_.Size())) return nullptr;
    return members_.At(static_cast<size_t>(index));
  }
  // Passes the index on unchecked, so callers keep it between 0 and Size() - 1.
  CMember* At(int i) const { return members_.At(static_cast<size_t>(i)); }
  int Size() const { return static_cast<int>(members_.Size()); }

 private:
  CMemberRefList members_;
};

// ---------------------------------------------------------------------------------------------
// Entering

TEST_F(IscrittiTest, AddTakesTheCallersReferenceAndNumbersInOrder) {
  MemberRef a = MakePlayer("Rossi");
  MemberRef b = MakePlayer("Bianchi");
  {
    CIscritti list;
    // The temporary adds a reference that goes to the list. Together with the one the test holds
    // this makes the count of 2 expected below.
    EXPECT_EQ(list.Add(CMemberRef(a.get()), 500), 1);
    EXPECT_EQ(list.Add(CMemberRef(b.get()), 0), 1);
    EXPECT_EQ(a->GetRefCount(), 2);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.IndexOf(a.get()), 1);
    EXPECT_EQ(list.IndexOf(b.get()), 2);
    // The member itself remembers its 1-based entry number, here the second.
    EXPECT_EQ(b->GetLastEntryNumber(), 2);

    // The same member twice and null are refused, and nothing is taken.
    EXPECT_EQ(list.Add(CMemberRef(a.get()), 700), 0);
    EXPECT_EQ(list.Add(CMemberRef(), 0), 0);
    EXPECT_EQ(list.Count(), 2);
    // The temporary reference made for the refused second entry has been given back: what remains
    // is the test's and the list's.
    EXPECT_EQ(a->GetRefCount(), 2);

    CIscrizione e;
    ASSERT_TRUE(list.GetEntry(0, &e));
    EXPECT_EQ(e.member, a.get());
    EXPECT_EQ(e.fee, 500);
    EXPECT_EQ(e.flags, 0);
    EXPECT_EQ(e.text, "");
    EXPECT_EQ(e.kind, kEntryOrdinary);
    EXPECT_EQ(e.placeholderNumber, 0);
    // Positions count from 0, so 2 is one past the last of two entries. Past either end the
    // lookups answer false or null.
    EXPECT_FALSE(list.GetEntry(2, &e));
    EXPECT_FALSE(list.GetEntry(-1, &e));
    EXPECT_EQ(list.GetMember(2), nullptr);
    EXPECT_EQ(list.GetEntryPtr(-1), nullptr);
    // IndexOf answers -1 for a member that is not found, whereas IndexOfPerson answers 0; the two
    // results must not be tested alike.
    EXPECT_EQ(list.IndexOf(nullptr), -1);
    EXPECT_EQ(list.GetMembers(), (std::vector<CMember*>{a.get(), b.get()}));
  }
  // The list released its references.
  EXPECT_EQ(a->GetRefCount(), 1);
  EXPECT_EQ(b->GetRefCount(), 1);
}

// The count of a runs 1 when made, 3 with both lists, 2 once the second list goes out of scope,
// and 1 after the first is cleared.
TEST_F(IscrittiTest, MemberInTwoListsKeepsOneReferencePerList) {
  MemberRef a = MakePlayer("Rossi");
  CIscritti first;
  {
    CIscritti second;
    ASSERT_EQ(first.Add(CMemberRef(a.get()), 0), 1);
    ASSERT_EQ(second.Add(CMemberRef(a.get()), 0), 1);
    EXPECT_EQ(a->GetRefCount(), 3);
  }
  EXPECT_EQ(a->GetRefCount(), 2);
  first.Clear();
  EXPECT_EQ(a->GetRefCount(), 1);
  EXPECT_EQ(first.Count(), 0);
  EXPECT_EQ(first.IndexOf(a.get()), -1);
}

TEST_F(IscrittiTest, TheHundredThousandthEntryIsTheLast) {
  // With numbering off the loop leaves its members without bib numbers and the counter where it
  // was.
  SetAutoBibNumbers(false);
  CIscritti list;
  // ASSERT stops at the first refusal, so a limit that is too low gives one failure instead of one
  // per remaining entry.
  for (int i = 0; i < kMaxEntries; ++i)
    ASSERT_EQ(list.Add(CMemberRef::Adopt(new CMember(1)), 0), 1) << i;
  MemberRef extra = MakePlayer("Extra");
  EXPECT_EQ(list.Add(CMemberRef(extra.get()), 0), 0);
  EXPECT_EQ(list.Count(), kMaxEntries);
  EXPECT_EQ(list.IndexOf(list.GetMember(kMaxEntries - 1)), kMaxEntries);
  // The refused call has released the reference it was offered.
  EXPECT_EQ(extra->GetRefCount(), 1);
}

// The counter moves only when a number is handed out. Rossi gets 41 and it becomes 42, then it
// stays at 42 for a member with a number of its own, for a pair, and for Neri once numbering is
// off.
TEST_F(IscrittiTest, AutomaticBibNumbersGoToSinglesWithoutOne) {
  CIscritti list;
  SetNextBibNumber(41);
  CMember* first = Enter(list, "Rossi");
  EXPECT_EQ(first->GetBibNumber(), 41);
  EXPECT_EQ(NextBibNumber(), 42);

  MemberRef numbered = MakePlayer("Verdi");
  numbered->SetBibNumber(7);
  ASSERT_EQ(list.Add(CMemberRef(numbered.get()), 0), 1);
  EXPECT_EQ(numbered->GetBibNumber(), 7);
  EXPECT_EQ(NextBibNumber(), 42);

  // A pair never receives one.
  LeaderRef pair = MakeLeader();
  ASSERT_EQ(list.Add(CMemberRef(pair.get()), 0), 1);
  EXPECT_EQ(pair->GetOwnBibNumber(), 0);
  EXPECT_EQ(NextBibNumber(), 42);

  SetAutoBibNumbers(false);
  CMember* unnumbered = Enter(list, "Neri");
  EXPECT_EQ(unnumbered->GetBibNumber(), 0);
  EXPECT_EQ(NextBibNumber(), 42);

  // Asking for a number directly works even though automatic numbering is still off here.
  EXPECT_EQ(CIscritti::TakeNextBibNumber(), 42);
  EXPECT_EQ(NextBibNumber(), 43);
  // The counter stops at INT_MAX instead of overflowing: the last number is handed out and the
  // counter stays on it.
  SetNextBibNumber(INT_MAX);
  EXPECT_EQ(CIscritti::TakeNextBibNumber(), INT_MAX);
  EXPECT_EQ(NextBibNumber(), INT_MAX);
}

TEST_F(IscrittiTest, PlaceholdersTakeTheLowestFreeNumber) {
  // p1, p2 and p3 get the numbers 1, 2 and 3 although Rossi stands between them: the number counts
  // placeholders, not positions.
  CIscritti list;
  CMember* p1 = EnterPlaceholder(list);
  Enter(list, "Rossi");
  CMember* p2 = EnterPlaceholder(list);
  CMember* p3 = EnterPlaceholder(list);
  EXPECT_EQ(p1->GetRefCount(), 1);
  EXPECT_TRUE(p1->IsPlaceholder());
  EXPECT_EQ(p1->GetPlaceholderKind(), 3);
  EXPECT_EQ(p1->GetBibNumber(), 1);  // placeholders are singles
  // IndexOf counts from 1 and GetEntryPtr from 0, hence the - 1. p3 is the fourth entry, so this
  // reads position 3.
  const CIscrizione* e = list.GetEntryPtr(list.IndexOf(p3) - 1);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->kind, kEntryPlaceholder);
  EXPECT_EQ(e->placeholderNumber, 3);
  EXPECT_EQ(list.GetEntryPtr(list.IndexOf(p2) - 1)->placeholderNumber, 2);

  // An ordinary entry keeps no number: number 1 is free again once its entry is of kind 0.
  CIscrizione rec;
  ASSERT_TRUE(list.GetEntryOf(p1, &rec));
  // rec still carries number 1 when it is set back; the kind decides whether that number counts as
  // taken.
  rec.kind = kEntryOrdinary;
  ASSERT_TRUE(list.SetEntryOf(p1, rec));
  CMember* p4 = EnterPlaceholder(list);
  EXPECT_EQ(list.GetEntryPtr(list.IndexOf(p4) - 1)->placeholderNumber, 1);

  // Entries of the replaced kind still hold their numbers.
  ASSERT_TRUE(list.GetEntryOf(p2, &rec));
  rec.kind = kEntryReplacedPlaceholder;
  ASSERT_TRUE(list.SetEntryOf(p2, rec));
  // Taken at this point are 3 by p3, 1 by p4 and 2 by the replaced entry, so the lowest free
  // number is 4.
  CMember* p5 = EnterPlaceholder(list);
  EXPECT_EQ(list.GetEntryPtr(list.IndexOf(p5) - 1)->placeholderNumber, 4);

  std::vector<std::pair<int, CMember*>> found;
  // The positions are p1 0, Rossi 1, p2 2, p3 3, p4 4 and p5 5. p1 and p2 have lost the
  // placeholder kind and drop out.
  EXPECT_EQ(list.ListByKind(found, kEntryPlaceholder), 3);
  EXPECT_EQ(found, (std::vector<std::pair<int, CMember*>>{{3, p3}, {4, p4}, {5, p5}}));
}

// The surname is made from the stored number, padded to two digits: 7 gives 07, while 123 is
// written in full.
TEST_F(IscrittiTest, NamesOfQualifierPlaceholders) {
  CIscritti list;
  CMember* p = EnterPlaceholder(list);
  CMember* q = EnterPlaceholder(list);
  Enter(list, "Rossi");
  CIscrizione rec;
  ASSERT_TRUE(list.GetEntryOf(p, &rec));
  rec.placeholderNumber = 7;
  ASSERT_TRUE(list.SetEntryOf(p, rec));
  // This copies the record, so the edit reaches the list only through SetEntry.
  rec = *list.GetEntryPtr(1);
  rec.placeholderNumber = 123;
  ASSERT_TRUE(list.SetEntry(1, rec));

  // Rossi has an ordinary entry, so he is neither renamed nor counted.
  EXPECT_EQ(list.RenameQualifierPlaceholders(), 2);
  EXPECT_EQ(p->GetSurname(), "@qualificato07");
  EXPECT_EQ(p->GetFirstName(), "");
  EXPECT_EQ(q->GetSurname(), "@qualificato123");
  EXPECT_EQ(list.GetMember(2)->GetSurname(), "Rossi");
}

// ---------------------------------------------------------------------------------------------
// Entry records, fees and queries

TEST_F(IscrittiTest, SetEntryRefusesAnotherMemberAndBadCodes) {
  CIscritti list;
  CMember* a = Enter(list, "Rossi");
  CMember* b = Enter(list, "Bianchi");
  CIscrizione rec;
  ASSERT_TRUE(list.GetEntryOf(a, &rec));
  rec.fee = 1234;
  rec.flags = 2;
  rec.text = "note";
  EXPECT_TRUE(list.SetEntry(0, rec));
  EXPECT_FALSE(list.SetEntry(1, rec));  // the record is a's
  EXPECT_FALSE(list.SetEntry(2, rec));
  EXPECT_FALSE(list.SetEntryOf(nullptr, rec));

  CIscrizione bad = rec;
  // The kinds run from 0 to 2, so 3 is the first value past them.
  bad.kind = 3;
  EXPECT_FALSE(list.SetEntry(0, bad));
  bad = rec;
  // bad was copied from the accepted record again, so the number alone can be the cause of the
  // refusal.
  bad.placeholderNumber = kMaxPlaceholderNumber + 1;
  EXPECT_FALSE(list.SetEntry(0, bad));
  bad.placeholderNumber = -1;
  EXPECT_FALSE(list.SetEntry(0, bad));

  // Reads both entries back: the refused records must leave a with the accepted values and b with
  // its defaults.
  ASSERT_TRUE(list.GetEntryOf(a, &rec));
  EXPECT_EQ(rec.fee, 1234);
  EXPECT_EQ(rec.flags, 2);
  EXPECT_EQ(rec.text, "note");
  ASSERT_TRUE(list.GetEntryOf(b, &rec));
  EXPECT_EQ(rec.fee, 0);
  EXPECT_EQ(rec.flags, 0);
  MemberRef stranger = MakePlayer("Verdi");
  EXPECT_FALSE(list.GetEntryOf(stranger.get(), &rec));
  EXPECT_FALSE(list.GetEntryOf(a, nullptr));
}

TEST_F(IscrittiTest, AmountsRoundToTheNearestCent) {
  // A double cannot hold 4.35 or 0.29 exactly: times 100 they come out just below 435 and 29, and
  // cutting off the fraction would lose a cent. 1.005 is stored slightly below its written value,
  // so 100 is its nearest cent, not 101.
  struct Case {
    double amount;
    bool ok;
    int32_t cents;
  };
  // The limits are those of int32_t: INT32_MAX is 2147483647 cents, or 21474836.47. One cent
  // beyond either end is refused, as are NaN and infinity.
  const Case cases[] = {
      {12.5, true, 1250},
      {4.35, true, 435},
      {0.29, true, 29},
      {0.0, true, 0},
      {999.99, true, 99999},
      {1.005, true, 100},
      {0.015, true, 2},
      {-4.35, true, -435},
      {21474836.47, true, INT32_MAX},
      {-21474836.48, true, INT32_MIN},
      {21474836.48, false, 0},
      {-21474836.49, false, 0},
      {1e300, false, 0},
      {NAN, false, 0},
      {INFINITY, false, 0},
  };
  for (const Case& c : cases) {
    // No case yields -7, so finding it afterwards proves that a refused amount left the output
    // untouched.
    int32_t cents = -7;
    EXPECT_EQ(AmountToCents(c.amount, &cents), c.ok) << c.amount;
    EXPECT_EQ(cents, c.ok ? c.cents : -7) << c.amount;
  }
  EXPECT_FALSE(AmountToCents(1.0, nullptr));

  CIscrizione e;
  // None of the amounts below gives 77, so a SetFee that reported success without storing would be
  // noticed.
  e.fee = 77;
  EXPECT_TRUE(e.SetFee(12.5));
  EXPECT_EQ(e.fee, 1250);
  EXPECT_DOUBLE_EQ(e.GetFee(), 12.5);
  EXPECT_TRUE(e.SetFee(4.35));
  EXPECT_EQ(e.fee, 435);
  EXPECT_TRUE(e.SetFee(0.29));
  EXPECT_EQ(e.fee, 29);
  EXPECT_TRUE(e.SetFee(999.99));
  EXPECT_EQ(e.fee, 99999);
  // SetFee is narrower than AmountToCents: negative amounts and those from 1000 up are refused.
  // 999.996 lies below 1000 but rounds to 100000 cents, so comparing the unrounded amount with
  // 1000 would not be enough. The cast is needed because NAN is a float and the braced list must
  // have a single element type.
  for (double refused : {1000.0, 999.996, -0.01, -1.0, static_cast<double>(NAN), 1e12}) {
    EXPECT_FALSE(e.SetFee(refused)) << refused;
    EXPECT_EQ(e.fee, 99999);
  }
}

TEST_F(IscrittiTest, FeeTotalsDoNotOverflow) {
  CIscritti list;
  Enter(list, "A", INT32_MAX);
  Enter(list, "B", INT32_MAX);
  Enter(list, "C", 0);
  Enter(list, "D", -5);
  // The sum is 4294967289, too large for int32_t, so the total needs a wider type. The -5 lowers
  // the total but does not count as paying, nor does the fee of 0.
  EXPECT_EQ(list.TotalFees(), 2LL * INT32_MAX - 5);
  EXPECT_EQ(list.CountPaying(), 2);
}

TEST_F(IscrittiTest, PersonQueriesLookIntoPairs) {
  CIscritti list;
  MemberRef a = MakePlayer("Rossi", "Mario");
  MemberRef b = MakePlayer("Bianchi", "Luca");
  MemberRef c = MakePlayer("Verdi");
  a->SetNote("Alfa");
  a->SetBibNumber(5);
  b->SetBibNumber(6);
  c->SetBibNumber(6);
  LeaderRef pair = MakeLeader();
  pair->SetName("Coppia Uno");
  ASSERT_EQ(pair->AddComponent(b.get(), 0), 1);
  ASSERT_EQ(pair->AddComponent(c.get(), 0), 1);
  ASSERT_EQ(list.Add(CMemberRef(a.get()), 0), 1);
  ASSERT_EQ(list.Add(CMemberRef(pair.get()), 0), 1);

  // Case does not matter, but the note in brackets is part of the name: without it the next lookup
  // finds nothing.
  EXPECT_EQ(list.FindByName("ROSSI mario (alfa)"), a.get());
  EXPECT_EQ(list.FindByName("Rossi Mario"), nullptr);
  EXPECT_EQ(list.FindByName("coppia uno"), pair.get());
  EXPECT_EQ(list.FindByName(""), nullptr);

  EXPECT_EQ(list.FindTeamOf(c.get()), pair.get());
  // a is entered on its own, so there is no team to find for it.
  EXPECT_EQ(list.FindTeamOf(a.get()), nullptr);
  EXPECT_EQ(list.FindTeamOf(nullptr), nullptr);
  EXPECT_EQ(list.IndexOfPerson(a.get()), 1);
  // A component answers with the position of its pair: c is found at 2, just like the pair itself.
  EXPECT_EQ(list.IndexOfPerson(c.get()), 2);
  EXPECT_EQ(list.IndexOfPerson(pair.get()), 2);
  MemberRef stranger = MakePlayer("Neri");
  stranger->SetBibNumber(6);
  EXPECT_EQ(list.IndexOfPerson(stranger.get()), 0);
  EXPECT_FALSE(list.IsPersonEntered(stranger.get()));
  EXPECT_TRUE(list.IsPersonEntered(b.get()));

  // The pair asks its components: b is the first with bib 6.
  EXPECT_EQ(list.FindSameBib(stranger.get()), b.get());
  stranger->SetBibNumber(5);
  EXPECT_EQ(list.FindSameBib(stranger.get()), a.get());
  stranger->SetBibNumber(9);
  EXPECT_EQ(list.FindSameBib(stranger.get()), nullptr);

  // c is in the set already, so the call adds a and b and returns 2. The pair is not a person and
  // stays out, and a second call finds nothing new.
  std::set<CMember*> persons{c.get()};
  EXPECT_EQ(list.CollectPersons(persons), 2);
  EXPECT_EQ(persons, (std::set<CMember*>{a.get(), b.get(), c.get()}));
  EXPECT_EQ(list.CollectPersons(persons), 0);
}

TEST_F(IscrittiTest, ListByKindSortsTheWholeVector) {
  CIscritti list;
  Enter(list, "A");
  CMember* p = EnterPlaceholder(list);
  Enter(list, "B");
  MemberRef outside = MakePlayer("Z");
  // The two pairs put in beforehand show that ListByKind appends to the vector and that its result
  // is the size of the whole: 2 old and 2 new make 4.
  std::vector<std::pair<int, CMember*>> out{{5, outside.get()}, {0, outside.get()}};
  EXPECT_EQ(list.ListByKind(out, kEntryOrdinary), 4);
  // Index first, then member: the two pairs of index 0 in the order of their members.
  CMember* low = std::min(list.GetMember(0), outside.get(), std::less<CMember*>());
  // The addresses differ from run to run, so the expected order is worked out here. std::less is
  // used because it orders pointers to unrelated objects, which plain < does not promise.
  CMember* high = std::max(list.GetMember(0), outside.get(), std::less<CMember*>());
  EXPECT_EQ(out, (std::vector<std::pair<int, CMember*>>{
                     {0, low}, {0, high}, {2, list.GetMember(2)}, {5, outside.get()}}));
  out.clear();
  EXPECT_EQ(list.ListByKind(out, kEntryPlaceholder), 1);
  EXPECT_EQ(out[0], (std::pair<int, CMember*>{1, p}));
  out.clear();
  EXPECT_EQ(list.ListByKind(out, kEntryReplacedPlaceholder), 0);
}

// ---------------------------------------------------------------------------------------------
// Replacing, removing and reordering

TEST_F(IscrittiTest, ReplaceMemberHandsThePlaceholderEntryToTheQualified) {
  CIscritti list;
  Enter(list, "Rossi");
  // Detach lets go of the reference without releasing it and the test's handle takes it over. The
  // list then gets one of its own, so the count shows when the list has let go.
  MemberRef placeholder(CIscritti::NewPlaceholderMember().Detach());
  ASSERT_EQ(list.Add(CMemberRef(placeholder.get()), 300), 1);
  CIscrizione rec;
  ASSERT_TRUE(list.GetEntryOf(placeholder.get(), &rec));
  rec.flags = 1;
  rec.text = "kept";
  ASSERT_TRUE(list.SetEntryOf(placeholder.get(), rec));
  // Kept for later: the replacing member has to end up with this number.
  const int bib = placeholder->GetBibNumber();
  ASSERT_GT(bib, 0);
  MemberRef qualified = MakePlayer("Verdi");

  CEntrySubstitution s;
  s.newMember = qualified.get();
  s.oldMember = placeholder.get();
  // With checkOnly set the call just answers whether the replacement would be accepted; members,
  // reference counts and bib numbers must stay as they are.
  s.checkOnly = true;
  s.expectedKind = kEntryPlaceholder;
  s.newKind = kEntryReplacedPlaceholder;
  EXPECT_TRUE(list.ReplaceMember(s));
  EXPECT_EQ(list.GetMember(1), placeholder.get());
  EXPECT_EQ(qualified->GetRefCount(), 1);
  EXPECT_EQ(qualified->GetBibNumber(), 0);

  // Refusals change nothing.
  CEntrySubstitution bad = s;
  // s still asks for a check only. Clearing that here means that a request accepted by mistake
  // would really change the list and be caught by the comparisons below.
  bad.checkOnly = false;
  bad.expectedKind = kEntryOrdinary;
  EXPECT_FALSE(list.ReplaceMember(bad));
  bad = s;
  bad.checkOnly = false;
  bad.newMember = nullptr;
  EXPECT_FALSE(list.ReplaceMember(bad));
  bad.newMember = list.GetMember(0);  // already entered
  EXPECT_FALSE(list.ReplaceMember(bad));
  bad.newMember = placeholder.get();  // itself
  EXPECT_FALSE(list.ReplaceMember(bad));
  bad.newMember = qualified.get();
  bad.newKind = 3;
  EXPECT_FALSE(list.ReplaceMember(bad));
  bad = s;
  bad.oldMember = qualified.get();  // not entered
  EXPECT_FALSE(list.ReplaceMember(bad));
  EXPECT_EQ(list.GetMember(1), placeholder.get());
  EXPECT_EQ(placeholder->GetRefCount(), 2);

  s.checkOnly = false;
  EXPECT_TRUE(list.ReplaceMember(s));
  EXPECT_EQ(placeholder->GetRefCount(), 1);  // only the test's own reference is left
  EXPECT_EQ(qualified->GetRefCount(), 2);
  EXPECT_EQ(list.IndexOf(placeholder.get()), -1);
  EXPECT_EQ(list.IndexOf(qualified.get()), 2);
  // The qualified member had no bib number and takes over the placeholder's; it also takes the
  // same position, the second.
  EXPECT_EQ(qualified->GetBibNumber(), bib);
  EXPECT_EQ(qualified->GetLastEntryNumber(), 2);
  ASSERT_TRUE(list.GetEntryOf(qualified.get(), &rec));
  // The kind is set to newKind, while number, fee, flags and text stay with the entry. Number 1
  // therefore remains reserved for a way back.
  EXPECT_EQ(rec.kind, kEntryReplacedPlaceholder);
  EXPECT_EQ(rec.placeholderNumber, 1);
  EXPECT_EQ(rec.fee, 300);
  EXPECT_EQ(rec.flags, 1);
  EXPECT_EQ(rec.text, "kept");

  // And back: a new placeholder takes the entry of the replaced kind.
  CMemberRef made = CIscritti::NewPlaceholderMember();
  CMember* again = made.Get();
  // The values are the new member, the old member, checkOnly, the expected kind and the new kind;
  // the kinds of the first replacement are swapped.
  CEntrySubstitution back{again, qualified.get(), false, kEntryReplacedPlaceholder,
                          kEntryPlaceholder};
  EXPECT_TRUE(list.ReplaceMember(back));
  made.Reset();  // the list keeps its own reference
  EXPECT_EQ(again->GetRefCount(), 1);
  EXPECT_EQ(qualified->GetRefCount(), 1);
  EXPECT_EQ(list.RenameQualifierPlaceholders(), 1);
  // The entry kept its number 1 through both replacements, hence the 01.
  EXPECT_EQ(again->GetSurname(), "@qualificato01");
  ExpectConsistent(list);
}

// After a removal the placeholders are numbered again in list order, skipping numbers held by
// replaced entries. Verdi holds 1, so p1 goes from 9 to 2 and p3 gets 3.
TEST_F(IscrittiTest, RemovingKeepsTheRemainingEntriesAndRenumbersPlaceholders) {
  CIscritti list;
  CMember* rossi = Enter(list, "Rossi", 1000);
  CMember* p1 = EnterPlaceholder(list);
  MemberRef p2(CIscritti::NewPlaceholderMember().Detach());
  ASSERT_EQ(list.Add(CMemberRef(p2.get()), 0), 1);
  CMember* verdi = Enter(list, "Verdi", 250);
  CMember* p3 = EnterPlaceholder(list);
  // Rossi carries a sanction; Verdi took over placeholder 1, whose number stays reserved.
  CIscrizione rec;
  ASSERT_TRUE(list.GetEntryOf(rossi, &rec));
  rec.flags = 2;
  rec.text = "Problemi";
  ASSERT_TRUE(list.SetEntryOf(rossi, rec));
  ASSERT_TRUE(list.GetEntryOf(verdi, &rec));
  rec.kind = kEntryReplacedPlaceholder;
  rec.placeholderNumber = 1;
  ASSERT_TRUE(list.SetEntryOf(verdi, rec));
  ASSERT_TRUE(list.GetEntryOf(p1, &rec));
  // A number out of sequence, so that the 2 found later can come only from the renumbering.
  rec.placeholderNumber = 9;
  ASSERT_TRUE(list.SetEntryOf(p1, rec));
  const int nextBib = NextBibNumber();

  EXPECT_EQ(list.RemoveMembers({p2.get()}), 1);
  EXPECT_EQ(p2->GetRefCount(), 1);
  EXPECT_EQ(list.Count(), 4);
  ExpectConsistent(list);
  // Verdi was fourth and moves up to third; the member's own entry number has to follow.
  EXPECT_EQ(verdi->GetLastEntryNumber(), 3);
  // Keeping the remaining entries must not count as entering them anew, which could hand out more
  // bib numbers.
  EXPECT_EQ(NextBibNumber(), nextBib);

  ASSERT_TRUE(list.GetEntryOf(rossi, &rec));
  EXPECT_EQ(rec.fee, 1000);
  EXPECT_EQ(rec.flags, 2);
  EXPECT_EQ(rec.text, "Problemi");
  ASSERT_TRUE(list.GetEntryOf(verdi, &rec));
  EXPECT_EQ(rec.fee, 250);
  EXPECT_EQ(rec.kind, kEntryReplacedPlaceholder);
  EXPECT_EQ(rec.placeholderNumber, 1);
  ASSERT_TRUE(list.GetEntryOf(p1, &rec));
  EXPECT_EQ(rec.placeholderNumber, 2);
  ASSERT_TRUE(list.GetEntryOf(p3, &rec));
  EXPECT_EQ(rec.placeholderNumber, 3);
}

TEST_F(IscrittiTest, RemovingThePlaceholderNumberedTwo) {
  CIscritti list;
  CMember* p1 = EnterPlaceholder(list);
  CMember* p2 = EnterPlaceholder(list);
  CMember* p3 = EnterPlaceholder(list);
  EXPECT_EQ(list.RemoveMembers({p2}), 1);
  EXPECT_EQ(list.GetEntryPtr(0)->placeholderNumber, 1);
  // p3 moves into the gap and its number drops from 3 to 2.
  EXPECT_EQ(list.GetEntryPtr(1)->placeholderNumber, 2);
  EXPECT_EQ(list.GetMember(0), p1);
  EXPECT_EQ(list.GetMember(1), p3);
  EXPECT_EQ(list.GetEntryPtr(1)->kind, kEntryPlaceholder);
}

// A result of 0 from RemoveMembers means that some request was wrong, not that nothing was
// removed.
TEST_F(IscrittiTest, RemovingUnknownMembersReportsButRemovesTheRest) {
  CIscritti list;
  MemberRef a = MakePlayer("A");
  MemberRef b = MakePlayer("B");
  ASSERT_EQ(list.Add(CMemberRef(a.get()), 0), 1);
  ASSERT_EQ(list.Add(CMemberRef(b.get()), 0), 1);
  Enter(list, "C");
  MemberRef stranger = MakePlayer("X");
  // Unknown, null and a member listed twice are errors; a and b still go.
  EXPECT_EQ(list.RemoveMembers({stranger.get(), a.get(), nullptr, a.get(), b.get()}), 0);
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(a->GetRefCount(), 1);
  EXPECT_EQ(b->GetRefCount(), 1);
  EXPECT_EQ(stranger->GetRefCount(), 1);
  ExpectConsistent(list);
  // An empty request is a success, since none of its members is unknown.
  EXPECT_EQ(list.RemoveMembers({}), 1);
  EXPECT_EQ(list.RemoveMembers({list.GetMember(0)}), 1);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(IscrittiTest, RemovingAPairReleasesItsComponentsOnce) {
  CIscritti list;
  MemberRef a = MakePlayer("A");
  LeaderRef pair = MakeLeader();
  ASSERT_EQ(pair->AddComponent(a.get(), 0), 1);
  ASSERT_EQ(list.Add(CMemberRef(a.get()), 0), 1);  // also entered on its own
  CMember* p = pair.release();                     // the list takes the only reference
  ASSERT_EQ(list.Add(CMemberRef::Adopt(p), 0), 1);
  // The three holders are the test, the pair and a's own entry.
  EXPECT_EQ(a->GetRefCount(), 3);
  // The list held the last reference to the pair, so this destroys it, and the pair gives back its
  // one reference to a. p must not be used afterwards.
  EXPECT_EQ(list.RemoveMembers({p}), 1);
  EXPECT_EQ(a->GetRefCount(), 2);
  EXPECT_EQ(list.IndexOf(a.get()), 1);
}

TEST_F(IscrittiTest, ReorderFollowsTheGivenMembers) {
  CIscritti list;
  CMember* a = Enter(list, "A", 1);
  CMember* b = Enter(list, "B", 2);
  CMember* c = Enter(list, "C", 3);
  MemberRef stranger = MakePlayer("X");

  // The codes tell the causes apart: -1 for a wrong number of members, -2 for a member given
  // twice, -3 for one that is null or not entered. The later requests have the right length, so
  // they get past the first check.
  EXPECT_EQ(list.Reorder({a, b}), -1);
  EXPECT_EQ(list.Reorder({a, b, b}), -2);
  EXPECT_EQ(list.Reorder({a, b, stranger.get()}), -3);
  EXPECT_EQ(list.Reorder({a, b, nullptr}), -3);
  EXPECT_EQ(list.GetMembers(), (std::vector<CMember*>{a, b, c}));

  EXPECT_EQ(list.Reorder({c, a, b}), 1);
  EXPECT_EQ(list.GetMembers(), (std::vector<CMember*>{c, a, b}));
  ExpectConsistent(list);
  CIscrizione rec;
  // Records travel with their members: c keeps its fee of 3 after moving from last to first.
  ASSERT_TRUE(list.GetEntryOf(c, &rec));
  EXPECT_EQ(rec.fee, 3);
  EXPECT_EQ(c->GetRefCount(), 1);

  CIscritti empty;
  EXPECT_EQ(empty.Reorder({}), 1);
}

// ---------------------------------------------------------------------------------------------
// The stored record

struct StoredEntry {
  // The index of the member in the pool. Unlike an entry set through SetEntry, these fields can
  // hold values that are refused, such as kind 3 or index -1, which is what the malformed records
  // need.
  int32_t index;
  int8_t kind;
  int32_t number;
  int32_t fee;
  int32_t flags;
  std::string text;
};

// The record as a writer of format version `version` lays it out.
std::vector<unsigned char> RecordBytes(const std::vector<StoredEntry>& entries, int32_t version,
                                       int32_t count = -1) {
  MemoryStream s;
  s.WriteTag("ISHD");
  // A count given by the caller may disagree with the entries, so that a record can claim more
  // than it holds.
  s.WriteInt32(count >= 0 ? count : static_cast<int32_t>(entries.size()));
  for (const StoredEntry& e : entries) {
    s.WriteInt32(e.index);
    // Kind and number stand between the index and the fee, so reading with the wrong version
    // shifts what follows instead of merely missing a tail.
    if (version >= kEntryKindVersion) {
      s.WriteInt8(e.kind);
      s.WriteInt32(e.number);
    }
    s.WriteInt32(e.fee);
    if (version >= kEntryFlagsVersion) {
      s.WriteInt32(e.flags);
      s.WriteString(e.text);
    }
  }
  s.WriteEndMarker();
  return s.Bytes();
}

// The pool starts with four players, so valid indices are 0 to 3; a test that adds a placeholder
// gets index 4 for it.
class IscrittiRecordTest : public IscrittiTest {
 protected:
  void SetUp() override {
    IscrittiTest::SetUp();
    // Hold takes its reference before the temporary handle lets go at the end of the statement,
    // which leaves the pool as the sole owner.
    for (int i = 0; i < 4; ++i) pool_.Hold(MakePlayer("P" + std::to_string(i)).get());
  }
  void TearDown() override {
    // Releases the members while the base fixture is still set up; the pool's own destructor would
    // run only after TearDown.
    pool_.Clear();
    IscrittiTest::TearDown();
  }
  // Every pool member is held by the pool alone.
  void ExpectPoolOnly() {
    // Called once the lists are gone or have refused their record: a count above 1 then means a
    // leaked reference.
    for (int i = 0; i < pool_.Size(); ++i) EXPECT_EQ(pool_.At(i)->GetRefCount(), 1) << i;
  }

  FakePool pool_;
};

TEST_F(IscrittiRecordTest, RoundTripKeepsEveryField) {
  CMemberRef made = CIscritti::NewPlaceholderMember();
  CMember* placeholder = made.Get();
  pool_.Hold(placeholder);
  {
    CIscritti list;
    ASSERT_EQ(list.Add(CMemberRef(pool_.At(2)), 1250), 1);
    ASSERT_EQ(list.Add(std::move(made), 0), 1);
    // Add stores a negative fee as given, although SetFee refuses one, so the record has to carry
    // the sign.
    ASSERT_EQ(list.Add(CMemberRef(pool_.At(0)), -3), 1);
    CIscrizione rec = *list.GetEntryPtr(0);
    rec.flags = 0x7FFF;
    rec.text = "Altro motivo";
    ASSERT_TRUE(list.SetEntry(0, rec));
    rec = *list.GetEntryPtr(2);
    rec.kind = kEntryReplacedPlaceholder;
    rec.placeholderNumber = 12;
    ASSERT_TRUE(list.SetEntry(2, rec));

    MemoryStream out;
    ASSERT_EQ(list.WriteChunk(out, pool_), 1);
    // Comparing with bytes built separately catches a mistake that writer and reader share, which
    // a round trip alone would hide.
    EXPECT_EQ(out.Bytes(), RecordBytes({{2, 0, 0, 1250, 0x7FFF, "Altro motivo"},
                                        {4, 1, 1, 0, 0, ""},
                                        {0, 2, 12, -3, 0, ""}},
                                       kCurrentVersion));

    CIscritti copy;
    MemoryStream in(out.Bytes());
    ASSERT_TRUE(copy.ReadChunk(in, pool_, kCurrentVersion));
    // The reader must use up the record exactly, end marker included.
    EXPECT_EQ(in.Tell(), static_cast<int64_t>(out.Bytes().size()));
    ASSERT_EQ(copy.Count(), 3);
    ExpectConsistent(copy);
    for (int i = 0; i < 3; ++i) {
      const CIscrizione& a = *list.GetEntryPtr(i);
      const CIscrizione& b = *copy.GetEntryPtr(i);
      EXPECT_EQ(a.member, b.member);
      EXPECT_EQ(a.fee, b.fee);
      EXPECT_EQ(a.flags, b.flags);
      EXPECT_EQ(a.text, b.text);
      EXPECT_EQ(a.kind, b.kind);
      EXPECT_EQ(a.placeholderNumber, b.placeholderNumber);
    }
    // One reference per list besides the pool's.
    EXPECT_EQ(pool_.At(2)->GetRefCount(), 3);
    EXPECT_EQ(placeholder->GetRefCount(), 3);
  }
  ExpectPoolOnly();
}

TEST_F(IscrittiRecordTest, OlderVersionsReadWithoutTheirMissingFields) {
  // The first entry has a value other than the default in each field, so a field that a version
  // lacks shows up as 0 or empty. The second would be misread if the first were taken with the
  // wrong length.
  const std::vector<StoredEntry> stored = {{1, 1, 5, 700, 2, "nota"}, {3, 0, 0, 250, 0, ""}};
  struct Case {
    int32_t version;
    bool withFlags;
    bool withKind;
  };
  // The versions sit on both sides of each change: flags and text start at 0x4000A, kind and
  // number at 0x4002A. Versions without kinds must come first, because the cases share one pool
  // and a placeholder entry marks its member, which a later case could find still marked.
  for (const Case& c :
       {Case{0x40000, false, false}, Case{0x40009, false, false}, Case{0x4000A, true, false},
        Case{0x40029, true, false}, Case{0x4002A, true, true}, Case{kCurrentVersion, true, true}}) {
    SCOPED_TRACE(c.version);
    CIscritti list;
    MemoryStream in(RecordBytes(stored, c.version));
    ASSERT_TRUE(list.ReadChunk(in, pool_, c.version));
    ASSERT_EQ(list.Count(), 2);
    const CIscrizione& e = *list.GetEntryPtr(0);
    EXPECT_EQ(e.member, pool_.At(1));
    EXPECT_EQ(e.fee, 700);
    EXPECT_EQ(e.flags, c.withFlags ? 2 : 0);
    EXPECT_EQ(e.text, c.withFlags ? "nota" : "");
    EXPECT_EQ(e.kind, c.withKind ? 1 : 0);
    EXPECT_EQ(e.placeholderNumber, c.withKind ? 5 : 0);
    // A placeholder entry marks its member.
    EXPECT_EQ(pool_.At(1)->IsPlaceholder(), c.withKind);
    EXPECT_EQ(list.GetEntryPtr(1)->fee, 250);
  }
  ExpectPoolOnly();
}

TEST_F(IscrittiRecordTest, EmptyRecordRoundTrips) {
  CIscritti list;
  MemoryStream out;
  ASSERT_EQ(list.WriteChunk(out, pool_), 1);
  // Even without entries the record has its tag, a count of 0 and the end marker.
  EXPECT_EQ(out.Bytes(), RecordBytes({}, kCurrentVersion));
  CIscritti copy;
  MemoryStream in(out.Bytes());
  EXPECT_TRUE(copy.ReadChunk(in, pool_, kCurrentVersion));
  EXPECT_EQ(copy.Count(), 0);
}

TEST_F(IscrittiRecordTest, WriteFailuresAreReported) {
  CIscritti list;
  ASSERT_EQ(list.Add(CMemberRef(pool_.At(0)), 0), 1);
  MemberRef outside = MakePlayer("Fuori");
  ASSERT_EQ(list.Add(CMemberRef(outside.get()), 0), 1);
  MemoryStream s;
  EXPECT_EQ(list.WriteChunk(s, pool_), 0);  // a member the pool does not number

  // Leaves a list that can be written, so that the failures below come from the stream alone.
  ASSERT_EQ(list.RemoveMembers({outside.get()}), 1);
  MemoryStream whole;
  ASSERT_EQ(list.WriteChunk(whole, pool_), 1);
  // The cut runs from 0 to one byte short of the whole record, so the failure strikes at each
  // point of the writing in turn.
  for (size_t cut = 0; cut < whole.Bytes().size(); ++cut) {
    MemoryStream failing;
    failing.FailAfter(static_cast<int64_t>(cut));
    EXPECT_EQ(list.WriteChunk(failing, pool_), 0) << cut;
  }
}

TEST_F(IscrittiRecordTest, MalformedRecordsLeaveEverythingAsItWas) {
  const StoredEntry good = {0, 0, 0, 100, 0, ""};
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  std::vector<unsigned char> wrongTag = RecordBytes({good}, kCurrentVersion);
  wrongTag[0] = 'X';
  std::vector<unsigned char> noEnd = RecordBytes({good}, kCurrentVersion);
  noEnd.pop_back();
  std::vector<unsigned char> badChunk = RecordBytes({good}, kCurrentVersion);
  // Replaces the last two bytes, where the end marker stands, with a length of 5 that is followed
  // by just two bytes.
  badChunk.pop_back();
  badChunk.pop_back();
  badChunk.insert(badChunk.end(), {5, 0, 1, 2});  // a chunk of 5 bytes cut short
  // Several cases put a valid entry before the bad one, so the reader has already taken something
  // it must give back. Index 4 is one past the four members of the pool.
  const Case cases[] = {
      {"wrong tag", wrongTag},
      {"count above the limit", RecordBytes({}, kCurrentVersion, kMaxEntries + 1)},
      {"count beyond the data", RecordBytes({good}, kCurrentVersion, 2)},
      {"unknown index", RecordBytes({good, {4, 0, 0, 0, 0, ""}}, kCurrentVersion)},
      {"negative index", RecordBytes({{-1, 0, 0, 0, 0, ""}}, kCurrentVersion)},
      {"member twice", RecordBytes({good, {1, 1, 1, 0, 0, ""}, good}, kCurrentVersion)},
      {"kind out of range", RecordBytes({good, {1, 3, 0, 0, 0, ""}}, kCurrentVersion)},
      {"negative kind", RecordBytes({{1, -1, 0, 0, 0, ""}}, kCurrentVersion)},
      {"number out of range", RecordBytes({{1, 1, 100000, 0, 0, ""}}, kCurrentVersion)},
      {"negative number", RecordBytes({{1, 1, -2, 0, 0, ""}}, kCurrentVersion)},
      {"end marker missing", noEnd},
      {"extension chunk cut short", badChunk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CIscritti list;
    MemoryStream in(c.bytes);
    EXPECT_FALSE(list.ReadChunk(in, pool_, kCurrentVersion));
    EXPECT_EQ(list.Count(), 0);
    // Some of the records enter member 1 as a placeholder; a refused record must not leave it
    // marked.
    EXPECT_FALSE(pool_.At(1)->IsPlaceholder());
    ExpectPoolOnly();
  }
  // A truly negative count.
  {
    // Written by hand because RecordBytes takes a negative count to mean the number of entries.
    MemoryStream s;
    s.WriteTag("ISHD");
    s.WriteInt32(-1);
    MemoryStream in(s.Bytes());
    CIscritti list;
    EXPECT_FALSE(list.ReadChunk(in, pool_, kCurrentVersion));
  }
  // Every cut of a good record fails.
  const std::vector<unsigned char> whole =
      RecordBytes({good, {1, 1, 1, 0, 3, "testo"}, {2, 2, 4, 5, 0, ""}}, kCurrentVersion);
  // Many of these cuts fall after the entry that makes member 1 a placeholder, so the mark is
  // checked here too.
  for (size_t cut = 0; cut < whole.size(); ++cut) {
    CIscritti list;
    MemoryStream in(std::vector<unsigned char>(whole.begin(),
                                               whole.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_FALSE(list.ReadChunk(in, pool_, kCurrentVersion)) << cut;
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(pool_.At(1)->IsPlaceholder());
  }
  ExpectPoolOnly();
}

TEST_F(IscrittiRecordTest, ReadingAppendsOnlyWhatFits) {
  CIscritti list;
  ASSERT_EQ(list.Add(CMemberRef(pool_.At(0)), 0), 1);
  // A member already entered is refused, as is the whole record.
  MemoryStream twice(RecordBytes({{1, 0, 0, 0, 0, ""}, {0, 0, 0, 0, 0, ""}}, kCurrentVersion));
  // Member 1 comes first in this record and could be entered, but it must not stay when the second
  // entry is refused.
  EXPECT_FALSE(list.ReadChunk(twice, pool_, kCurrentVersion));
  EXPECT_EQ(list.Count(), 1);
  EXPECT_EQ(pool_.At(1)->GetRefCount(), 1);

  MemoryStream more(RecordBytes({{1, 0, 0, 9, 0, ""}}, kCurrentVersion));
  // Reading adds to the entries already there, so member 1 lands behind member 0, at position 2.
  EXPECT_TRUE(list.ReadChunk(more, pool_, kCurrentVersion));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_EQ(list.IndexOf(pool_.At(1)), 2);

  // No room left for a record of kMaxEntries entries.
  MemoryStream full(RecordBytes({}, kCurrentVersion, kMaxEntries));
  EXPECT_FALSE(list.ReadChunk(full, pool_, kCurrentVersion));
  EXPECT_EQ(list.Count(), 2);
}

// The document's pool answers for a member from the member's own index, as this one does.
class OwnIndexPool : public FakePool {
 public:
  int32_t GetMemberIndex(const CMember* member) const override {
    // The member's index counts only if that slot really holds the member. One whose index is -1
    // or belongs elsewhere gets -1 although the pool holds it, where the search in FakePool would
    // still find it. The member must not be null.
    const int32_t index = member->GetSerialIndex();
    return index >= 0 && index < Size() && At(index) == member ? index : -1;
  }
};

// Reading an entry as a placeholder leaves its member the index the pool gave it: a competition
// read later that enters it again still finds it. A member that lost its index fails the record,
// and the log says that the program's own check failed: the file need not be damaged.
TEST_F(IscrittiRecordTest, APlaceholderEntryLeavesItsMemberThePoolIndex) {
  OwnIndexPool pool;
  for (int i = 0; i < 3; ++i) {
    // This pool answers from the member, so the member's index has to match its slot.
    pool.At(pool.Hold(MakePlayer("Q" + std::to_string(i)).get()))->SetSerialIndex(i);
  }
  const std::vector<unsigned char> bytes =
      RecordBytes({{1, 1, 3, 0, 0, ""}, {2, 0, 0, 0, 0, ""}}, kCurrentVersion);
  CIscritti first;
  MemoryStream in(bytes);
  ASSERT_TRUE(first.ReadChunk(in, pool, kCurrentVersion));
  EXPECT_TRUE(pool.At(1)->IsPlaceholder());
  EXPECT_EQ(pool.GetMemberIndex(pool.At(1)), 1);
  CIscritti second;
  MemoryStream again(bytes);
  // Succeeds only if the first read left member 1 its index, since the pool has no other way to
  // recognise it.
  ASSERT_TRUE(second.ReadChunk(again, pool, kCurrentVersion));
  EXPECT_EQ(second.GetMember(0), pool.At(1));

  // Slot 2 still yields the member, but asking the pool for that member's index now gives -1: the
  // two directions disagree.
  pool.At(2)->SetSerialIndex(-1);
  CIscritti third;
  MemoryStream lost(RecordBytes({{0, 0, 0, 0, 0, ""}, {2, 0, 0, 0, 0, ""}}, kCurrentVersion));
  // Capturing starts just before the read, so the single line expected is the one about this
  // failure.
  test::LogCapture log;
  EXPECT_FALSE(third.ReadChunk(lost, pool, kCurrentVersion));
  EXPECT_EQ(third.Count(), 0);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("errore interno"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("Q2"), std::string::npos) << log.lines[0];
  EXPECT_NE(log.lines[0].find("indice 2"), std::string::npos) << log.lines[0];
  // Member 0 was valid and came before the failure; its reference must have been given back.
  EXPECT_EQ(pool.At(0)->GetRefCount(), 1);
}

TEST_F(IscrittiRecordTest, CorruptedRecordsNeverHurt) {
  // The fifth member, index 4, to which the second entry of the base record refers. Hold takes its
  // own reference before the temporary handle is gone.
  pool_.Hold(CIscritti::NewPlaceholderMember().Get());
  const std::vector<unsigned char> base = RecordBytes({{0, 0, 0, 100, 0, ""},
                                                       {4, 1, 1, 0, 0, ""},
                                                       {2, 2, 7, 250, 2, "sanzione"},
                                                       {3, 0, 0, -1, 0, ""}},
                                                      kCurrentVersion);
  const int32_t versions[] = {0x40009, 0x40020, kCurrentVersion};
  // The fixed seed repeats the same sequence, so a failing round can be run again.
  std::mt19937 random(20240917);
  // Gives a value from 0 to n - 1; n must not be 0, as the remainder would then be undefined.
  auto below = [&](size_t n) { return static_cast<size_t>(random() % n); };
  int accepted = 0;
  for (int round = 0; round < 4000; ++round) {
    std::vector<unsigned char> bytes = base;
    const int edits = 1 + static_cast<int>(below(4));
    for (int e = 0; e < edits; ++e) {
      switch (below(4)) {
        case 0:
          bytes[below(bytes.size())] ^= static_cast<unsigned char>(1u << below(8));
          break;
        case 1:
          bytes[below(bytes.size())] = static_cast<unsigned char>(random());
          break;
        case 2:
          bytes.resize(below(bytes.size() + 1));
          break;
        default:
          bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(below(bytes.size() + 1)),
                       static_cast<unsigned char>(random()));
          break;
      }
      // A cut can leave nothing, and the next edit would then call below(0). One byte keeps the
      // following edits valid.
      if (bytes.empty()) bytes.push_back(0);
    }
    // The bytes are laid out for the current version, so the two older ones make the reader see
    // fields in the wrong places as a further kind of damage.
    const int32_t version = versions[below(3)];
    CIscritti list;
    MemoryStream in(bytes);
    // Damage can still leave a valid record, for example with just another fee. The list must then
    // keep the same rules as any other.
    if (list.ReadChunk(in, pool_, version)) {
      ++accepted;
      // No member may be entered twice, so there cannot be more entries than pool members.
      ASSERT_LE(list.Count(), pool_.Size());
      ExpectConsistent(list);
      std::set<CMember*> persons;
      list.CollectPersons(persons);
      // The pool holds single players and a placeholder but no pairs, so each entry stands for one
      // person.
      EXPECT_EQ(static_cast<int>(persons.size()), list.Count());
      // One reference is the pool's and one the list's.
      for (int i = 0; i < list.Count(); ++i) EXPECT_EQ(list.GetMember(i)->GetRefCount(), 2);
      MemoryStream again;
      EXPECT_EQ(list.WriteChunk(again, pool_), 1);
    }
  }
  // Guards the test itself: if no round were accepted, the checks on accepted lists would not have
  // run at all.
  EXPECT_GT(accepted, 0);
  ExpectPoolOnly();
}

}  // namespace
}  // namespace qorn
