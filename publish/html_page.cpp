/*
 * Builds a page as one string and saves it, then does the same for a linked page of team
 * encounters. WriteFile drives the work: HasContent and BeforeWrite may stop it, then WriteHead,
 * WriteBody and WriteTail append to m_output, which is saved in one step. While the body runs, a
 * page may hand matches to its detail page, which is written afterwards from that list. Meeting,
 * competition and matches are held as plain pointers, so they must outlive the writing.
 */
#include "publish/html_page.h"

#include <algorithm>
#include <cstdarg>
#include <filesystem>
#include <utility>

#include "document/meeting.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/match.h"
#include "model/member.h"
#include "model/tournament.h"
#include "platform/atomic_file.h"
#include "publish/html_tree.h"

namespace qorn {

// A name such as l'andata.html would end an href quoted with apostrophes, as MatchLinkOpen writes
// it, right after the first letter; here it becomes l&#39;andata.html.
std::string HtmlAttributeEscape(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\'') {
      out += "&#39;";
    } else {
      out += HtmlEscapeChar(c);
    }
  }
  return out;
}

std::string LivePageName(const CMember* member) {
  return member != nullptr ? HtmlEscape(member->GetFullDisplayName()) : std::string();
}

CHTMLPage::CHTMLPage() = default;

CHTMLPage::~CHTMLPage() = default;

int CHTMLPage::HasContent() { return m_meeting != nullptr && m_gara != nullptr ? 1 : 0; }

// The walk reaches detail pages already attached, so SetDetailPage has to come before this call
// and before SetGara.
void CHTMLPage::SetManifestazione(CManifestazione* meeting) {
  for (CHTMLPage* page = this; page != nullptr; page = page->m_detail.get()) {
    page->m_meeting = meeting;
  }
}

void CHTMLPage::SetGara(CGara* gara) {
  for (CHTMLPage* page = this; page != nullptr; page = page->m_detail.get()) page->m_gara = gara;
}

void CHTMLPage::SetDetailPage(std::unique_ptr<CHTMLTeamMatches> detail) {
  m_detail = std::move(detail);
}

// Text from the model goes in as an argument and not as the format, where a percent sign would be
// read as a conversion.
void CHTMLPage::Writef(const char* format, ...) {
  va_list args;
  va_start(args, format);
  m_output += StringFormatV(format, args);
  va_end(args);
}

std::string CHTMLPage::DetailFileName(const std::string& path) const {
  const std::filesystem::path p(path);
  return p.stem().string() + DetailSuffix() + p.extension().string();
}

// Takes the result of AddMatch as it is: a negative code gives no link. Match 7 gives #match0007,
// the anchor that CHTMLTeamMatches::WriteBody writes, so the two formats must stay the same.
// WriteFile sets m_ownPath before the body for this use.
std::string CHTMLPage::MatchLinkOpen(int n) const {
  if (n < 0) return std::string();
  return StringFormat("<a href='%s#match%04d'>",
                      HtmlAttributeEscape(DetailFileName(m_ownPath)).c_str(), n);
}

std::string CHTMLPage::MatchLinkClose(int n) { return n < 0 ? std::string() : "</a>"; }

std::string CHTMLPage::CompletenessText(int decided, int total) {
  // Also keeps a total of 0 from the division below; 3 of 8 goes on and shows 3/8 and 37.5%.
  if (decided >= total) return std::string();
  return StringFormat(
      " (incontri disputati <font color='red'>%d/%d</font>, completezza: <font "
      "color='red'>%3.1lf%%</font>)",
      decided, total, static_cast<double>(decided) * 100.0 / static_cast<double>(total));
}

int CHTMLPage::WriteHead() {
  const std::string title1 = m_meeting->GetName();
  std::string title2 = m_meeting->GetPlace();
  if (!m_meeting->GetDate().empty()) {
    if (!title2.empty()) title2 += " - ";
    title2 += m_meeting->GetDate();
  }
  const std::string title3 = m_gara->GetName() + " - " + PhaseName();

  // Without a tournament both stay 0, which makes the completeness text empty and leaves its line
  // out.
  int decided = 0;
  int total = 0;
  if (CTournament* t = m_gara->GetTournament(); t != nullptr) {
    t->GetPhaseProgress(PhaseCode(), &decided, &total);
  }
  const std::string completeness = CompletenessText(decided, total);

  // The document type and the character set make the page read alike in every browser.
  Write("<!DOCTYPE html>\n");
  Write("<html><head><meta charset=\"windows-1252\"></head><body bgcolor=\"#ffffff\">\n");
  Writef("<h1><font face=\"Arial\">%s</font></h1>\n", HtmlEscape(title1).c_str());
  Writef("<h2><font face=\"Arial\">%s</font></h2>\n", HtmlEscape(title2).c_str());
  Writef("<h3><font face=\"Arial\">%s</font></h3>\n", HtmlEscape(title3).c_str());
  if (!completeness.empty()) Writef("<h4>%s</h4>\n", completeness.c_str());
  return 1;
}

