// The meeting-wide lists of the players entered: a walker of the meeting that gathers, for every
// person entered in any competition (alone or in a pair or team), the competitions entered and
// the clubs present. It draws the clubs table and the players tables (one column per
// competition, sixteen competitions to a table) into the meeting PDF, and writes the players list
// as a text file with a separator of the caller's choice.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "document/data_extractor.h"

namespace qorn {

class CGara;
class CMember;
class CPdfDocument;
class CPdfOutline;
class CSocieta;

class CPdfTabIscritti : public CDataExtractor {
 public:
  static constexpr int kGarePerTable = 16;
  // The cell of a competition the player did not enter: a centred dot.
  static constexpr const char* kNotEnteredMark = " ·";

  // sortMode: order of the players tables (0 name, 1 bib number, 2 club name; any other value
  // the order in which the walk met the players). clubs: borrowed.
  CPdfTabIscritti(int sortMode, CSocieta* clubs);
  ~CPdfTabIscritti() override;

  // Empties the club ids and takes the meeting's competitions in collection order.
  int EnterMeeting(CManifestazione* meeting) override;
  // Records the competition being walked for the person and the person's club.
  int VisitPlayer(CMember* player) override;

  // The clubs table, then the players tables under outlineParent: -1 without a clubs registry;
  // the first result of 0 or less (0: no player at all, after the clubs table); else 1.
  int Render(CPdfDocument* document, CPdfOutline* outlineParent);
  // The players list as text lines (CR LF), saved atomically: 1 written; -1 the file cannot be
  // written (*error holds why when given); -2 without a clubs registry. A field that holds the
  // separator, a double quote or a line break is quoted with its double quotes doubled.
  int ExportText(const std::string& path, char separator, std::string* error = nullptr) const;
  // The same text, without writing it.
  std::string BuildText(char separator) const;

  const std::vector<CGara*>& Gare() const { return m_gare; }
  // The persons in the order the walk met them.
  const std::vector<CMember*>& Players() const { return m_playerOrder; }
  const std::set<CGara*>* GareOf(CMember* player) const;
  const std::set<int32_t>& ClubIds() const { return m_clubIds; }

 private:
  int RenderClubs();
  int RenderPlayers();
  // The players in the order of the sort mode.
  std::vector<CMember*> SortedPlayers() const;

  int m_sortMode;
  CSocieta* m_clubs;  // borrowed
  int m_perTable = kGarePerTable;
  std::vector<CGara*> m_gare;
  std::map<CMember*, std::set<CGara*>> m_players;
  std::vector<CMember*> m_playerOrder;
  std::set<int32_t> m_clubIds;
  CPdfDocument* m_document = nullptr;
  CPdfOutline* m_outlineParent = nullptr;
};

}  // namespace qorn
