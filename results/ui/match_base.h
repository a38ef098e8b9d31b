// The interface every result dialog shares, and the factory that picks the dialog for a match:
// the team-match dialog for a team match, the single/doubles dialog for any other. The dialogs
// edit a working copy; the caller's match changes only through StoreToMatch after "Conferma".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qorn {

class CTMatch;
class CTournament;

class CMatchBase {
 public:
  virtual ~CMatchBase() = default;
  // Runs the dialog modally; 1 when confirmed.
  virtual int DoModal() = 0;
  // Writes the whole working copy into target; 1 on success.
  virtual int StoreToMatch(CTMatch* target) = 0;
  // Fills the working copy and the fields from source; 0 for a null match.
  virtual int LoadFromMatch(const CTMatch* source) = 0;

  // Made for the match (null for a null match); with a format, the caption is the short round
  // code of the match's position.
  static std::unique_ptr<CMatchBase> CreateResultDialog(CTMatch* match, CTournament* format);

  void SetCaption(const std::string& caption) { m_caption = caption; }
  const std::string& GetCaption() const { return m_caption; }
  void SetTopXStage(bool topX) { m_topXStage = topX; }
  bool IsTopXStage() const { return m_topXStage; }
  // The upset warning: the callers copy ScoreWarnCheck (non-zero is on) and ScoreWarn.
  void SetScoreWarning(bool on, int32_t threshold) {
    m_scoreWarnOn = on;
    m_scoreWarnThreshold = threshold;
  }
  bool IsScoreWarningOn() const { return m_scoreWarnOn; }
  int32_t GetScoreWarningThreshold() const { return m_scoreWarnThreshold; }

 protected:
  std::string m_caption;
  bool m_topXStage = false;
  bool m_scoreWarnOn = false;
  int32_t m_scoreWarnThreshold = 0;
};

}  // namespace qorn
