// The player notifications' day rule on groups drawn through the program's formats: each player
// is told, day by day, about his first match by start time; matches without a day or a time keep
// their words; the group's own word ends assigned. And the overview's rules: the tree of the
// meeting, the check states, what a click changes and what OK and Cancel keep.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engines/grouped_matches.h"
#include "engines/tree_table.h"
#include "foundation/dates.h"
#include "hub/notifications.h"
#include "pdf/meeting_pdf_test_util.h"

namespace qorn {
namespace {

constexpr int kNotifyHour = 3600;

class NotifyTest : public test::MeetingPdfTest {
 protected:
  static int Day(int d) { return DateToJulianDay(5, d, 2026); }
  static std::vector<CTMatch*> Matches(CGroupedMatches* group) {
    std::vector<CTMatch*> out;
    for (CTMatch& m : group->GetMatchVector()) out.push_back(&m);
    return out;
  }
  // The single group of a competition of n players, drawn and not played.
  CGroupedMatches* SingleGroup(const char* sigla, int n, int first) {
    CGara* gara = Singles(sigla, 1, 0, n, first, false);
    return gara->GetTournament() != nullptr ? gara->GetTournament()->GetGroup(0) : nullptr;
  }
  static void Schedule(CTMatch* m, int day, int hour) {
    m->SetDay(day);
    m->SetStartSecond(hour * kNotifyHour);
  }
  // The matches whose word marks the player's side.
  static std::vector<const CTMatch*> Announced(const std::vector<CTMatch*>& matches,
                                               const CMember* player) {
    std::vector<const CTMatch*> out;
    for (const CTMatch* m : matches) {
      for (int side = 0; side < 2; ++side) {
        if (m->GetParticipant(side) == player && m->NotifyFlags().IsAssigned() &&
            (m->NotifyFlags().GetValue() &
             (side == 0 ? CNotifyFlags::kSide0 : CNotifyFlags::kSide1)))
          out.push_back(m);
      }
    }
    return out;
  }
};

// Every player of a group of five, over two days, is told about exactly his first match of each
// day; a word is assigned exactly when it marks a side.
TEST_F(NotifyTest, EachPlayerGetsHisFirstMatchOfEachDay) {
  CGroupedMatches* group = SingleGroup("G5", 5, 0);
  ASSERT_NE(group, nullptr);
  std::vector<CTMatch*> matches = Matches(group);
  ASSERT_EQ(matches.size(), 10u);
  // Later matches of the list earlier in the day, two days.
  for (size_t i = 0; i < matches.size(); ++i) {
    Schedule(matches[i], Day(i < 5 ? 10 : 11), 18 - static_cast<int>(i % 5));
  }
  group->NotifyPlayers();

  std::set<const CMember*> players;
  for (const CTMatch* m : matches) players.insert({m->GetParticipant(0), m->GetParticipant(1)});
  ASSERT_EQ(players.size(), 5u);
  for (int day : {Day(10), Day(11)}) {
    std::vector<CTMatch*> ofDay;
    for (CTMatch* m : matches) {
      if (m->GetDay() == day) ofDay.push_back(m);
    }
    for (const CMember* p : players) {
      const CTMatch* first = nullptr;
      for (const CTMatch* m : ofDay) {
        if ((m->GetParticipant(0) == p || m->GetParticipant(1) == p) &&
            (first == nullptr || m->GetStartSecond() < first->GetStartSecond()))
          first = m;
      }
      const std::vector<const CTMatch*> told = Announced(ofDay, p);
      if (first == nullptr) {
        EXPECT_TRUE(told.empty());
        continue;
      }
      ASSERT_EQ(told.size(), 1u) << p->GetFullDisplayName() << " day " << day;
      EXPECT_EQ(told[0], first) << p->GetFullDisplayName();
    }
  }
  for (const CTMatch* m : matches) {
    const uint32_t v = m->NotifyFlags().GetValue();
    EXPECT_EQ(v & CNotifyFlags::kOn, CNotifyFlags::kOn);
    EXPECT_EQ((v & CNotifyFlags::kAssigned) != 0,
              (v & (CNotifyFlags::kSide0 | CNotifyFlags::kSide1)) != 0)
        << m->GetNumber();
  }
  EXPECT_EQ(group->NotifyFlags().GetValue(), CNotifyFlags::kOn | CNotifyFlags::kAssigned);
}

// A player with matches at 10:00 and 09:00 is told about the one at 09:00; the one at 10:00 stays
// unassigned unless it is the opponent's first; equal start times go to the match listed first;
// a match without a day or with no start time keeps its word.
TEST_F(NotifyTest, EarlierMatchWinsAndUnscheduledMatchesKeepTheirWords) {
  CGroupedMatches* group = SingleGroup("G3", 3, 10);
  ASSERT_NE(group, nullptr);
  std::vector<CTMatch*> m = Matches(group);
  ASSERT_EQ(m.size(), 3u);
  // The player common to the first two matches.
  const CMember* p = m[0]->GetParticipant(0);
  if (p != m[1]->GetParticipant(0) && p != m[1]->GetParticipant(1)) p = m[0]->GetParticipant(1);
  Schedule(m[0], Day(3), 10);
  Schedule(m[1], Day(3), 9);
  m[2]->SetDay(-1);
  m[2]->NotifyFlags().SetValue(0x31);
  group->NotifyPlayers();

  EXPECT_EQ(Announced({m[0], m[1]}, p), (std::vector<const CTMatch*>{m[1]}));
  // The 10:00 match is the first of p's opponent there, who plays nothing else that day.
  const CMember* other =
      m[0]->GetParticipant(0) == p ? m[0]->GetParticipant(1) : m[0]->GetParticipant(0);
  EXPECT_EQ(Announced({m[0], m[1]}, other), (std::vector<const CTMatch*>{m[0]}));
  EXPECT_EQ(m[2]->NotifyFlags().GetValue(), 0x31u) << "no day: left alone";

  // Same time: the match listed first is each player's; the other player of m[1] has only m[1].
  Schedule(m[0], Day(3), 9);
  m[0]->SetStartSecond(9 * kNotifyHour);
  m[2]->SetDay(Day(3));
  m[2]->SetStartSecond(-1);
  group->NotifyPlayers();
  EXPECT_EQ(Announced({m[0], m[1]}, p), (std::vector<const CTMatch*>{m[0]}));
  EXPECT_EQ(m[2]->NotifyFlags().GetValue(), 0x31u) << "no start time: left alone";
}

// The notifier the program installs takes only scheduled matches and keeps them by day.
TEST_F(NotifyTest, NotifierKeepsScheduledMatchesByDay) {
  CTMatch a(1, 0), b(2, 0), c(3, 0), d(4, 0);
  Schedule(&a, Day(1), 9);
  Schedule(&b, Day(2), 0);
  c.SetDay(Day(1));  // no start time
  CDayMatchNotifier notifier;
  EXPECT_EQ(notifier.Add(&a), 1);
  EXPECT_EQ(notifier.Add(&b), 1);
  EXPECT_EQ(notifier.Add(&c), 0);
  EXPECT_EQ(notifier.Add(&d), 0);
  EXPECT_EQ(notifier.Add(nullptr), 0);
  EXPECT_EQ(notifier.GetDayCount(), 2);
  EXPECT_EQ(notifier.GetMatchCount(), 2);
  // Matches without participants share one participant: only the first of the day is marked.
  notifier.Assign();
  EXPECT_TRUE(a.NotifyFlags().IsAssigned());
  EXPECT_FALSE(c.NotifyFlags().IsAssigned());
}

// ---------------------------------------------------------------------------------------------
// The overview.

class NotifyOverviewTest : public NotifyTest {
 protected:
  static std::vector<std::string> Labels(const CNotifyOverviewRules& rules, int kind) {
    std::vector<std::string> out;
    for (const CNotifyNode& n : rules.Nodes()) {
      if (n.kind == kind) out.push_back(n.label);
    }
    return out;
  }
  static int Find(const CNotifyOverviewRules& rules, const std::string& label) {
    for (int i = 0; i < rules.GetNodeCount(); ++i) {
      if (rules.Nodes()[static_cast<size_t>(i)].label == label) return i;
    }
    return -1;
  }
};

// The tree by format: the groups of a competition in its groups phase, the single group, the
// sheets of a knock-out, nothing under a Top X; matches only with both participants, each with
// its two sides.
TEST_F(NotifyOverviewTest, TreeFollowsEachFormat) {
  CGara* groups = Singles("GK", 0, 0, 12, 0, false, 4);
  CGara* single = Singles("G1", 1, 0, 3, 20, false);
  CGara* knockout = Singles("K6", 2, 0, 6, 30, false);
  Singles("T4", 3, 4, 8, 40, false);
  doc_->Meeting().SetDate("Fase regionale");
  CNotifyOverviewRules rules;
  rules.SetMeeting(&doc_->Meeting());

  ASSERT_GT(rules.GetNodeCount(), 0);
  EXPECT_EQ(rules.Nodes()[0].label, "Campionati di prova - Fase regionale");
  EXPECT_EQ(rules.Nodes()[0].live, &doc_->Meeting().NotifyFlags());
  EXPECT_EQ(Labels(rules, CNotifyNode::kGara).size(), 4u);
  EXPECT_EQ(Labels(rules, CNotifyNode::kGroup),
            (std::vector<std::string>{"Girone #1", "Girone #2", "Girone #3", "Girone unico"}));
  EXPECT_EQ(Labels(rules, CNotifyNode::kSheet), (std::vector<std::string>{"Tab. #1"}));

  // The knock-out of six: two byes in the first round leave two matches with both players.
  const int sheet = Find(rules, "Tab. #1");
  int sheetMatches = 0;
  for (const CNotifyNode& n : rules.Nodes()) {
    if (n.kind == CNotifyNode::kMatch && n.parent == sheet) {
      ++sheetMatches;
      EXPECT_NE(n.match->GetParticipant(1), nullptr);
    }
  }
  EXPECT_EQ(sheetMatches, 2);
  EXPECT_EQ(rules.Nodes()[static_cast<size_t>(sheet)].live,
            &knockout->GetTournament()->GetSheet(0)->NotifyFlags());

  // Under every match its two sides, named after the players.
  int matchCount = 0;
  for (int i = 0; i < rules.GetNodeCount(); ++i) {
    const CNotifyNode& n = rules.Nodes()[static_cast<size_t>(i)];
    if (n.kind != CNotifyNode::kMatch) continue;
    ++matchCount;
    EXPECT_EQ(n.label, "Match #" + std::to_string(n.match->GetNumber()));
    const CNotifyNode& first = rules.Nodes()[static_cast<size_t>(i + 1)];
    const CNotifyNode& second = rules.Nodes()[static_cast<size_t>(i + 2)];
    EXPECT_EQ(first.label, "#1: " + n.match->GetParticipant(0)->GetFullDisplayName());
    EXPECT_EQ(second.label, "#2: " + n.match->GetParticipant(1)->GetFullDisplayName());
    EXPECT_EQ(first.parent, i);
    EXPECT_EQ(second.side, 1);
    EXPECT_EQ(second.live, nullptr);
  }
  // Three groups of four (6 each), the group of three (3), the knock-out's two.
  EXPECT_EQ(matchCount, 3 * 6 + 3 + 2);
  (void)groups;
  (void)single;
}

// Clicks work on the copies only: a match cannot be unchecked while its notifications are on, a
// side toggles its own bit (both bits on count as on for either side), OK writes the copies back
// and Cancel (no Apply) keeps the words.
TEST_F(NotifyOverviewTest, ClicksChangeTheCopiesAndOkWritesThemBack) {
  CGroupedMatches* group = SingleGroup("G3", 3, 0);
  ASSERT_NE(group, nullptr);
  CTMatch* match = group->GetMatch(0);
  CNotifyOverviewRules rules;
  rules.SetMeeting(&doc_->Meeting());
  const int m = Find(rules, "Match #" + std::to_string(match->GetNumber()));
  ASSERT_GT(m, 0);
  EXPECT_FALSE(rules.IsChecked(m));
  EXPECT_FALSE(rules.IsChecked(m + 1));

  EXPECT_TRUE(rules.Click(m, true));
  EXPECT_TRUE(rules.IsChecked(m));
  EXPECT_TRUE(rules.Click(m, false));
  EXPECT_TRUE(rules.IsChecked(m)) << "the check box only sets the assigned bit";
  EXPECT_TRUE(rules.Click(m + 1, true));  // "#1": side 0
  EXPECT_TRUE(rules.IsChecked(m + 1));
  EXPECT_FALSE(rules.IsChecked(m + 2));
  EXPECT_EQ(match->NotifyFlags().GetValue(), 1u) << "nothing written before OK";

  // Both sides on: each side item shows on; clicking "#1" clears bit 4 only.
  EXPECT_TRUE(rules.Click(m + 2, true));
  EXPECT_TRUE(rules.Click(m + 1, false));
  EXPECT_FALSE(rules.IsChecked(m + 1));
  EXPECT_TRUE(rules.IsChecked(m + 2));

  rules.Apply();
  EXPECT_EQ(match->NotifyFlags().GetValue(),
            CNotifyFlags::kOn | CNotifyFlags::kAssigned | CNotifyFlags::kSide1);
  EXPECT_EQ(doc_->Meeting().NotifyFlags().GetValue(), 1u);

  // A new overview starts from the words; Cancel is simply no Apply.
  CNotifyOverviewRules again;
  again.SetMeeting(&doc_->Meeting());
  EXPECT_TRUE(again.IsChecked(m));
  EXPECT_TRUE(again.Click(0, true));
  EXPECT_EQ(doc_->Meeting().NotifyFlags().GetValue(), 1u);
}

// A click outside the tree and a side without its match above are reported and change nothing.
TEST_F(NotifyOverviewTest, BadClicksAreReported) {
  SingleGroup("G3", 3, 0);
  CNotifyOverviewRules rules;
  rules.SetMeeting(&doc_->Meeting());
  const int n = rules.GetNodeCount();
  prompter_.ExpectMessage(
      "Error: index out of bounds: " + std::to_string(n) + ":" + std::to_string(n),
      MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(rules.Click(n, true));
  prompter_.ExpectMessage("Error: index out of bounds: -1:" + std::to_string(n), MessageKind::Plain,
                          MessageButtons::Ok, Answer::Ok);
  EXPECT_FALSE(rules.Click(-1, true));
  prompter_.ExpectMessage(kNotifyUseGroupsMenu, MessageKind::Plain, MessageButtons::Ok, Answer::Ok);
  rules.RunAssignCommand();
  prompter_.Verify();

  CNotifyOverviewRules none;
  none.SetMeeting(nullptr);
  EXPECT_EQ(none.GetNodeCount(), 0);
  EXPECT_FALSE(none.IsChecked(0));
}

}  // namespace
}  // namespace qorn
