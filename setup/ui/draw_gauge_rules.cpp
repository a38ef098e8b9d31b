/*
 * Settles which draw constraints apply to a bracket creation, runs the format's step forward under
 * them and turns its progress into reports for the dialog. PromptConstraints fixes mask_ from the
 * machine profile and perhaps a question; RunStep lends that mask to the knock-out engine for one
 * draw and leaves result_; WarnMovedPlayers reads result_, so it belongs after RunStep. A set bit
 * in the mask switches a constraint off. A cancel request travels as answer 2 from the reporter,
 * through a context on RunStep's stack, into the final result.
 */
#include "setup/ui/draw_gauge_rules.h"

#include "document/document_settings.h"
#include "engines/elim_base.h"
#include "formats/mixed_tournament.h"
#include "foundation/text_helpers.h"
#include "model/tournament.h"
#include "platform/profile.h"
#include "platform/prompter.h"

namespace qorn {

const char* const kMovedPlayersText =
    "E' stato necessario spostare alcuni giocatori nell'altra meta' dell'albero rispetto a "
    "quella attesa per una questione di precedenza delle regole di assegnazione.";

namespace {

constexpr const char* kMaskSection = "Settings";
constexpr const char* kMaskKey = "TreeAnnealerMask";

// Work between the draw's callback and the dialog.
struct CProgressContext {
  const CDrawGaugeRules::Reporter* report = nullptr;
  // Nothing resets this during a run, so a later answer of 3 does not take a cancel request back.
  bool cancelled = false;
};

}  // namespace

const std::vector<std::string>& DrawConstraintNames() {
  // The position is the bit number: PromptConstraints pairs names[i] with bit 1 << i. Reordering
  // the names would change the meaning of masks already stored.
  static const std::vector<std::string> names = {"Regione", "Provincia", "Societa'",
                                                 "Girone fase precedente (se applicabile)"};
  return names;
}

int AccessTreeAnnealerMask(uint32_t* mask, bool write) {
  Profile& machine = MachineProfile();
  if (!write) {
    // A value that is not a number reads as each default in turn.
    const int first = machine.GetInt(kMaskSection, kMaskKey, -1);
    // Two reads with different defaults tell a missing value from a stored one: missing gives -1
    // and -2, which differ, while a stored -1 gives -1 twice and counts as read.
    if (first == machine.GetInt(kMaskSection, kMaskKey, -2)) {
      *mask = static_cast<uint32_t>(first);
      return 1;
    }
  }
  // Also reached by a read that found nothing, so the caller's current *mask becomes the stored
  // value.
  std::string error;
  return machine.WriteInt(kMaskSection, kMaskKey, static_cast<int>(*mask), &error) ? 0 : -2;
}

int CDrawGaugeRules::PromptConstraints(const ConstraintChooser& chooser) {
  uint32_t mask = mask_;
  // Anything but 1 means that no value was read; mask then still holds the earlier mask_, which
  // becomes the default.
  if (AccessTreeAnnealerMask(&mask, false) != 1) {
    ShowMessage(kMaskInconsistentText);
  }
  mask_ = mask;
  // Only 0..14 are masks: every constraint off (15), a negative or a larger stored value is
  // ignored for this draw.
  if (mask_ >= kAllConstraintsOff) {
    ShowMessage(kMaskInvalidText);
    // Mask 0 leaves all four constraints on. The profile keeps its value, and the question is
    // skipped.
    mask_ = 0;
    return 1;
  }
  // The question comes up only when at least one constraint is already off; with mask 0 the draw
  // goes ahead unasked.
  if (format_ != nullptr && format_->HasKnockoutPhase() && mask_ != 0) {
    std::vector<std::pair<std::string, bool>> items;
    const std::vector<std::string>& names = DrawConstraintNames();
    for (size_t i = 0; i < names.size(); ++i) {
      // A box is checked when its bit is clear: mask 5 (binary 0101) leaves rows 0 and 2 unchecked
      // and rows 1 and 3 checked.
      items.emplace_back(names[i], (mask_ & (1u << i)) == 0);
    }
    // Without a chooser the loaded mask stands as if it had been confirmed.
    const std::optional<uint32_t> chosen =
        chooser ? chooser(kConstraintPromptTitle, items) : std::optional<uint32_t>(mask_);
    if (!chosen) return 0;
    mask_ = *chosen & 0xF;
    AccessTreeAnnealerMask(&mask_, true);
  }
  return 1;
}

int CDrawGaugeRules::OnDrawProgress(void* context, int step, int total) {
  auto* progress = static_cast<CProgressContext*>(context);
  const CDrawGaugeRules::Reporter& report = *progress->report;
  int answer = 3;
  // This total is a marker, not a range: step is then the index of a stage title. The reporter's
  // answer to a title is not read, so a cancel is noticed only at a percentage report.
  if (total == kProgressStageRange) {
    static const char* const titles[] = {"Creazione tabellone primario",
                                         "Creazione tabellone di consolazione 2/2",
                                         "Creazione tabellone di consolazione 1/2"};
    if (step >= 0 && step < 3) report(-1, titles[step]);
    return 1;
  }
  if (total > 0) {
    // Widened to 64 bits before multiplying, since a step above about 21 million times 100 would
    // overflow an int. Step 3 of 8 gives 37.
    answer = report(static_cast<int>(static_cast<int64_t>(step) * 100 / total), nullptr);
  } else {
    // A total of zero or less has no percentage and would break the division, so it reports 0.
    answer = report(0, nullptr);
  }
  if (answer == 2) progress->cancelled = true;
  return answer;
}

int CDrawGaugeRules::RunStep(const Reporter& report) {
  if (format_ == nullptr) return result_ = -1;
  CProgressContext context;
  context.report = &report;
  // A cancel answered here skips the draw altogether, and the format is never stepped.
  if (report(0, nullptr) == 2) context.cancelled = true;
  if (!context.cancelled) {
    format_->SetProgressCallback(&CDrawGaugeRules::OnDrawProgress, &context);
    // The constraint mask holds for this draw only.
    CElimBase* knockout = format_->GetKnockoutBase();
    // The engine belongs to the format and outlives this draw, so its own mask is put back after
    // the step.
    const int savedMask = knockout != nullptr ? knockout->GetConstraintMask() : 0;
    if (knockout != nullptr) knockout->SetConstraintMask(static_cast<int>(mask_));
    result_ = format_->StepForward();
    if (knockout != nullptr) knockout->SetConstraintMask(savedMask);
    // The context dies when this method returns, so the format must not keep a pointer to it.
    format_->SetProgressCallback(nullptr, nullptr);
  }
  // A cancel request answered after the last report counts too: the person asked to stop.
  if (!context.cancelled && report(100, nullptr) == 2) context.cancelled = true;
  if (context.cancelled) {
    format_->SetErrorText("%s", kDrawInterruptedText);
    // A negative result from the step is kept. Zero or more becomes -1, even if the draw had
    // finished or the value dates from an earlier run.
    if (result_ >= 0) result_ = -1;
  }
  return result_;
}

void CDrawGaugeRules::WarnMovedPlayers() {
  if (result_ < 0 || format_ == nullptr || !format_->HasKnockoutPhase()) return;
  auto* mixed = dynamic_cast<CMixedTournament*>(format_);
  if (mixed == nullptr) return;
  const int sheets = format_->GetSheetCount();
  for (int i = 0; i < sheets; ++i) {
    // One message covers the whole draw, however many sheets carry the warning.
    if (mixed->HasBalanceWarning(i)) {
      ShowMessage(kMovedPlayersText);
      return;
    }
  }
}

int CDrawGaugeRules::GetBarColour() const {
  // Without a format the style is -1, which falls to the default and so to the theme's colour.
  switch (format_ != nullptr ? format_->GetProgressBarStyle() : -1) {
    case 0:
      return 0x007A00;
    case 1:
      return 0x000000;
    default:
      return -1;
  }
}

std::string FormatReorderNotice(unsigned n) {
  // The %c completes the noun: 1 gives "1 girone", 3 gives "3 gironi".
  std::string text =
      StringFormat("E' stato modificato l'ordine usuale di disputa degli incontri in %u giron%c ",
                   n, n == 1 ? 'e' : 'i');
  text += "per far scontrare il prima possibile i giocatori appartenenti alla stessa società.\n";
  // Read once, so that the extra sentence and the plural "questi automatismi" further down agree.
  const bool referees = GetOptimizeRefereeSequence() != 0;
  if (referees) {
    text +=
        "Essendo inoltre la funzione di ottimizzazione degli arbitraggi attiva, potrebbe essere "
        "stata modificata la sequenza usuale per evitare due arbitraggi consecutivi della stessa "
        "partita.\n";
  }
  text += "\n";
  text += std::string("Nel caso si desideri, è possibile disabilitare ") +
          (referees ? "questi automatismi" : "questo automatismo") +
          " attraverso il pannello \"Scorciatoie\", accessibile dal menu' \"Modifica / "
          "Preferenze\"";
  return text;
}

}  // namespace qorn
