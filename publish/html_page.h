// CHTMLPage: the base of the HTML pages written straight from the open document (the group
// page, the Top X page, the bracket page and the detail page of team encounters, see
// html_phase_pages.h). A page is given the meeting and a competition, written once by WriteFile
// (head, body, tail) and, when its body met finished team encounters, followed by their detail
// page beside it, which links back to it with "Pagina superiore".
//
// The page text is built in memory and saved atomically with CR LF line ends: a failed write
// leaves an older file of that name as it was. Every text taken from the model is escaped with
// HtmlEscape; attribute values (file names in links) with HtmlAttributeEscape.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace qorn {

class CGara;
class CHTMLTeamMatches;
class CManifestazione;
class CMember;
class CTMatch;

// Results of CHTMLPage::WriteFile.
inline constexpr int kHtmlPageWritten = 1;
inline constexpr int kHtmlPageCannotCreate = -1;
inline constexpr int kHtmlPageMissingInput = -2;
inline constexpr int kHtmlPageNoContent = -3;
inline constexpr int kHtmlPageBeforeWriteFailed = -4;
inline constexpr int kHtmlPageAfterWriteFailed = -5;

// The caption of the link from a detail page back to its page.
inline constexpr const char* kHtmlUpperLinkCaption = "Pagina superiore";

// The head row of the pages' tables opens with this.
inline constexpr const char* kHtmlTableOpen =
    "<table border='black' width='100%'><tr bgcolor='silver'>\n";

// A member's display name, escaped; empty for none.
std::string LivePageName(const CMember* member);

// HtmlEscape, and the apostrophe as "&#39;" besides: for attribute values, which the pages quote
// with either quote.
std::string HtmlAttributeEscape(const std::string& text);

class CHTMLPage {
 public:
  CHTMLPage();
  virtual ~CHTMLPage();
  CHTMLPage(const CHTMLPage&) = delete;
  CHTMLPage& operator=(const CHTMLPage&) = delete;

  // ---- Operations the pages override ----
  // The phase whose progress the head shows: -1 (groups 1, knock-out 2, Top X 3).
  virtual int PhaseCode() const { return -1; }
  // Called after the page (and its detail page) are written; below 1 makes WriteFile fail (-5).
  virtual int AfterWrite() { return 1; }
  // The phase's name in the third title.
  virtual std::string PhaseName() const { return std::string(); }
  // 1 when there is something to write: by default both the meeting and the competition set.
  virtual int HasContent();
  // The page's body; the head and the tail surround it. Base: writes nothing, 1.
  virtual int WriteBody() { return 1; }
  virtual int WriteTail();
  virtual int WriteHead();
  // Added to the page's name for the name of its detail page: "N".
  virtual std::string DetailSuffix() const { return "N"; }
  // Called before the file is created; below 1 makes WriteFile fail (-4).
  virtual int BeforeWrite() { return 1; }

  // ---- Input ----
  // Given to this page and every detail page down the chain.
  void SetManifestazione(CManifestazione* meeting);
  void SetGara(CGara* gara);
  CManifestazione* GetManifestazione() const { return m_meeting; }
  CGara* GetGara() const { return m_gara; }

  // Writes the page to path (and its detail page beside it): kHtmlPageWritten, or
  // kHtmlPageMissingInput (no competition, meeting or path), kHtmlPageNoContent (HasContent
  // below 1; nothing is created), kHtmlPageBeforeWriteFailed, kHtmlPageCannotCreate (the file
  // cannot be written; an older one stays as it was) or kHtmlPageAfterWriteFailed. A failure of
  // the detail page does not change the result.
  int WriteFile(const std::string& path);

  // The file name (no folder) of the detail page of a page stored at path: the name, this
  // page's DetailSuffix, the extension ("gironi.html" -> "gironiG.html").
  std::string DetailFileName(const std::string& path) const;
  // "<a href='detail#match%04d'>" for n >= 0 (the detail page of this page's own path), else
  // empty; MatchLinkClose gives the matching "</a>".
  std::string MatchLinkOpen(int n) const;
  static std::string MatchLinkClose(int n);
  // Empty when decided >= total; else the share of decided matches in red.
  static std::string CompletenessText(int decided, int total);

  const std::string& GetOwnPath() const { return m_ownPath; }
  // The detail page of team encounters (null in the base and in the detail page itself).
  CHTMLTeamMatches* GetDetailPage() const { return m_detail.get(); }
  // The link back to the page of a detail page.
  bool HasUpperLink() const { return m_hasUpperLink != 0; }
  const std::string& GetUpperLinkTarget() const { return m_upperLinkTarget; }

 protected:
  // Appends text to the page (lines end with "\n"; written as CR LF).
  void Write(const std::string& text) { m_output += text; }
  void Writef(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void SetDetailPage(std::unique_ptr<CHTMLTeamMatches> detail);

 private:
  std::string m_ownPath;
  CManifestazione* m_meeting = nullptr;
  CGara* m_gara = nullptr;
  std::string m_output;
  std::unique_ptr<CHTMLTeamMatches> m_detail;
  std::string m_upperLinkTarget;
  std::string m_upperLinkCaption;
  uint8_t m_hasUpperLink = 0;
};

// Results of CHTMLTeamMatches::AddMatch besides the match number.
inline constexpr int kTeamMatchNone = -1;
inline constexpr int kTeamMatchNotTeam = -2;
inline constexpr int kTeamMatchMissingSide = -3;
inline constexpr int kTeamMatchNotFinished = -4;

class CHTMLTeamMatches : public CHTMLPage {
 public:
  CHTMLTeamMatches() = default;

  // "dettagli gironi", "dettagli eliminatoria", "dettagli fase alta top x" by the competition's
  // current phase, "fase indefinita" for another, "<errore>" without a phase object.
  std::string PhaseName() const override;
  // The encounters in match-number order, each with its sub-matches.
  int WriteBody() override;

  // Lists a finished team encounter: its match number, or kTeamMatchNone (no match),
  // kTeamMatchNotTeam (no sub-matches), kTeamMatchMissingSide, kTeamMatchNotFinished (status 3
  // or lower). The same match added twice is listed twice.
  int AddMatch(CTMatch* match);
  bool HasMatches() const { return !m_matches.empty(); }
  size_t GetMatchCount() const { return m_matches.size(); }

 private:
  std::vector<std::pair<CTMatch*, int>> m_matches;
};

}  // namespace qorn
