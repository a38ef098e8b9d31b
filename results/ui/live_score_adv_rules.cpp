/*
 * Translates the panel's actions into calls on a live score held by reference, and the replayed
 * state into coloured cells. Actions change only the score; m_state, which GetCell reads, follows
 * at the next Refresh, so that has to come after each action.
 */
#include "results/ui/live_score_adv_rules.h"

#include <utility>

#include "foundation/text_helpers.h"
#include "platform/prompter.h"

namespace qorn {

namespace {
constexpr ColorRef kOnBackground = MakeColorRef(0, 128, 0);
constexpr ColorRef kOnText = MakeColorRef(255, 255, 0);
constexpr ColorRef kOffBackground = MakeColorRef(0, 48, 0);
constexpr ColorRef kOffText = MakeColorRef(64, 64, 0);
}  // namespace

CLiveScoreAdvRules::CLiveScoreAdvRules(CLiveScore& score, std::string captionA,
                                       std::string captionB)
    : m_score(score) {
  m_caption[0] = std::move(captionA);
  m_caption[1] = std::move(captionB);
}

bool CLiveScoreAdvRules::Refresh() {
  // The replay has to start from an empty state, or results of the previous one could remain.
  m_state.Reset();
  m_replayed = m_score.Replay(m_state) >= 0;
  // A negative result means the events could not be replayed. GetCell then ignores m_state and
  // draws each cell as off or without a card.
  if (!m_replayed) {
    ShowMessage(kLivePanelInvalidText, MessageKind::Error);
    m_undoEnabled = false;
    return false;
  }
  // Any event can be taken back, also one recorded before the panel opened.
  m_undoEnabled = m_score.HasEvents();
  return true;
}

void CLiveScoreAdvRules::ToggleTimeout(int side) { m_score.SetTimeout(side & 1, 2); }

void CLiveScoreAdvRules::StepCard(int side) { m_score.StepCard(side & 1, +1); }

bool CLiveScoreAdvRules::SwapService() {
  if (m_score.ToggleFirstServer(2)) return true;
  ShowMessage(kLivePanelFailedText);
  return false;
}

bool CLiveScoreAdvRules::Undo() {
  if (m_score.DropLastEvent()) return true;
  ShowMessage(kLivePanelFailedText);
  return false;
}

// The side is reduced to 0 or 1 to stay within the arrays; a cell other than 0 or 1 is taken as
// the service cell.
CLiveCell CLiveScoreAdvRules::GetCell(int side, int cell) const {
  side &= 1;
  CLiveCell out;
  if (cell == 0) {
    const bool on = m_replayed && m_state.timeouts[side] != 0;
    out.label = "T";
    out.background = on ? kOnBackground : kOffBackground;
    out.text = on ? kOnText : kOffText;
  } else if (cell == 1) {
    const int card = m_replayed ? m_state.cards[side] : 0;
    switch (card) {
      case 1:
        out.background = MakeColorRef(255, 255, 0);
        out.text = 0;
        break;
      case 2:
        out.background = MakeColorRef(255, 0, 0);
        out.text = MakeColorRef(255, 255, 0);
        break;
      case 3:
        // Same colours as 2, so the label makes the difference: 3 - 1 is shown as "2".
        out.background = MakeColorRef(255, 0, 0);
        out.text = MakeColorRef(255, 255, 0);
        out.label = StringFormat("%d", card - 1);
        break;
      default:
        out.background = 0;
        out.text = MakeColorRef(255, 255, 255);
        break;
    }
  } else {
    const bool on = m_replayed && m_state.server == side;
    out.label = "Service";
    out.background = on ? kOnBackground : kOffBackground;
    out.text = on ? kOnText : kOffText;
  }
  return out;
}

}  // namespace qorn
