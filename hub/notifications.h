// The player notifications: which match of the day each player is told about, and the rules of
// the notifications overview ("Notifica incontro"), a tree of the meeting with one check box per
// notification word.
//
// The day rule: every participant of the matches handed over gets, for each day, one announced
// match, the first one by start time; that match's word is set assigned with the side bit of the
// participant. The groups hand their matches over through the engines' notifier interface, which
// InstallMatchNotifier fills with this notifier.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engines/match_notifier.h"
#include "model/notify_flags.h"

namespace qorn {

class CManifestazione;
class CMember;
class CTMatch;

// ---------------------------------------------------------------------------------------------
// The day rule.

class CDayMatchNotifier : public CMatchNotifier {
 public:
  // 1 when the match has a day above 0 and a start time of 0 or more: it joins the list of its
  // day. Otherwise 0 and the match (and its word) is left alone.
  int Add(CTMatch* match);
  void AddMatch(CTMatch* match) override { Add(match); }
  // Runs the day rule on every day list in ascending day order.
  void Assign() override;

  // The number of days and of matches held.
  int GetDayCount() const { return static_cast<int>(m_days.size()); }
  int GetMatchCount() const;

 private:
  std::map<int32_t, std::vector<CTMatch*>> m_days;
};

// The day rule over one day's matches (sorted here by start time; equal times keep their order).
void AssignDayNotifications(std::vector<CTMatch*>& matches);

// Installs the day rule as the notifier the groups use ("Imposta notifiche ai giocatori").
void InstallMatchNotifier();

// ---------------------------------------------------------------------------------------------
// The overview's rules.

// One item of the overview tree.
struct CNotifyNode {
  enum Kind { kMeeting = 0, kGara = 1, kGroup = 2, kSheet = 3, kMatch = 4, kSide = 5 };
  Kind kind = kMeeting;
  std::string label;
  int parent = -1;               // the index of the parent item; -1 for the root
  CNotifyFlags* live = nullptr;  // the object's word; none for a side
  CNotifyFlags copy;             // the working copy (kinds 0 to 4)
  CTMatch* match = nullptr;      // kinds 4 and 5
  int side = -1;                 // kind 5: 0 for the item numbered 1, 1 for the one numbered 2
};

inline constexpr char kNotifyOverviewCaption[] = "Notifica incontro";
inline constexpr char kNotifyOverviewBox[] = "Manifestazione";
inline constexpr char kNotifyOverviewMenu[] = "Operazioni";
inline constexpr char kNotifyAssignItem[] = "Assegna notifiche";
inline constexpr int kCmdNotifyAssign = 33006;
inline constexpr char kNotifyUseGroupsMenu[] = "Usare il menù gironi...";
inline constexpr char kNotifyIndexOutOfBounds[] = "Error: index out of bounds: %d:%d";
inline constexpr char kNotifyInternalError1[] = "Internal error #1";
inline constexpr char kNotifyInternalError2[] = "Internal error #2";

class CNotifyOverviewRules {
 public:
  // Builds the tree of the meeting (null: an empty tree): the meeting, its competitions, their
  // groups or draw sheets, the matches that have both participants and their two sides.
  void SetMeeting(CManifestazione* meeting);

  const std::vector<CNotifyNode>& Nodes() const { return m_nodes; }
  int GetNodeCount() const { return static_cast<int>(m_nodes.size()); }
  // The check state of item index (false out of range): kinds 0 to 4 the assigned bit of the
  // working copy; a side when its match's copy is assigned and the side is on.
  bool IsChecked(int index) const;

  // A click on the check box of item index, which now shows checked. Kinds 0 to 4 set the
  // assigned bit of the copy (a clear only takes while the word's notifications are off); a side
  // toggles its bit on the match's copy. An index outside the tree or a side without its match
  // just above is reported through the prompter and changes nothing; false then.
  bool Click(int index, bool checked);

  // The menu's and the context menu's "Assegna notifiche": the assignment runs from the groups.
  void RunAssignCommand() const;

  // OK: every working copy of kinds 0 to 4 written back into its word. Cancel writes nothing.
  void Apply();

 private:
  int Add(CNotifyNode node);
  void AddMatches(int parent, const std::vector<CTMatch*>& matches);

  std::vector<CNotifyNode> m_nodes;
};

}  // namespace qorn
