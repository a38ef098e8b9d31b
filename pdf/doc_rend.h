// The base of the whole-meeting document renderers: the meeting, the clubs registry, the PDF
// options and the selection of the competitions to print, the printable entrant rows of a
// competition with their six sort orders, and the PDF options kept in the user profile section
// "PDF_Settings". The PDF renderer derives from CDocRend and implements Render and Save.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qorn {

class CGara;
class CManifestazione;
class CMember;
class CPdfOutline;
class CSocieta;

// Contents of a competition that the meeting document can print (CGaraExportItem flags).
inline constexpr int kExportEntries = 0x01;  // entries, team compositions, seeds, absent list
inline constexpr int kExportGroups = 0x02;   // group phase
inline constexpr int kExportPartialRanking = 0x04;  // partial ranking after the groups
inline constexpr int kExportKnockout = 0x08;        // knock-out trees and results by round
inline constexpr int kExportTopX = 0x10;            // upper part of the Top X
inline constexpr int kExportAll = 0x1F;

// Sort modes of the entrant rows.
inline constexpr int kSortByEntry = 0;    // "ID di iscrizione" (also any mode outside 1..5)
inline constexpr int kSortByName = 1;     // "cognome e nome"
inline constexpr int kSortByRanking = 2;  // "punti in classifica (decrescente)"
inline constexpr int kSortByBib = 3;      // "numero di schiena"
inline constexpr int kSortByClub = 4;     // "nome societa'"
inline constexpr int kSortByRegion = 5;   // "regione"

class CDocRend {
 public:
  // The printing choice of one competition of the meeting.
  class CGaraExportItem {
   public:
    // A new record: everything selected (state 1, flags 0x1F), the whole tree (level 0).
    explicit CGaraExportItem(CGara* gara = nullptr) : m_gara(gara) {}

    // 0 nothing selected, 1 all five contents, 2 some of them.
    int GetState() const { return m_state; }
    int GetFlags() const { return m_flags; }
    // Sets the content flags and derives the state from them.
    void SetFlags(int flags);
    bool IsSelected() const { return m_state != 0; }
    bool Has(int content) const { return (m_flags & content) != 0; }
    // 0 the whole knock-out tree; 2..11 the number of rounds drawn (2: final and semifinals).
    int GetTreeLevel() const { return m_treeLevel; }
    void SetTreeLevel(int level) { m_treeLevel = level; }
    CGara* GetGara() const { return m_gara; }
    void SetGara(CGara* gara) { m_gara = gara; }

   private:
    int m_state = 1;
    int m_flags = kExportAll;
    int m_treeLevel = 0;
    CGara* m_gara;  // borrowed
  };

  // The printable row of one entry of a competition.
  struct CEntrantRow {
    int entryNumber = 0;  // 1-based number of the entry in the competition
    std::string name;     // full display name
    int points = 0;       // points of the active ranking kind
    int bibNumber = 0;
    uint32_t randomKey = 0;  // the member's tie-break key
    std::string club;
    std::string region;          // location text of the member's club
    std::string categorySector;  // category and sector on the competition's day
    std::string bibText;
    CMember* member = nullptr;  // borrowed

    // True when a comes before b in that sort mode (a mode outside 1..5 sorts by entry number);
    // rankingSeed is the tie-break seed of the ranking order (the competition's id). Two rows
    // equal on every key of the mode compare equal.
    static bool Less(const CEntrantRow& a, const CEntrantRow& b, int mode, int rankingSeed);
  };

  // The PDF options of the user profile, section "PDF_Settings".
  class CPdfGlobalAttributes {
   public:
    static constexpr const char* kSection = "PDF_Settings";
    static constexpr const char* kSortSubscribersBy = "SortSubscribersBy";
    static constexpr const char* kGlobalSortSubscribersBy = "GlobalSortSubscribersBy";
    static constexpr const char* kTopABPrintableTreeMaxDepth = "TopABPrintableTreeMaxDepth";
    static constexpr const char* kTreeLowerCaption = "TreeLowerCaption";
    static constexpr const char* kNoPageOffsetter = "NoPageOffsetter";
    static constexpr const char* kViewerAutoRun = "ViewerAutoRun";
    static constexpr const char* kIncludeGlobalMemberList = "IncludeGlobalMemberList";
    static constexpr const char* kIncludeGlobalAbsentMembersList = "IncludeGlobalAbsentMembersList";
    static constexpr const char* kRoundsCompactNotation = "RoundsCompactNotation";
    static constexpr const char* kUseETTU = "UseETTU";
    static constexpr const char* kShowTopPlayers = "ShowTopPlayers";

    CPdfGlobalAttributes() = default;
    virtual ~CPdfGlobalAttributes() = default;

    // Reads every value with its default; the team compositions are always printed.
    void Load();
    // Writes every stored value back under its own name, booleans as 0 or 1; false when a write
    // failed (the profile has told the person).
    bool Store() const;

    int sortSubscribersBy = kSortByRanking;  // entries and seeds tables of a competition
    int globalSortSubscribersBy = 0;         // global players table: 0 name, 1 bib, 2 club
    int topABPrintableTreeMaxDepth = 4;      // Top AB trees up to this many stages (0 never)
    bool treeLowerCaption = false;           // short club names on the tree leaves
    bool noPageOffsetter = false;            // no page locator on trees over several pages
    bool viewerAutoRun = false;              // open the saved PDF
    bool includeGlobalMemberList = true;
    bool includeGlobalAbsentMembersList = true;
    bool roundsCompactNotation = false;
    bool useETTU = true;
    bool showTopPlayers = true;
    bool printTeamCompositions = false;  // not stored; set by every Load
  };

  CDocRend(CManifestazione* meeting, CSocieta* clubs, CPdfGlobalAttributes* options)
      : m_meeting(meeting), m_clubs(clubs), m_options(options) {}
  CDocRend(const CDocRend&) = delete;
  CDocRend& operator=(const CDocRend&) = delete;
  virtual ~CDocRend() = default;

  // 1 success; any other value is a failure.
  virtual int Render() = 0;
  // 1 written, 0 not written.
  virtual int Save(const std::string& path) = 0;

  // Replaces the selection by a copy.
  void SetSelection(const std::vector<CGaraExportItem>& selection) { m_selection = selection; }
  const std::vector<CGaraExportItem>& GetSelection() const { return m_selection; }

  // The rows of the competition's entries, sorted in that mode (-1: the options' mode of the
  // competitions); the number of rows.
  int BuildEntrantRows(const CGara* gara, std::vector<CEntrantRow>& rows, int sortMode) const;

  CManifestazione* GetMeeting() const { return m_meeting; }
  CSocieta* GetClubs() const { return m_clubs; }
  CPdfGlobalAttributes* GetOptions() const { return m_options; }

 protected:
  CManifestazione* m_meeting;       // borrowed
  CSocieta* m_clubs;                // borrowed
  CPdfGlobalAttributes* m_options;  // borrowed
  std::vector<CGaraExportItem> m_selection;
  CPdfOutline* m_outlineRoot = nullptr;  // set while rendering, not owned
};

}  // namespace qorn
