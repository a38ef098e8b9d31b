// The pair and team dialog "Doppio o squadra" and the components panel of the entries pane. The
// rules are in database/ui/team_dialog_rules.h.
//
//   CSquadraDlg dlg(parent);
//   dlg.SetRegistry(doc->GetClubs());
//   dlg.EnableClubChoice(false);          // details of an entered pair or team
//   dlg.LoadFromMember(pair);             // or SetTeamName / SetDbid / SelectClub for a new one
//   dlg.SetFee(entry.GetFee());           // or dlg.HideFee(true)
//   if (dlg.ShowModal() == wxID_OK) { dlg.StoreToMember(pair); use(dlg.GetFeeCents()); }
//
//   auto* panel = new CSquadreChildDlg(pane, doc);   // child of the entries pane
//   panel->ShowEntry(gara, pair);                    // null pair: nothing shown
//   panel->SetButtonsDisabled(true);
//   panel->SetPairChangedHandler([](CMember* pair) { /* rewrite the pair's row */ });
#pragma once

#include <wx/dialog.h>
#include <wx/panel.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "database/ui/team_dialog_rules.h"

class wxButton;
class wxChoice;
class wxCommandEvent;
class wxListCtrl;
class wxSizeEvent;
class wxStaticText;
class wxTextCtrl;

namespace qorn {

class CMyIcons;

class CSquadraDlg : public wxDialog {
 public:
  enum {
    kIdName = 1074,
    kIdClub = 1075,
    kIdFind = 1191,
    kIdFee = 1193,
    kIdDbid = 1194,
    kIdFeeLabel = 1276,
  };
  explicit CSquadraDlg(wxWindow* parent);

  // ---- Settings ----
  void HideFee(bool hide) { rules_.hideFee = hide; }
  void SetRegistry(CSocieta* registry) { rules_.SetRegistry(registry); }
  void EnableClubChoice(bool enable) { rules_.clubChoiceEnabled = enable; }

  // ---- Fields ----
  int LoadFromMember(const CMember* member) { return rules_.LoadFromMember(member); }
  int StoreToMember(CMember* member) const { return rules_.StoreToMember(member); }
  void SelectClub(int32_t clubId) { rules_.SelectClub(clubId); }
  void PresetClub(int32_t clubId) { rules_.SelectClub(clubId); }
  void SetTeamName(const std::string& name) { rules_.Fields().name = name; }
  const std::string& GetTeamName() const { return rules_.Fields().name; }
  void SetFee(double amount) { rules_.SetFee(amount); }
  double GetFee() const { return rules_.GetFee(); }
  int32_t GetFeeCents() const { return rules_.Fields().feeCents; }
  void SetDbid(int32_t id) { rules_.Fields().dbid = static_cast<uint32_t>(id); }
  int32_t GetDbid() const {
    return static_cast<int32_t>(static_cast<uint32_t>(rules_.Fields().dbid));
  }
  CSquadraRules& Rules() { return rules_; }

  bool TransferDataToWindow() override;
  bool Validate() override;
  bool TransferDataFromWindow() override;

 private:
  void OnFind(wxCommandEvent& event);
  void OnClub(wxCommandEvent& event);
  void OnEnter(wxCommandEvent& event);

  CSquadraRules rules_;
  wxTextCtrl* name_ = nullptr;
  wxChoice* club_ = nullptr;
  wxButton* find_ = nullptr;
  wxStaticText* feeLabel_ = nullptr;
  wxTextCtrl* fee_ = nullptr;
  wxTextCtrl* dbid_ = nullptr;
};

// The components panel: the components of the pair or team selected in the entries list, with
// "Controlla", "Dettagli giocatore" and "Elimina giocatore".
class CSquadreChildDlg : public wxPanel {
 public:
  enum { kIdList = 1053, kIdCheck = 1054, kIdDetails = 1055, kIdRemove = 1056 };
  // The document must outlive the panel.
  CSquadreChildDlg(wxWindow* parent, CQornDoc* doc);
  ~CSquadreChildDlg() override;

  // Shows the components of pair in the competition (nothing when either is null), then tells
  // the owner that the pair's own row should be rewritten; so does a removal of components.
  void ShowEntry(CGara* gara, CMember* pair);
  void SetButtonsDisabled(bool disabled);
  void SetPairChangedHandler(std::function<void(CMember*)> handler) {
    pairChanged_ = std::move(handler);
  }
  const CComponentsPanelRules& Rules() const { return rules_; }
  wxListCtrl* GetList() const { return list_; }

  // The button handlers (also for tests).
  void OnCheckPair();
  void OnComponentDetails();
  void OnRemoveComponents();

 private:
  void FillList();
  // Tells the owner that the pair shown changed: its own row is rewritten.
  void TellPairChanged();
  void FillRow(int row, CMember* component);
  // Sizes the columns to the rows shown: number, points and bib whole, the name giving way to them
  // within the list's window.
  void FitColumns();
  std::vector<int> SelectedRows() const;
  void OnSize(wxSizeEvent& event);

  CQornDoc* doc_;
  CComponentsPanelRules rules_;
  std::function<void(CMember*)> pairChanged_;
  std::unique_ptr<CMyIcons> icons_;
  wxListCtrl* list_ = nullptr;
  wxButton* check_ = nullptr;
  wxButton* details_ = nullptr;
  wxButton* remove_ = nullptr;
};

}  // namespace qorn
