// The rules of the competition dialog "Nuova gara / Modifica gara": the values it edits, which
// controls are enabled and what they show, the checks and questions of its OK, and how it reads
// and writes a competition. The window (CDettagliGara) only moves these values to and from its
// controls and calls the rules on every change.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/gara.h"

namespace qorn {

class CGara;
struct GaraTypeRecord;

// The values of the local option pages that the competition dialog hands to its sheet
// "Preferenze locali" and takes back after OK.
struct CGaraLocalOptions {
  int matchMinutes = 30;
  int setsIndex = 1;
  int distributionMode = 0;
  int flexibleGroups = 0;
  int32_t teamFormat = 0;  // packed CGaraSquadraCode
  int ignoreSeedsConsolation = 0;
  int qualifiersPerGroup = 2;
  int ignoreSeedsTopB = 1;
  int topANoGroups = 0;
  int validForMedals = 1;
  int hierarchicalDraw = 0;
  int timedSets = 0;
};

class CDettagliGaraRules {
 public:
  static constexpr const char* kCaptionNew = "Nuova gara";
  static constexpr const char* kCaptionModify = "Modifica gara";
  static constexpr const char* kSeedsLabel = "Teste di serie";
  static constexpr const char* kDirectLabel = "Qualific. 2' turno";
  static constexpr const char* kDeprecatedSuffix = " (deprecato)";
  static constexpr int kMaxNameLength = 300;
  static constexpr int kMaxSiglaLength = 5;
  static constexpr int kMaxDateLength = 30;
  static constexpr int kMaxSeeds = 2048;
  static constexpr double kMaxFee = 10000.0;
  static constexpr int kTopAB = 171;

  // Defaults; the type ids of the catalogue in its order; the match length, sets index and
  // group-filling algorithm of the preferences.
  CDettagliGaraRules();

  // ---- Presets of the caller (before Open) ----
  void SetCaption(const std::string& caption) { m_caption = caption; }
  void SetModifyMode(bool on) { m_modify = on; }
  bool IsModifyMode() const { return m_modify; }
  void SetTypeChangeable(bool on) { m_typeChangeable = on; }
  void SetFormatChangeable(bool on) { m_formatChangeable = on; }
  void SetThirdPlaceChangeable(bool on) { m_thirdPlaceChangeable = on; }
  void SetKeepPreset(bool on) { m_keepPreset = on; }
  void SetTypeIndex(int index) { m_typeIndex = index; }
  void SetName(const std::string& name) { m_name = name; }
  void SetDate(const std::string& date) { m_date = date; }
  void AddTakenSigla(const std::string& sigla) { m_takenSiglas.insert(sigla); }
  void SetCancelQuestion(const std::string& text) { m_cancelQuestion = text; }
  // The row of a type id, -1 when absent.
  int FindTypeIndex(int typeId) const;

  // Fills the values from a competition; false when its team-match code does not unpack (after
  // "Problemi col tipo di gara a squadre").
  bool LoadFromGara(const CGara& gara);
  // Writes the values into a competition.
  void StoreToGara(CGara& gara) const;

  // ---- Opening and the rules run on changes ----

  // The opening steps: the copy-name value from the profile, the type rows, the type index, the
  // locks, the Top rows and the formula rule.
  void Open();
  // The type combo changed: the type's code, and its name with the copy-name box.
  void OnTypeChanged();
  // A click on the copy-name box: the type's name when it is checked; the code stays.
  void OnCopyNameClicked();
  void SelectType(int row);
  // The formula combo or the Top combo changed.
  void OnFormulaChanged();
  void SelectFormula(int formula);
  void SelectTopRow(int row);
  // The Top kind of the selected Top row; -1 without one (or while the combo shows "-").
  int GetSelectedTopKind() const;
  // Selects the row of a kind; false for a kind not offered.
  bool SelectTopKind(int kind);
  // The result of the quick selection: selects the row of the id (nothing for an id not listed).
  void ApplyQuickSelection(int typeId);
  // The id of the selected type; -1 without one.
  int SelectedTypeId() const;
  const GaraTypeRecord* SelectedType() const;

  // ---- OK and cancel ----

  // Runs every check of OK in order (messages and questions through the prompter): true when the
  // dialog may close. On true the values hold what was confirmed.
  bool Confirm();
  // Cancel: true when the dialog may close (asks the cancel question when there is one).
  bool Cancel() const;
  bool CheckHierarchicalDraw();

  // ---- The local option sheet ----
  // False when the selected type is not found (nothing happens then).
  bool CanOpenAdvanced() const { return SelectedType() != nullptr; }
  bool ShowsTeamPage() const;
  bool ShowsTopXPage() const { return m_formatChangeable && m_formula == kFormulaTopX; }
  CGaraLocalOptions LocalOptions() const;
  void SetLocalOptions(const CGaraLocalOptions& options);

