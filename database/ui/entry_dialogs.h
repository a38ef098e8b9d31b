// The small modal dialogs around the entries of a competition. Each is a stack object of its
// caller, set up before ShowModal and read after it; none changes the model by itself. The rules
// are in database/ui/entry_dialog_rules.h.
//
//   CWarnDlg warn(parent);                 // the warnings of the entry checks
//   warn.SetGara(gara); warn.SetMember(member); warn.SetWarnings(list);
//   warn.SetViewMode(false);               // true: only "Chiudi"
//   warn.ShowModal();  warn.GetOutcome();  // kCancel, kEnter ("Iscrivi"), kDontEnter
//
//   CSanzioniDlg sanctions(parent);        // the disciplinary state of one entry
//   sanctions.LoadFromEntry(member, entry.flags, entry.text);
//   if (sanctions.ShowModal() == wxID_OK) sanctions.StoreToEntry(&entry.flags, &entry.text);
//
//   CNuovaQuotaDlg fee(parent);            // one fee, [0, 1000) in whole cents
//   fee.SetFee(gara->GetDefaultFee());
//   if (fee.ShowModal() == wxID_OK) use(fee.GetFeeCents());
//
//   CSecViewDlg sectors(parent); sectors.SetReferenceDay(gara->GetDayNumber());
//
//   CPlaceHolderReplaceDlg choice(parent); // the placeholder a database player replaces
//   choice.SetPlaceholders(list); choice.SetPlayerText(player->GetFullDisplayName());
//   if (choice.ShowModal() == wxID_OK && choice.GetChosen() >= 0) use(list[choice.GetChosen()]);
#pragma once

#include <wx/dialog.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "database/ui/entry_dialog_rules.h"

class wxButton;
class wxChoice;
class wxCommandEvent;
class wxListCtrl;
class wxRadioButton;
class wxStaticBox;
class wxTextCtrl;

namespace qorn {

class CMyIcons;

// ---- "Rilevati possibil conflitti" ----

class CWarnDlg : public wxDialog {
 public:
  enum {
    kIdDontEnter = 1174,
    kIdName = 1175,
    kIdList = 1176,
    kIdCategory = 1177,
    kIdSector = 1178,
    kIdType = 1179,
    kIdSigla = 1180,
    kIdDate = 1181,
  };
  explicit CWarnDlg(wxWindow* parent);
  ~CWarnDlg() override;

  void SetViewMode(bool on) { viewMode_ = on; }
  void SetGara(const CGara* gara) { gara_ = gara; }
  void SetMember(const CMember* member) { member_ = member; }
  void SetWarnings(const CEntryWarningList& warnings) { warnings_ = warnings; }
  const CEntryWarningList& GetWarnings() const { return warnings_; }

  // After ShowModal: how the dialog was closed; the enter flag is set by "Iscrivi" only.
  CWarnOutcome GetOutcome() const { return outcome_; }
  bool GetEnterFlag() const { return outcome_ == CWarnOutcome::kEnter; }

  bool TransferDataToWindow() override;

 private:
  void OnEnter(wxCommandEvent& event);
  void OnDontEnter(wxCommandEvent& event);
  void OnCancel(wxCommandEvent& event);

  bool viewMode_ = false;
  const CGara* gara_ = nullptr;
  const CMember* member_ = nullptr;
  CEntryWarningList warnings_;
  CWarnOutcome outcome_ = CWarnOutcome::kCancel;
  std::unique_ptr<CMyIcons> icons_;
  wxTextCtrl* name_ = nullptr;
  wxTextCtrl* category_ = nullptr;
  wxTextCtrl* sector_ = nullptr;
  wxTextCtrl* type_ = nullptr;
  wxTextCtrl* sigla_ = nullptr;
  wxTextCtrl* date_ = nullptr;
  wxListCtrl* list_ = nullptr;
  wxButton* enter_ = nullptr;
  wxButton* dontEnter_ = nullptr;
  wxButton* cancel_ = nullptr;
};

// ---- "Sanzioni Disciplinari" ----

class CSanzioniDlg : public wxDialog {
 public:
  enum { kIdNotes = 1193, kIdReason = 1442, kIdInOrder = 1443, kIdDisqualified = 1448 };
  explicit CSanzioniDlg(wxWindow* parent);

  // 1; the state, reason, notes and caption from the entry.
  int LoadFromEntry(const CMember* member, int32_t code, const std::string& notes);
  // 1; the code and notes to write into the entry.
  int StoreToEntry(int32_t* code, std::string* notes) const;
  const CSanctionState& State() const { return state_; }

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

 private:
  void UpdateControls();
  void OnStateChanged(wxCommandEvent& event);
  void OnReason(wxCommandEvent& event);

  CSanctionState state_;
  wxRadioButton* inOrder_ = nullptr;
  wxRadioButton* disqualified_ = nullptr;
  wxChoice* reason_ = nullptr;
  wxTextCtrl* notes_ = nullptr;
};

// ---- "Cambio quota iscrizione" ----

class CNuovaQuotaDlg : public wxDialog {
 public:
  enum { kIdFee = 1193 };
  explicit CNuovaQuotaDlg(wxWindow* parent);

  // The fee shown at first (currency units; taken to the cent).
  void SetFee(double amount);
  void SetFeeCents(int32_t cents) { cents_ = cents; }
  // After OK: the fee typed, within [0, 1000), in cents and in currency units.
  int32_t GetFeeCents() const { return cents_; }
  double GetFee() const { return cents_ * 0.01; }

  bool TransferDataToWindow() override;
  bool Validate() override;
  bool TransferDataFromWindow() override;

 private:
  int32_t cents_ = 0;
  wxTextCtrl* fee_ = nullptr;
};

// ---- "Tabella settori giocatori" ----

class CSecViewDlg : public wxDialog {
 public:
  enum { kIdList = 1172, kIdGroup = 1173 };
  explicit CSecViewDlg(wxWindow* parent);

  void SetReferenceDay(int day) { referenceDay_ = day; }
  const std::vector<CSectorRow>& GetRows() const { return rows_; }

  bool TransferDataToWindow() override;

 private:
  int referenceDay_ = 0;
  std::vector<CSectorRow> rows_;
  wxStaticBox* group_ = nullptr;
  wxListCtrl* list_ = nullptr;
};

// ---- "Sostituzione/ripristino segnaposto" ----

class CPlaceHolderReplaceDlg : public wxDialog {
 public:
  enum { kIdPlayer = 1193, kIdPlaceholders = 1580 };
  explicit CPlaceHolderReplaceDlg(wxWindow* parent);

  // (entry index, placeholder member) pairs of the competition's placeholder entries.
  void SetPlaceholders(std::vector<std::pair<int, CMember*>> list) {
    choice_.SetPlaceholders(std::move(list));
  }
  // The database player's full display name (at most 255 characters shown).
  void SetPlayerText(const std::string& text) { playerText_ = text; }
  // After OK: the index into the list, -1 when there was none to choose.
  int GetChosen() const { return choice_.GetChosen(); }

  bool TransferDataToWindow() override;
  bool TransferDataFromWindow() override;

 private:
  CPlaceholderChoice choice_;
  std::string playerText_;
  wxTextCtrl* player_ = nullptr;
  wxChoice* placeholders_ = nullptr;
};

}  // namespace qorn
