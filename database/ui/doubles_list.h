// CListaDoppi: the walker that collects every pair or team entered anywhere in the meeting, once
// each, marking those already entered in the competition for which pairs are being chosen; and
// the rules of the list that shows them ("Gestione coppie gia' definte"), which hands back the
// pairs the person chose.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "document/data_extractor.h"

namespace qorn {

class CGara;
class CMember;

class CListaDoppi : public CDataExtractor {
 public:
  struct Entry {
    CMember* pair = nullptr;
    bool inTarget = false;  // already entered in the target competition
  };

  void SetTargetGara(CGara* gara) { targetGara_ = gara; }
  CGara* GetTargetGara() const { return targetGara_; }

  // Each pair or team of each competition walked: listed once; marked when the competition is
  // the target. 1.
  int EnterTeamEntry(CMember* team) override;
  // The result: pairs not in the target first, then by full display name in byte order.
  int LeaveMeeting(CManifestazione* meeting) override;

  const std::vector<Entry>& GetResult() const { return result_; }

 private:
  CGara* targetGara_ = nullptr;
  std::map<CMember*, bool> seen_;
  std::vector<Entry> result_;
};

// The columns of the list: "ID", "Nome", "Soc.cod.", "Giocatore 1", "Giocatore 2".
enum DoublesListColumn : int {
  kDoublesIdColumn,
  kDoublesNameColumn,
  kDoublesClubColumn,
  kDoublesFirstPlayerColumn,
  kDoublesSecondPlayerColumn,
  kDoublesColumnCount
};
struct CDoublesColumn {
  const char* title;
  int width;  // pixels, left aligned
};
extern const CDoublesColumn kDoublesColumns[kDoublesColumnCount];
// The text of a cell ("<vuoto>" for a missing component).
std::string DoublesCellText(const CMember& pair, int column);
// Grey text for a pair already entered in the target competition.
inline constexpr uint32_t kDoublesEnteredColour = 168u | (168u << 8) | (168u << 16);

// "Iscrivi": the selected rows (ascending) become the choice; a pair already entered in the
// target empties it with "Impossibile procedere perche' il doppio \"%s\" e' gia' iscritto a
// questa gara" and the dialog stays (false). Rows outside the list are ignored. True: close.
bool ConfirmDoublesChoice(const std::vector<CListaDoppi::Entry>& result,
                          const std::vector<int>& selectedRows, std::vector<CMember*>* chosen);

inline constexpr const char* kDoublesCaption = "Gestione coppie gia' definte";
inline constexpr const char* kDoublesGroup = "Lista doppi";
inline constexpr const char* kDoublesNote =
    "Le coppie in grigio sono quelle gia' iscritte a questa gara.";
inline constexpr const char* kDoublesAlreadyEnteredFormat =
    "Impossibile procedere perche' il doppio \"%s\" e' gia' iscritto a questa gara";

}  // namespace qorn