  // ---- Values and control states ----
  std::string Caption() const;
  const std::vector<int>& TypeIds() const { return m_typeIds; }
  const std::vector<std::string>& TypeRows() const { return m_typeRows; }
  int TypeIndex() const { return m_typeIndex; }
  int Formula() const { return m_formula; }
  const std::vector<std::string>& TopRows() const { return m_topRows; }
  int TopRow() const { return m_topRow; }
  int TopKind() const { return m_topKind; }
  const std::string& Name() const { return m_name; }
  const std::string& Sigla() const { return m_sigla; }
  void SetSigla(const std::string& sigla) { m_sigla = sigla; }
  const std::string& Date() const { return m_date; }
  const std::string& Notes() const { return m_notes; }
  void SetNotes(const std::string& notes) { m_notes = notes; }
  // The seeds edit's text and value.
  const std::string& SeedsText() const { return m_seedsText; }
  void SetSeedsText(const std::string& text) { m_seedsText = text; }
  unsigned Seeds() const { return m_seeds; }
  const std::string& FeeText() const { return m_feeText; }
  void SetFeeText(const std::string& text) { m_feeText = text; }
  double Fee() const { return m_fee; }
  bool CopyName() const { return m_copyName != 0; }
  void SetCopyName(bool on) { m_copyName = on ? 1 : 0; }
  bool ThirdPlace() const { return m_thirdPlace != 0; }
  void SetThirdPlace(bool on) { m_thirdPlace = on ? 1 : 0; }
  bool ClubPoints() const { return m_clubPoints != 0; }
  void SetClubPoints(bool on) { m_clubPoints = on ? 1 : 0; }
  bool Consolation() const { return m_consolation != 0; }
  void SetConsolation(bool on) { m_consolation = on ? 1 : 0; }
  // Rows "3" .. "12".
  int GroupSizeIndex() const { return m_groupSizeIndex; }
  void SetGroupSizeIndex(int index) { m_groupSizeIndex = index; }
  int HierarchicalDraw() const { return m_hierarchical; }
  int MatchMinutes() const { return m_matchMinutes; }
  int QualifiersPerGroup() const { return m_qualifiersPerGroup; }

  bool TypeComboEnabled() const { return m_typeChangeable; }
  bool CopyNameEnabled() const { return m_typeChangeable; }
  bool FormulaEnabled() const { return m_formatChangeable; }
  bool DateEnabled() const { return m_formatChangeable; }
  bool ConsolationEnabled() const { return m_formatChangeable; }
  bool GroupSizeEnabled() const { return m_groupSizeEnabled; }
  bool ThirdPlaceEnabled() const { return m_thirdPlaceEnabled; }
  bool SeedsEnabled() const { return m_seedsEnabled; }
  bool TopEnabled() const { return m_topEnabled; }
  const std::string& SeedsLabel() const { return m_seedsLabel; }

 private:
  void ApplyLocks();
  // The name rule of a type change: the type's name with the copy-name box while the type may
  // be changed, else only into an empty name.
  void TakeTypeName(const GaraTypeRecord& type);
  void EnableTopChoice(bool on);
  void FillTopChoices();
  // The data exchange of OK: false after the range or length message.
  bool ExchangeValues();
  bool CheckNamesAndOptions() const;

  // Fields.
  int m_validForMedals = 1;
  int m_timedSets = 0;
  std::string m_caption;
  std::vector<std::pair<int, std::string>> m_topChoices;
  std::vector<int> m_typeIds;
  int32_t m_teamFormat = 0;
  int m_matchMinutes;
  int m_setsIndex;
  int m_distributionMode;
  int m_topKind = 8;
  bool m_modify = false;
  int m_flexibleGroups = 0;
  bool m_keepPreset = false;
  bool m_typeChangeable = true;
  bool m_formatChangeable = true;
  bool m_thirdPlaceChangeable = true;
  int m_typeIndex = 0;
  int m_formula = 0;
  std::string m_notes;
  std::string m_name;
  unsigned m_seeds = 0;
  std::string m_sigla;
  std::string m_date;
  double m_fee = 15.0;
  int m_thirdPlace = 1;
  int m_copyName = 1;
  int m_clubPoints = 1;
  int m_groupSizeIndex = 1;
  int m_consolation = 0;
  int m_savedTopRow = -1;
  std::string m_cancelQuestion;
  std::set<std::string> m_takenSiglas;
  int m_ignoreSeedsConsolation = 0;
  int m_ignoreSeedsTopB = 1;
  int m_topANoGroups = 0;
  int m_hierarchical = 0;
  int m_qualifiersPerGroup = 2;

  // Control states.
  std::vector<std::string> m_typeRows;
  std::vector<bool> m_typeUsable;
  std::vector<std::string> m_topRows{"-"};
  int m_topRow = 0;
  std::string m_seedsText = "0";
  std::string m_feeText = "15";
  std::string m_seedsLabel = kDirectLabel;
  bool m_seedsEnabled = true;
  bool m_topEnabled = false;
  bool m_thirdPlaceEnabled = true;
  bool m_groupSizeEnabled = true;
};

// The text of a fee in euro as the edit shows it ("15", "7.5").
std::string FeeToText(double euro);

}  // namespace qorn
