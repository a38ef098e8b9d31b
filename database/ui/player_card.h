// The player card "Dettagli giocatore": one single player's identity, club, ranking data, sector
// choice and, where the caller wants them, bib number and entry fee. The rules are in
// database/ui/player_card_rules.h.
//
//   CPlayerCard card(parent);
//   card.SetRegistry(doc->GetClubs());
//   card.HideFee(true);                   // the fee only for an entry's details
//   card.SetReadOnly(true);               // identity fields cannot be changed
//   card.SetBibMode(kBibEditable);        // kBibHidden, kBibReadOnly, kBibEditable
//   card.LoadFromPlayer(player);          // StartNewPlayer(id, club) for a new player
//   if (card.ShowModal() == wxID_OK && card.StoreToPlayer(player) == 1) use(card.GetFeeCents());
#pragma once

#include <wx/dialog.h>

#include <cstdint>

#include "database/ui/player_card_rules.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;

namespace qorn {

class CPlayerCard : public wxDialog {
 public:
  enum {
    kIdFirstName = 1058,
    kIdSurname = 1059,
    kIdClub = 1062,
    kIdNationality = 1063,
    kIdNationalPoints = 1064,
    kIdRegionalPoints = 1065,
    kIdSex = 1069,
    kIdBib = 1070,
    kIdCardNumber = 1071,
    kIdBibLabel = 1073,
    kIdBirthDate = 1080,
    kIdNationalCategory = 1182,
    kIdRegionalCategory = 1183,
    kIdFind = 1190,
    kIdFee = 1193,
    kIdPlayerId = 1194,
    kIdFeeLabel = 1275,
    kIdSector = 1359,
    kIdMark = 1360,
  };
  explicit CPlayerCard(wxWindow* parent);

  // ---- Settings ----
  void HideFee(bool hide) { rules_.hideFee = hide; }
  void SetRegistry(CSocieta* registry) { rules_.SetRegistry(registry); }
  void SetReadOnly(bool on) { rules_.readOnly = on; }
  void SetBibMode(int mode) { rules_.bibMode = mode; }

  // ---- Fields ----
  int LoadFromPlayer(const CMember* player) { return rules_.LoadFromPlayer(player); }
  int StoreToPlayer(CMember* player) const { return rules_.StoreToPlayer(player); }
  void SelectClub(int32_t clubId) { rules_.SelectClub(clubId); }
  void StartNewPlayer(int32_t playerId, int32_t clubId) { rules_.StartNewPlayer(playerId, clubId); }
  void SetFee(double amount) { rules_.SetFee(amount); }
  double GetFee() const { return rules_.GetFee(); }
  int32_t GetFeeCents() const { return rules_.Fields().feeCents; }
  int32_t GetBibNumber() const { return rules_.Fields().bibNumber; }
  CPlayerCardRules& Rules() { return rules_; }

  bool TransferDataToWindow() override;
  bool Validate() override;
  bool TransferDataFromWindow() override;

 private:
  // Reads the controls into fields; false with the message of the first value that is not a
  // number within its range (and the control that holds it).
  bool ReadControls(CPlayerCardFields* fields, std::string* message, wxWindow** control) const;
  void ApplyReadOnly();
  void OnFindClub(wxCommandEvent& event);
  void OnClub(wxCommandEvent& event);

  CPlayerCardRules rules_;
  wxTextCtrl* firstName_ = nullptr;
  wxTextCtrl* surname_ = nullptr;
  wxTextCtrl* cardNumber_ = nullptr;
  wxTextCtrl* nationalPoints_ = nullptr;
  wxChoice* nationalCategory_ = nullptr;
  wxTextCtrl* regionalPoints_ = nullptr;
  wxChoice* regionalCategory_ = nullptr;
  wxChoice* sex_ = nullptr;
  wxTextCtrl* birthDate_ = nullptr;
  wxChoice* nationality_ = nullptr;
  wxChoice* sector_ = nullptr;
  wxChoice* club_ = nullptr;
  wxButton* find_ = nullptr;
  wxStaticText* bibLabel_ = nullptr;
  wxTextCtrl* bib_ = nullptr;
  wxStaticText* feeLabel_ = nullptr;
  wxTextCtrl* fee_ = nullptr;
  wxTextCtrl* playerId_ = nullptr;
  wxCheckBox* mark_ = nullptr;
  wxButton* ok_ = nullptr;
  wxButton* cancel_ = nullptr;
};

}  // namespace qorn
