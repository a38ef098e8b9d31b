// The base of the static site's pages. The static site is rendered from a publication tree (a
// meeting node with its database node and its competition nodes) rather than from the document,
// so that it can be made from a publication file alone. A page writes its head, body and tail into
// memory and saves the file atomically; an error of the tree inside them (a CStreamException or
// any other standard exception) is counted, logged and replaces the page by an error page, and the
// run goes on. Every text taken from the tree is escaped with HtmlEscape. A phase page's team ties
// go to its detail page (CSTHTMLTeamMatches, below), written beside it.
//
// Pages start with "<!DOCTYPE html>" and name their character set (windows-1252, the bytes of
// every text of the program), so that a browser and an HTML5 parser read them in standards mode.
#pragma once

#include <cstdarg>
#include <cstring>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "foundation/logger.h"
#include "foundation/text_helpers.h"
#include "platform/atomic_file.h"
#include "publish/html_tree.h"
#include "publish/page_text.h"
#include "stream/flow_match.h"
#include "stream/stream_types.h"

namespace qorn {

// Process-wide settings of the static pages.
struct StaticSiteSettings {
  // When above 0, the head of every phase page carries a refresh element with this many seconds.
  int refreshSeconds = 600;
  // When above 0, the head of every phase page carries the live-score line.
  int liveScoreMode = 0;
  // The address of the Bootstrap 4.4.1 stylesheet that every page links.
  std::string stylesheetUrl;
  // The page errors caught by CSTHTMLPage::WriteFile since the last reset.
  int pageExceptionCount = 0;
  // While a whole site is written: where its saves leave their folder's sync (not owned).
  AtomicFolderSync* folderSync = nullptr;
};

// The settings themselves; the stylesheet address is read from the profile ("Settings",
// "SiteStylesheetHost", a host such as "https://stackpath.bootstrapcdn.com", followed by the
// stylesheet's path) the first time.
StaticSiteSettings& SiteSettings();
// Back to the values at start (the stylesheet address read again on next use); for tests.
void ResetStaticSiteSettings();
// The path of the stylesheet on its host.
inline constexpr const char* kSiteStylesheetPath = "/bootstrap/4.4.1/css/bootstrap.min.css";
inline constexpr const char* kDefaultSiteStylesheetHost = "https://stackpath.bootstrapcdn.com";

// The name and extension of path, without drive and folder.
std::string FileNameOf(const std::string& path);
// The drive and folder of path with the trailing separator ("" for a bare name).
std::string FolderOf(const std::string& path);
// The page that replaces a page whose writing failed, with the message (escaped, in UTF-8 as the
// page declares).
std::string ErrorPageText(const std::string& message);
// Commits a written file of the site: while a whole site is written its folder's sync is left to
// the site (SiteSettings().folderSync), else the file is committed whole. False with the file's
// Error().
bool CommitSiteFile(AtomicFile& file);
// text up to its first NUL with its line ends made CR LF, as a page takes a text of WriteParts.
std::string PageReadyText(const char* text);
// The same escaped by HtmlEscape, as a page takes a text written as Escaped.
std::string PageEscapedText(const char* text);
// A standalone file name from a competition code: letters, digits, "-", "_" and "." are kept,
// every other byte becomes "_", and a leading "." becomes "_" ("" stays "").
std::string SiteFileNamePart(const std::string& code);

class CSTHTMLTeamMatches;

// The names of a database's participants as the static pages write them, each made once: the
// pages of one site share them, as a site names the same entrants on dozens of pages. The texts
// belong to one database node and hold while it is unchanged.
class CSiteNames {
 public:
  // Starts over when the texts were made from another database.
  void Use(const CStreamDatabase* database) {
    if (database != m_database) Reset(database);
  }
  // Forgets every text (the database may have changed since).
  void Clear() { Reset(nullptr); }

  // The database has an entry for id.
  bool HasEntry(uint16_t id) const {
    return m_database != nullptr && id >= 1 && id <= m_database->GetCount();
  }
  // The name with " (club ids)", escaped; "&lt; X &gt;" for an id without entry.
  const std::string& WithClubs(uint16_t id);
  // As the page text takes them (up to their first NUL, line ends CR LF): the name escaped (only
  // for an id with an entry), the name with its clubs. Valid until the texts start over.
  std::string_view PageName(uint16_t id) {
    if (id < m_pageNames.size() && m_pageNames[id].data() != nullptr) return m_pageNames[id];
    return MakePageName(id);
  }
  std::string_view PageWithClubs(uint16_t id) {
    if (id < m_pageWithClubs.size() && m_pageWithClubs[id].data() != nullptr)
      return m_pageWithClubs[id];
    return MakePageWithClubs(id);
  }

