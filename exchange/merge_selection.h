// The merge that asks the user which competitions of the other file to take ("Import selettivo"):
// the rules of the choice (the proposed set, the rows, the confirmation) without a window, and
// the engine that puts them to a chooser.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "exchange/doc_merge.h"

namespace qorn {

class CGara;
class CGare;

// One row of the choice: a source competition with its state in the source file.
struct CSelectiveMergeRow {
  CGara* gara = nullptr;
  std::string sigla;
  std::string name;
  std::string status;
  bool checked = false;
};

class CSelectiveMergeRules {
 public:
  // Whether the source competition is proposed for the merge: new to the destination (the
  // first destination competition with its code decides), or the same competition there with a
  // drawn phase in the source and none, or one not concluded, in the destination.
  static bool IsProposed(const CGare& destination, const CGara& source);

  // One row per source competition in collection order, the proposed ones checked.
  void SetUp(const CGare& source, const CGare& destination);

  const std::vector<CSelectiveMergeRow>& Rows() const { return m_rows; }
  void SetChecked(size_t row, bool checked);
  // "Conferma" needs at least one row.
  bool CanConfirm() const { return !m_rows.empty(); }
  // The checked competitions in list order; with none checked, shows "Nessuna gara selezionata"
  // and returns false (the choice stays open).
  bool Confirm(std::vector<CGara*>& chosen) const;

 private:
  std::vector<CSelectiveMergeRow> m_rows;
};

// Puts the rules to the user; false when the user cancels ("Annulla"). On true the rules have
// been confirmed, and `chosen` holds the chosen competitions.
using CompetitionChooser =
    std::function<bool(CSelectiveMergeRules& rules, std::vector<CGara*>& chosen)>;

class CInteractiveMergeEngine : public CMergeEngine {
 public:
  explicit CInteractiveMergeEngine(CompetitionChooser chooser) : m_chooser(std::move(chooser)) {}
  ~CInteractiveMergeEngine() override = default;

  bool SelectCompetitions(const CGare& sourceGare, std::vector<CGara*>& chosen) override;

 private:
  CompetitionChooser m_chooser;
};

}  // namespace qorn
