// The rules of the bracket-creation progress (the gauge): which draw constraints apply (the
// machine value TreeAnnealerMask and the question that edits it), the format's step forward run
// with the chosen constraints and the dialog's progress, and the warning when players had to go
// to the other half of a tree. The window (CTabelloneGauge) only shows the progress and runs
// RunStep on its worker thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qorn {

class CTournament;

inline constexpr const char* kGaugeDrawTitle = "Creazione tabellone";
inline constexpr const char* kGaugeSecondDrawTitle = "Creazione secondo tabellone";
inline constexpr const char* kGaugeCaption = "Attendere prego";
inline constexpr const char* kMaskInconsistentText =
    "Inconsistenza dati interna, uso maschera di default";
inline constexpr const char* kMaskInvalidText = "Codice maschera annealing non valido. Ignorato.";
inline constexpr const char* kConstraintPromptTitle = "Selezione vincoli per creazione tabellone";
inline constexpr const char* kDrawInterruptedText = "processo interrotto su richiesta dell'utente";
extern const char* const kMovedPlayersText;
// The four draw constraints in bit order.
const std::vector<std::string>& DrawConstraintNames();
// Every constraint off: refused as a stored mask.
inline constexpr uint32_t kAllConstraintsOff = 15;

// Reads (write false) or writes the machine value TreeAnnealerMask: 1 read into *mask; 0 the
// mask was written (always when writing; when reading, whenever the value is missing or not a
// number, the current *mask is written); -2 the write failed.
int AccessTreeAnnealerMask(uint32_t* mask, bool write);

class CDrawGaugeRules {
 public:
  // The constraint question: the four names, checked where the constraint applies; the mask of
  // the unchecked ones, or nothing on "Annulla".
  using ConstraintChooser = std::function<std::optional<uint32_t>(
      const std::string& title, const std::vector<std::pair<std::string, bool>>& items)>;
  // The dialog's side of a report: percent (or -1 with a new title); answers 1 finished,
  // 2 cancel requested, 3 go on.
  using Reporter = std::function<int(int percent, const char* title)>;

  explicit CDrawGaugeRules(CTournament* format = nullptr) : format_(format) {}

  void SetFormat(CTournament* format) { format_ = format; }
  CTournament* GetFormat() const { return format_; }
  uint32_t GetMask() const { return mask_; }
  void SetMask(uint32_t mask) { mask_ = mask; }
  int GetResult() const { return result_; }
  void SetTitle(const std::string& title) { title_ = title; }
  const std::string& GetTitle() const { return title_; }
  void SetCaption(const std::string& caption) { caption_ = caption; }
  const std::string& GetCaption() const { return caption_; }

  // 1 go on, 0 the person cancelled the constraint question (nothing is to be drawn).
  int PromptConstraints(const ConstraintChooser& chooser);
  // The worker's job: the format's step forward with the constraint mask and the progress
  // through report. A cancel request makes the format's error text kDrawInterruptedText and the
  // result negative. Returns the result.
  int RunStep(const Reporter& report);
  // The progress callback of the draw (context: a Reporter).
  static int OnDrawProgress(void* context, int step, int total);
  // The moved-players warning, when due.
  void WarnMovedPlayers();
  // The progress bar's colour as 0xRRGGBB by the format's style (0 green, 1 black), or -1 for
  // the theme's.
  int GetBarColour() const;

 private:
  CTournament* format_ = nullptr;
  uint32_t mask_ = 0;
  int result_ = 0;
  std::string title_ = kGaugeDrawTitle;
  std::string caption_ = kGaugeCaption;
};

// "E' stato modificato l'ordine usuale ..." after the matches of players of one club were moved
// first in n groups (the draw of the groups, the Top stage).
std::string FormatReorderNotice(unsigned n);

}  // namespace qorn