 private:
  void Reset(const CStreamDatabase* database);
  // The slot of id in a table by id (sized for every entry the first time).
  template <typename T>
  T& SlotOf(std::vector<T>* table, uint16_t id) {
    if (table->size() <= id) table->resize(m_database->m_entries.size() + 1);
    return (*table)[id];
  }
  std::string_view MakePageName(uint16_t id);
  std::string_view MakePageWithClubs(uint16_t id);

  const CStreamDatabase* m_database = nullptr;
  std::deque<std::string> m_store;                // the texts, which stay where they are
  std::vector<const std::string*> m_withClubs;    // by id; null: not made yet
  std::vector<std::string_view> m_pageNames;      // by id; no data: not made yet
  std::vector<std::string_view> m_pageWithClubs;  // by id; no data: not made yet
};

// How far a phase is played: decided and total matches and whether the phase node was found.
using SitePhaseProgress = CStreamPhaseProgress;

class CSTHTMLPage : public CLogInterface {
 public:
  CSTHTMLPage();
  virtual ~CSTHTMLPage();
  CSTHTMLPage(const CSTHTMLPage&) = delete;
  CSTHTMLPage& operator=(const CSTHTMLPage&) = delete;

  // 1 written; 0 written, but a step reported failure; -3 BeforeWrite below 1; -4 HasContent
  // below 1; -1 the file could not be created or saved; -5 AfterWrite below 1. Then the detail
  // page, when it holds a match, beside path.
  int WriteFile(const std::string& path);

  // The meeting node (type 3) with exactly one database child (type 2), for this page and every
  // page down the chain of detail pages. Throws CStreamException: "invalid pointer type", "no
  // database object found", "too many database objects found".
  void SetMeeting(CStreamObj* meeting);

  // The name of the detail page of a page stored at path: its name, DetailSuffix, its extension.
  std::string DetailFileName(const std::string& path) const;
  // "<a href='<detail file>#match%04d'>" and "</a>"; empty for n < 0.
  std::string MatchLinkOpen(int n) const;
  std::string MatchLinkClose(int n) const;
  // The match that FillBracketCell and the link helpers use; null after each table.
  void SetCurrentMatch(const CFlowMatch* match) { m_currentMatch = match; }
  // "(incontri disputati ...)" while a found phase has decided < total matches, else empty.
  static std::string CompletenessText(const SitePhaseProgress& progress);
  // Writes "<h4>Dati non ancora disponibili</h4>" and logs it; 1.
  int NoDataYet();
  // Writes "<h4>text</h4>" (text as given); 1.
  int WriteNote(const std::string& text);
  // The texts of a bracket cell from the current match (the caller presets them). The bracket
  // page makes the same texts in place (CSTHTMLTreePage::SheetCells): a change here goes there.
  void FillBracketCell(BracketCell* cell);
  // -1 without logger, 0 when level is above the logger's threshold, else 1.
  int LogPage(int level, int colour, const char* format, ...) __attribute__((format(printf, 4, 5)));

  // The names this page and its detail pages write are taken from names (shared by the pages of
  // one site, and made for the same database), or from the page's own (null).
  void ShareNames(CSiteNames* names);

  void SetUpperLink(const std::string& target, const std::string& caption);
  const std::string& GetOwnPath() const { return m_ownPath; }
  const std::string& GetOwnFileName() const { return m_ownFileName; }
  CSTHTMLTeamMatches* GetDetailPage() const { return m_detailPage.get(); }
  CStreamManifestazione* GetMeeting() const { return m_meeting; }
  CStreamDatabase* GetDatabase() const { return m_database; }
  CStreamGara* GetCompetition() const { return m_competition; }

  virtual int WriteHead();
  virtual int WriteTail();
  virtual int WriteBody() { return 1; }
  virtual int HasContent() { return 1; }
  virtual int AfterWrite() { return 1; }
  virtual std::string DetailSuffix() const { return "N"; }
  virtual int BeforeWrite() { return 1; }
  virtual std::string PhaseName() const { return std::string(); }
  virtual int PhaseCode() const { return -1; }

