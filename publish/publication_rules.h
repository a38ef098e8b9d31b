// The rules of the publication windows: the meeting sheet's page "Pubblicazione" (the meeting's
// 12-character publication id and the permission to upload) and the dialog "Pubblicazione gare"
// (which competitions go into the publication file, and whether the schedule of the matches not
// played yet is published). No windows: the window classes only move values.
#pragma once

#include <string>
#include <vector>

namespace qorn {

class CGara;
class CGare;
class CManifestazione;

class CPublicationRules {
 public:
  static constexpr const char* kTitle = "Pubblicazione";
  static constexpr int kCodeLength = 12;
  // The refusal of a code, shown with an OK button; the old id stays.
  static constexpr const char* kInvalidCode =
      "L'ID di stringa non e' valido. "
      "Deve essere esattamente di 12 caratteri, composto solo da numeri o lettere (maiuscole o "
      "minuscole). "
      "Verra' mantenuto quello precedente";

  // Exactly 12 characters, each an ASCII digit or letter.
  static bool IsValidMeetingId(const std::string& text);

  // The meeting's current id and permission.
  void LoadFrom(const CManifestazione& meeting);

  // The controls' values.
  std::string code;
  bool permission = false;

  // The code edit is enabled exactly while the permission box is checked.
  bool CodeEnabled() const { return permission; }

  // The sheet's OK: accepts the code when it is valid, else shows the refusal. The sheet closes
  // in both cases.
  void Ok();
  bool CodeAccepted() const { return accepted_; }
  // After OK: the permission goes into the meeting; the accepted code only while the permission
  // is on.
  void StoreTo(CManifestazione& meeting) const;

 private:
  bool accepted_ = false;
};

class CPublishGaraRules {
 public:
  static constexpr const char* kTitle = "Pubblicazione gare";
  static constexpr const char* kNote = "Solo le gare contrassegnate verranno pubblicate sul web.";
  static constexpr const char* kLogisticsLabel = "Pubblica logistica per gare non ancora iniziate";

  struct Column {
    const char* title;
    int width;
  };
  // "Pub.", "Sigla", "Gara", "Data", "Stato" with their widths.
  static const std::vector<Column>& Columns();
  enum ColumnIndex : int { kNumberColumn, kSiglaColumn, kNameColumn, kDateColumn, kStatusColumn };

  // One row per competition, its cells in the order of the columns: the row number from 1,
  // sigla, name, date text and status text; the check shows the competition's publication flag.
  struct Row {
    std::vector<std::string> cells;
    bool checked = false;
  };

  CPublishGaraRules(CGare* gare, bool publishLogistics);

  const std::vector<Row>& Rows() const { return rows_; }
  void SetChecked(size_t row, bool on);
  // "Pubblica logistica per gare non ancora iniziate".
  bool publishLogistics = false;

  // "Conferma": each competition's publication flag becomes its row's check.
  void Confirm();

 private:
  std::vector<CGara*> garas_;
  std::vector<Row> rows_;
};

}  // namespace qorn
