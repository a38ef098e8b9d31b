// The dialog "Riepilogo modifiche apportate al database NORBA": the clubs and players that the
// person inserted or changed in the loaded database, one list each.
#pragma once

#include <wx/dialog.h>

#include <array>
#include <string>
#include <vector>

class wxListCtrl;
class wxStaticBoxSizer;

namespace qorn {

class CDataBase;
class CSocieta;

// The rules of the dialog: which rows the two lists show and the captions of their groups.
class CDatabaseChanges {
 public:
  static constexpr const char* kTitle = "Riepilogo modifiche apportate al database NORBA";
  static constexpr const char* kButtonClose = "Chiudi";
  // Origins and registry states of the rows listed: 2 inserted, 4 changed.
  static constexpr int kChangeMask = 6;

  // The columns both lists start with: "ID", "Azione", "Nome"; then the clubs list has
  // "Regione" and "Prov.", the players list "Tessera" and "Nascita".
  enum SharedColumn : int { kIdColumn, kActionColumn, kNameColumn };
  enum ClubColumn : int { kClubRegionColumn = kNameColumn + 1, kClubProvinceColumn };
  enum PlayerColumn : int { kPlayerCardColumn = kNameColumn + 1, kPlayerBirthColumn };
  static constexpr int kColumnCount = 5;

  struct Column {
    const char* title;
    int align;  // 0 left, 1 centred
    int width;
  };
  static const std::array<Column, kColumnCount> kClubColumns;
  static const std::array<Column, kColumnCount> kPlayerColumns;

  using Row = std::array<std::string, kColumnCount>;

  // Either may be null (its list stays empty).
  CDatabaseChanges(const CDataBase* database, const CSocieta* clubs);

  // Clubs whose state is in the mask, in the registry's order: id, "Nuova" (inserted) or
  // "Modificata", name, region name, province letters. A club that cannot be read is skipped.
  const std::vector<Row>& ClubRows() const { return clubRows_; }
  // Members whose origin is in the mask, in database order: unique id, "Nuovo" (made by the
  // person) or "Modificato", full display name, card number, birth date "dd/mm/yyyy".
  const std::vector<Row>& PlayerRows() const { return playerRows_; }

  // "Societa' inserite o modificate (%d element%c)" and "Giocatori inseriti o modificati
  // (%d element%c)": 'o' for one, 'i' otherwise.
  std::string ClubCaption() const;
  std::string PlayerCaption() const;

 private:
  std::vector<Row> clubRows_;
  std::vector<Row> playerRows_;
};

// The dialog over the rules; "Chiudi" ends it.
class CModDBNORBA : public wxDialog {
 public:
  CModDBNORBA(wxWindow* parent, const CDataBase* database, const CSocieta* clubs);

  wxListCtrl* ClubList() const { return clubList_; }
  wxListCtrl* PlayerList() const { return playerList_; }
  const CDatabaseChanges& Changes() const { return changes_; }

 private:
  CDatabaseChanges changes_;
  wxListCtrl* clubList_ = nullptr;
  wxListCtrl* playerList_ = nullptr;
};

}  // namespace qorn