 protected:
  // The page text is kept with CR LF line ends as it is written (each "\n" becomes "\r\n").
  void Write(const std::string& text) { AppendWithCrLf(text.data(), text.size()); }
  // A literal (up to its first NUL, as the string made of it would be), as WriteParts writes it.
  template <size_t N>
  [[gnu::always_inline]] void Write(const char (&text)[N]) {
    WriteParts(text);
  }
  void WriteF(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void AppendWithCrLf(const char* text, size_t size);
  // The parts of a line written one after the other, each as WriteF writes it with "%s" (texts up
  // to their first NUL) or "%d", without a format to read: a site is made of hundreds of thousands
  // of such small pieces. The line ends of a literal part are found where it is compiled.
  template <typename... Parts>
  [[gnu::always_inline]] void WriteParts(const Parts&... parts) {
    (AppendPart(parts), ...);
  }
  // A text written through HtmlEscape (up to its first NUL).
  struct Escaped {
    const char* text;
  };
  // The stylesheet link element of every page's head.
  static std::string StylesheetLink();
  // Title 2: the place, " - " and the second title (each when not empty).
  std::string PlaceTitle() const;
  // A participant's name with " (club ids)", escaped; "&lt; X &gt;" for an id without entry.
  // Made once per site and participant: a bracket names each entrant in every round it reaches.
  const std::string& NameWithClubs(uint16_t id) const { return Names().WithClubs(id); }
  // The names as this page writes them, made from its database.
  CSiteNames& Names() const {
    m_names->Use(m_database);
    return *m_names;
  }
  // The escaped name of a participant as Escaped{PlainNameOf(id, unknown)} writes it, unknown
  // given escaped.
  std::string_view NameText(uint16_t id, std::string_view unknownEscaped) const {
    CSiteNames& names = Names();
    return names.HasEntry(id) ? names.PageName(id) : unknownEscaped;
  }
  void WriteName(uint16_t id, std::string_view unknownEscaped) {
    m_out.Append(NameText(id, unknownEscaped));
  }
  // A participant's name, or unknown when the database has no such entry; escaped.
  std::string NameOf(uint16_t id, const char* unknown) const;
  // The database entry of a participant; null when there is none.
  const CMiniDbEntry* EntryOf(uint16_t id) const;
  // NameOf before escaping: the entry's name or unknown.
  const char* PlainNameOf(uint16_t id, const char* unknown) const;

  CPageText m_out;
  CStreamManifestazione* m_meeting = nullptr;
  CStreamDatabase* m_database = nullptr;
  CStreamGara* m_competition = nullptr;
  const CFlowMatch* m_currentMatch = nullptr;
  std::unique_ptr<CSTHTMLTeamMatches> m_detailPage;
  std::string m_ownPath;
  std::string m_ownFileName;
  std::string m_upperLinkTarget;
  std::string m_upperLinkCaption;
  bool m_hasUpperLink = false;

 private:
  CSiteNames m_ownNames;
  CSiteNames* m_names = &m_ownNames;

  template <typename Part>
  [[gnu::always_inline]] void AppendPart(const Part& part) {
    if constexpr (std::is_array_v<Part>)
      AppendLiteral(part, std::char_traits<char>::length(part));
    else
      Append(part);
  }
  // Inline, so that for a literal the search for its line end is done by the compiler.
  [[gnu::always_inline]] void AppendLiteral(const char* text, size_t size) {
    const void* lineEnd = std::memchr(text, '\n', size);
    if (lineEnd == nullptr) {
      m_out.Append(text, size);
    } else if (lineEnd == text + size - 1) {
      m_out.Append(text, size - 1);
      m_out.Append("\r\n", 2);
    } else {
      AppendWithCrLf(text, size);
    }
  }
  void Append(const char* text) { AppendWithCrLf(text, std::strlen(text)); }
  void Append(const std::string& text) { Append(text.c_str()); }
  [[gnu::always_inline]] void Append(int value) { CPageCursor(m_out).Number(value); }
  // HtmlEscape, with CR LF line ends.
  void Append(Escaped text);
};

// The team ties that a phase page met, each under its match id, written as one page beside it.
class CSTHTMLTeamMatches : public CSTHTMLPage, public CFlowMatchList {
 public:
  CSTHTMLTeamMatches() = default;
  ~CSTHTMLTeamMatches() override = default;

  bool SetCompetition(CStreamGara* competition);
  // -2 not a team tie; -3 neither decided nor playable, or playable without live points; -4 no
  // match id; else the match id, the match kept once (*already: 1 when it was offered before).
  int AddMatch(const CFlowMatch& match, int* already = nullptr);
  bool HasMatches() const { return !m_matches.empty(); }
  void SetOwnerPhaseCode(int code) { m_ownerPhaseCode = code; }

  int WriteBody() override;
  // The ties of its owner's phase: "dettagli gironi", "dettagli eliminatoria", "dettagli fase
  // alta top x" ("fase indefinita" without an owner), so that the title does not end on its dash.
  std::string PhaseName() const override;
  int PhaseCode() const override { return m_ownerPhaseCode; }

 private:
  std::set<int> m_taken;
  int m_ownerPhaseCode = -1;
};

}  // namespace qorn
