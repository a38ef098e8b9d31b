// The rules of the live-score panel ("Live score proprieta' avanzate"), opened by "Adv." of the
// result dialog: time-outs, cards and first server of each side, taking back the last event.
// It works on the live score of the result dialog's working copy.
#pragma once

#include <string>

#include "model/live_score.h"
#include "ui/colors.h"

namespace qorn {

inline constexpr const char* kLivePanelFailedText = "Operazione non riuscita";
inline constexpr const char* kLivePanelInvalidText =
    "Stato del live score non valido, chiusura pannello forzata";

// One painted cell of a side's row.
struct CLiveCell {
  ColorRef background = 0;
  ColorRef text = 0;
  std::string label;
};

class CLiveScoreAdvRules {
 public:
  CLiveScoreAdvRules(CLiveScore& score, std::string captionA, std::string captionB);

  const std::string& GetCaption(int side) const { return m_caption[side & 1]; }
  // Replays the live score: false (the message shown) when it does not replay, and the panel
  // then closes.
  bool Refresh();
  // "<--" is enabled while the last event can be taken back.
  bool IsUndoEnabled() const { return m_undoEnabled; }

  void ToggleTimeout(int side);
  void StepCard(int side);
  // "Inverti servizio" and "<--": false (the message shown) when refused.
  bool SwapService();
  bool Undo();

  // The three cells of a side's row: time-out "T", card, "Service" (from the last refresh).
  CLiveCell GetCell(int side, int cell) const;

 private:
  CLiveScore& m_score;
  std::string m_caption[2];
  CLiveScoreState m_state;
  bool m_replayed = false;
  bool m_undoEnabled = false;
};

}  // namespace qorn
