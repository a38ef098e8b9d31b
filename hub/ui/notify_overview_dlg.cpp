/*
 * Builds a check-box tree from the node list of the rules object and keeps the two joined by
 * index: m_items[i] and the client data of that item both stand for node i. A click goes through
 * TakeClick to the rules, and then the boxes are set again from the rules, so the rules and not
 * the control decide what is shown. The constructor reads the nodes once, so the rules must hold
 * the meeting before the dialog is created. OK applies the rules before the dialog closes.
 */
#include "hub/ui/notify_overview_dlg.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statbox.h>

#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "ui/wx_text.h"

namespace qorn {

namespace {

// The node index an item stands for.
class CNodeIndex : public wxClientData {
 public:
  explicit CNodeIndex(int index) : m_index(index) {}
  int Get() const { return m_index; }

 private:
  int m_index;
};

}  // namespace

CMatchNotifierDlg::CMatchNotifierDlg(wxWindow* parent, CNotifyOverviewRules& rules)
    : wxDialog(parent, wxID_ANY, ToWx(kNotifyOverviewCaption), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_rules(rules) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, ToWx(kNotifyOverviewBox));
  m_tree = new wxTreeListCtrl(box->GetStaticBox(), kIdTree, wxDefaultPosition,
                              FromDIP(wxSize(460, 480)), wxTL_CHECKBOX | wxTL_NO_HEADER);
  m_tree->AppendColumn(wxString(), FromDIP(440));
  box->Add(m_tree, 1, wxEXPAND | wxALL, 4);

  // Every node under its parent, which always comes before it.
  const std::vector<CNotifyNode>& nodes = m_rules.Nodes();
  m_items.reserve(nodes.size());
  for (size_t i = 0; i < nodes.size(); ++i) {
    const CNotifyNode& node = nodes[i];
    // m_items holds just the items before i, so node 3 can hang only under nodes 0 to 2; a
    // negative or later parent index puts the node directly under the root.
    const wxTreeListItem parent =
        node.parent >= 0 && static_cast<size_t>(node.parent) < m_items.size()
            ? m_items[static_cast<size_t>(node.parent)]
            : m_tree->GetRootItem();
    const wxTreeListItem item = m_tree->AppendItem(parent, ToWx(node.label));
    // The tree takes ownership of the client data and deletes it with the item.
    m_tree->SetItemData(item, new CNodeIndex(static_cast<int>(i)));
    m_items.push_back(item);
  }
  // The meeting and its competitions open, the groups and sheets closed.
  for (size_t i = 0; i < nodes.size(); ++i) {
    if (nodes[i].kind == CNotifyNode::kMeeting || nodes[i].kind == CNotifyNode::kGara) {
      m_tree->Expand(m_items[i]);
    }
  }
  RefreshChecks();

  // Dialogs carry no menu bar: "Operazioni" is a button that opens the menu.
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, kIdOperations, ToWx(kNotifyOverviewMenu)), 0, wxRIGHT, 8);
  buttons->AddStretchSpacer();
  buttons->Add(new wxButton(this, wxID_OK, ToWx("OK")), 0, wxRIGHT, 8);
  buttons->Add(new wxButton(this, wxID_CANCEL, ToWx("Annulla")), 0);

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(box, 1, wxEXPAND | wxALL, 8);
  top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizerAndFit(top);

  m_tree->Bind(wxEVT_TREELIST_ITEM_CHECKED, &CMatchNotifierDlg::OnItemChecked, this);
  m_tree->Bind(wxEVT_TREELIST_ITEM_CONTEXT_MENU, &CMatchNotifierDlg::OnContextMenu, this);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { ShowOperationsMenu(); }, kIdOperations);
  Bind(wxEVT_MENU, &CMatchNotifierDlg::OnMenuCommand, this, kCmdNotifyAssign);
  // OK needs its own handler so that Apply runs before the dialog ends; Cancel keeps the handling
  // of wxDialog, which closes without it.
  Bind(wxEVT_BUTTON, &CMatchNotifierDlg::OnOk, this, wxID_OK);
}

wxTreeListItem CMatchNotifierDlg::Item(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_items.size()) return wxTreeListItem();
  return m_items[static_cast<size_t>(index)];
}

void CMatchNotifierDlg::RefreshChecks() {
  for (size_t i = 0; i < m_items.size(); ++i) {
    m_tree->CheckItem(m_items[i],
                      m_rules.IsChecked(static_cast<int>(i)) ? wxCHK_CHECKED : wxCHK_UNCHECKED);
  }
}

void CMatchNotifierDlg::TakeClick(wxTreeListItem item) {
  if (!item.IsOk()) return;
  const auto* data = dynamic_cast<CNodeIndex*>(m_tree->GetItemData(item));
  const int index = data != nullptr ? data->Get() : -1;
  // The control's state is read before RefreshChecks, which overwrites it with the answer of the
  // rules.
  m_rules.Click(index, m_tree->GetCheckedState(item) == wxCHK_CHECKED);
  RefreshChecks();
}

void CMatchNotifierDlg::ToggleCheck(int index) {
  const wxTreeListItem item = Item(index);
  if (!item.IsOk()) return;
  m_tree->CheckItem(
      item, m_tree->GetCheckedState(item) == wxCHK_CHECKED ? wxCHK_UNCHECKED : wxCHK_CHECKED);
  // CheckItem called from code sends no checked event, so the click is handed on here; without
  // this the box would flip and the rules would not know.
  TakeClick(item);
}

void CMatchNotifierDlg::OnItemChecked(wxTreeListEvent& event) {
  // The control has already changed the box: the new state is the clicked one.
  TakeClick(event.GetItem());
}

void CMatchNotifierDlg::ShowOperationsMenu() {
  wxMenu menu;
  menu.Append(kCmdNotifyAssign, ToWx(kNotifyAssignItem));
  // PopupMenu returns only once the menu is dismissed, so the menu can live on the stack. Its
  // command arrives at this dialog, where kCmdNotifyAssign is bound.
  PopupMenu(&menu);
}

void CMatchNotifierDlg::OnContextMenu(wxTreeListEvent&) { ShowOperationsMenu(); }

void CMatchNotifierDlg::OnMenuCommand(wxCommandEvent&) { m_rules.RunAssignCommand(); }

void CMatchNotifierDlg::OnOk(wxCommandEvent&) {
  m_rules.Apply();
  EndModal(wxID_OK);
}

bool RunNotificationSummary(wxWindow* parent, CQornDoc& doc) {
  // Declared before the dialog, which holds a reference to it, and so destroyed after it.
  CNotifyOverviewRules rules;
  rules.SetMeeting(&doc.Meeting());
  CMatchNotifierDlg dialog(parent, rules);
  if (dialog.ShowModal() == wxID_CANCEL) return false;
  // OK marks the document modified even when no box was changed.
  doc.SetModifiedFlag(true);
  return true;
}

}  // namespace qorn
