// The notifications overview ("Notifica incontro"): the meeting as a tree with one check box per
// notification word (meeting, competitions, groups, draw sheets, matches and their two players),
// over CNotifyOverviewRules (hub/notifications.h). A click changes the working copies only; OK
// writes them back, Cancel forgets them. RunNotificationSummary is the document's "Notifiche ai
// giocatori > Quadro riepilogativo".
#pragma once

#include <wx/dialog.h>
#include <wx/treelist.h>

#include <vector>

#include "hub/notifications.h"

class wxButton;

namespace qorn {

class CQornDoc;

class CMatchNotifierDlg : public wxDialog {
 public:
  enum { kIdTree = 1588, kIdOperations = 1589 };

  // The rules are filled (SetMeeting) by the caller.
  CMatchNotifierDlg(wxWindow* parent, CNotifyOverviewRules& rules);

  wxTreeListCtrl* Tree() const { return m_tree; }
  // The tree item of node index (invalid out of range).
  wxTreeListItem Item(int index) const;
  // What a click on the check box of node index does: the control's box flips, the rules take the
  // click and every box shows the rules' state again.
  void ToggleCheck(int index);
  // Every box as the rules say.
  void RefreshChecks();
  // The "Operazioni" menu, also the tree's context menu.
  void ShowOperationsMenu();

 private:
  void OnItemChecked(wxTreeListEvent& event);
  void OnContextMenu(wxTreeListEvent& event);
  void OnMenuCommand(wxCommandEvent& event);
  void OnOk(wxCommandEvent& event);
  // The rules' click on the item's node.
  void TakeClick(wxTreeListItem item);

  CNotifyOverviewRules& m_rules;
  wxTreeListCtrl* m_tree = nullptr;
  std::vector<wxTreeListItem> m_items;  // by node index
};

// "Quadro riepilogativo": the overview of the document's meeting; OK marks the document modified.
// True when the document changed.
bool RunNotificationSummary(wxWindow* parent, CQornDoc& doc);

}  // namespace qorn
