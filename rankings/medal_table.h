// The medal table ("Medagliere"): gold, silver and bronze medals of the concluded competitions,
// counted per club. A medal won by a pair or team is shared: each of its n players gets 1/n.
// CMedalRanker walks the meeting and collects each competition's placings; CMedalist stores the
// medals, builds the sorted club rows and writes the text report; CMedalRanker::WritePdf prints
// the two boards. Nothing here changes the meeting.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/data_extractor.h"
#include "model/info_obj.h"

namespace qorn {

class CGara;
class CMember;
class CPdfDocument;
class CPdfOutline;
class CSocieta;

inline constexpr int kMedalGold = 0;
inline constexpr int kMedalSilver = 1;
inline constexpr int kMedalBronze = 2;

// One medal of one person: worth 1/n, n the number of components of the entrant that won it.
struct MedalRecord {
  CMember* player = nullptr;
  int kind = kMedalGold;
  int n = 1;
};

struct MedalTally {
  double gold = 0;
  double silver = 0;
  double bronze = 0;
  // Adds 1/n to the sum of the record's kind; false (nothing added) for any other kind.
  bool Add(const MedalRecord& record);
  // Adds the list, stopping at the first refused record.
  bool AddAll(const std::vector<MedalRecord>& records);
  double Total() const { return gold + silver + bronze; }
};

// One club of the table.
struct MedalRow {
  double gold = 0;
  double silver = 0;
  double bronze = 0;
  int32_t club = 0;
  double Total() const { return gold + silver + bronze; }
};
// Ascending lexicographic order of (gold, silver, bronze, club); the table is sorted the reverse.
bool MedalRowLess(const MedalRow& a, const MedalRow& b);

// What a competition hands over: a 0-based place, the entrant, and whether the place is settled
// (the entrant does not stand in an undecided final or third-place match).
struct MedalPlacing {
  int32_t place = 0;
  CMember* entrant = nullptr;
  bool settled = true;
};

// One medal of a club as the details list, the text and the PDF show it.
struct MedalDetail {
  CMember* player = nullptr;
  int kind = kMedalGold;
  int n = 1;
  CGara* gara = nullptr;
};

class CMedalist {
 public:
  CMedalist() = default;
  virtual ~CMedalist();
  CMedalist(const CMedalist&) = delete;
  CMedalist& operator=(const CMedalist&) = delete;

  // Gives the medals of one competition from its placings: 0 (nothing given) when they hold fewer
  // than two distinct places, else 1.
  int AddCompetition(CGara* gara, const std::vector<MedalPlacing>& records);
  // A pair or team: one medal worth 1/count for every component (the count, 0 when a component
  // was refused); a person: the medal unless he has one in this competition already (1).
  int AddMedal(int kind, CGara* gara, CMember* member, int n);
  // final true: the final is undecided, else the third-place match.
  void SetPending(CGara* gara, bool final, bool value);
  // Files the medals by club and sorts the rows; 1. Throws std::logic_error("internal medalist
  // error") when a record sits under another kind than its own.
  int BuildClubTable(const CSocieta* clubs);

  // -1 without a clubs registry, 0 when the file cannot be written (nothing left behind), 1.
  int WriteText(const std::string& path) const;
  // The text file's bytes (CR LF line ends).
  std::string FormatText() const;

  const std::vector<MedalRow>& GetRows() const { return m_rows; }
  const CSocieta* GetClubs() const { return m_clubs; }
  // The medals of a club: gold, silver, bronze; within a kind competition by competition (in the
  // order the competitions were counted), then in recording order.
  std::vector<MedalDetail> GetClubDetails(int32_t club) const;
  // The competitions that gave at least one medal.
  int CountMedalCompetitions() const;
  // The medal of a person in a competition; false when he has none.
  bool GetMedal(const CGara* gara, const CMember* player, MedalRecord* out) const;

 private:
  struct CGaraMedals {
    CGara* gara = nullptr;
    std::vector<MedalRecord> medals;  // recording order, one per person
    bool finalPending = false;
    bool thirdPending = false;
  };
  CGaraMedals& Slot(CGara* gara);
  const CGaraMedals* FindSlot(const CGara* gara) const;
  // club -> kind -> competition index -> records
  using CKindMap = std::array<std::map<int, std::vector<MedalRecord>>, 3>;
  void BuildRows();
  void WriteClubLines(std::string* out, bool details) const;

  std::vector<CGaraMedals> m_garas;  // in the order they were counted
  std::map<const CGara*, int> m_garaIndex;
  std::map<int32_t, CKindMap> m_clubMedals;
  std::vector<MedalRow> m_rows;
  const CSocieta* m_clubs = nullptr;
};

class CMedalRanker : public CDataExtractor, public CInfoObj {
 public:
  CMedalRanker() = default;
  ~CMedalRanker() override;

  void SetClubs(const CSocieta* clubs) { m_clubs = clubs; }
  const CSocieta* GetClubs() const { return m_clubs; }
  // 0: every competition; else only those whose type has this group code.
  void SetTypeGroupFilter(int32_t group) { m_typeGroup = group; }

  // Walks the meeting in dependency order and builds the table; the walk's result.
  int Run(CManifestazione* meeting);

  int EnterLastTopXStage(CGroupedMatches* stage) override;
  int LeaveMeeting(CManifestazione* meeting) override;
  int FilterGara(CGara* gara) override;
  int LeaveGara(CGara* gara) override;
  int VisitGroupStanding(int position, const CGroupStandingsRow* row) override;
  int EnterTreeTable(CTreeTable* sheet) override;
  int VisitTreeNode(int round, int index, CGTree* node) override;

  int GetInfo(CPropertyList* list, int flags) const override;

  // 1 written, 0 on any failure (the old file stays as it was).
  int WritePdf(const std::string& path, std::string* error = nullptr);
  // Draws both boards into doc (Helvetica and Helvetica-Oblique added first): 1, or 0 when
  // there was nothing to draw.
  int RenderPdf(CPdfDocument& doc);

  CMedalist& Medalist() { return m_medalist; }
  const CMedalist& Medalist() const { return m_medalist; }

  int32_t GetTotalCount() const { return m_total; }
  int32_t GetCountedCount() const { return m_counted; }
  int32_t GetNotConcludedCount() const { return m_notConcluded; }
  int32_t GetOutsideGroupCount() const { return m_outsideGroup; }
  int32_t GetNotValidCount() const { return m_notValid; }

 protected:
  // In good standing among the current competition's entries.
  bool IsEligible(const CMember* member) const;
  void Place(int place, CMember* member, int offset, bool force);
  void CommitCompetition(CGara* gara);
  int RenderMedalTable(CPdfDocument& doc, CPdfOutline* outline);
  int RenderClubDetails(CPdfDocument& doc, CPdfOutline* outline);

 private:
  struct CPlacing {
    CMember* entrant = nullptr;
    int32_t place = 999999;
  };
  int Formula() const;

  const CSocieta* m_clubs = nullptr;
  int32_t m_total = 0;
  int32_t m_counted = 0;
  int32_t m_notConcluded = 0;
  int32_t m_outsideGroup = 0;
  int32_t m_notValid = 0;
  int32_t m_typeGroup = 0;
  std::set<CMember*> m_excluded;
  std::map<CMember*, CPlacing> m_placings;
  std::vector<CMember*> m_placingOrder;  // keys in the order they were first placed
  CMedalist m_medalist;
};

// "Oro", "Arg", "Brz" (details list); "1" or "1/%d" (its value column).
std::string MedalShortName(int kind);
std::string MedalValueText(int n);

}  // namespace qorn