int CHTMLPage::WriteTail() {
  if (m_hasUpperLink != 0) {
    Writef("<br>\n<a href=\"%s\">%s</a><br>\n", HtmlAttributeEscape(m_upperLinkTarget).c_str(),
           kHtmlUpperLinkCaption);
  }
  Write("</body></html>\n");
  return 1;
}

int CHTMLPage::WriteFile(const std::string& path) {
  if (m_gara == nullptr || m_meeting == nullptr || path.empty()) return kHtmlPageMissingInput;
  // The derived pages also collect here the groups or the sheet that their WriteBody reads, so
  // this call must come before the body.
  if (HasContent() < 1) return kHtmlPageNoContent;
  m_ownPath = path;
  if (BeforeWrite() < 1) return kHtmlPageBeforeWriteFailed;

  m_output.clear();
  if (WriteHead() > 0 && WriteBody() > 0) WriteTail();
  const bool saved = WriteFileAtomic(path, WithCrLf(m_output));
  m_output.clear();
  if (!saved) return kHtmlPageCannotCreate;

  // The list is filled while the body is written, so it is tested after that. The detail page has
  // no detail page of its own, which ends the recursion.
  if (m_detail != nullptr && m_detail->HasMatches()) {
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    const std::string detailPath = (folder / DetailFileName(path)).string();
    m_detail->m_upperLinkTarget = path;
    m_detail->m_upperLinkCaption = kHtmlUpperLinkCaption;
    m_detail->m_hasUpperLink = 1;
    m_detail->WriteFile(detailPath);
  }
  return AfterWrite() >= 1 ? kHtmlPageWritten : kHtmlPageAfterWriteFailed;
}

// ---------------------------------------------------------------------------------------------
// Detail page of team encounters

std::string CHTMLTeamMatches::PhaseName() const {
  CTournament* t = GetGara() != nullptr ? GetGara()->GetTournament() : nullptr;
  if (t == nullptr) return "<errore>";
  return TeamTiesPhaseName(t->GetCurrentPhase());
}

// Refuses with a negative code, which MatchLinkOpen turns into no link. A listed match is kept by
// pointer until WriteBody reads it.
int CHTMLTeamMatches::AddMatch(CTMatch* match) {
  if (match == nullptr) return kTeamMatchNone;
  if (match->GetSubMatchCount() <= 0) return kTeamMatchNotTeam;
  if (match->MissingPartsMask(3) != 0) return kTeamMatchMissingSide;
  if (match->GetStatus() <= kMatchCancelled) return kTeamMatchNotFinished;
  m_matches.emplace_back(match, match->GetNumber());
  return match->GetNumber();
}

int CHTMLTeamMatches::WriteBody() {
  // Stable, so equal numbers stay in the order they were added. Matches 12 and 5 come out as
  // Incontro #1 with anchor match0005 and Incontro #2 with match0012.
  std::stable_sort(m_matches.begin(), m_matches.end(),
                   [](const auto& a, const auto& b) { return a.second < b.second; });
  int k = 0;
  for (const auto& [match, number] : m_matches) {
    ++k;
    Writef("<a name='match%04d'><font color='red'>Incontro #%d</font></a>\n", number, k);
    Write(kHtmlTableOpen);
    // kHtmlTableOpen has already opened this row. The two names and the double-width result cover
    // the four columns of the rows below.
    Writef("<td>%s</td><td>%s</td><td colspan='2' align='center'>%s</td></tr>\n",
           LivePageName(match->GetParticipant(0)).c_str(),
           LivePageName(match->GetParticipant(1)).c_str(),
           HtmlEscape(match->GetResultText(1)).c_str());
    for (int i = 0; i < match->GetSubMatchCount(); ++i) {
      const CTMatch* sub = match->GetSubMatch(i);
      if (sub == nullptr || sub->GetParticipant(0) == nullptr ||
          sub->GetParticipant(1) == nullptr) {
        continue;
      }
      std::string sides[2];
      for (int side = 0; side < 2; ++side) {
        std::string name;
        sub->GetParticipantName(side, name);
        sides[side] = HtmlEscape(name);
        // The line break is added after the name is escaped, otherwise it would show as text.
        if (const CMember* partner = sub->GetPartner(side); partner != nullptr) {
          sides[side] += "<br>" + LivePageName(partner);
        }
      }
      Writef(
          "<tr><td width='310'>%s</td><td width='310'>%s</td><td width='30' "
          "align='center'>%s</td><td width='220'>%s</td></tr>\n",
          sides[0].c_str(), sides[1].c_str(), HtmlEscape(sub->GetResultText(1)).c_str(),
          HtmlEscape(sub->GetTeamLiveScoreText(false)).c_str());
    }
    Write("</table><br>\n\n");
  }
  return 1;
}

}  // namespace qorn
