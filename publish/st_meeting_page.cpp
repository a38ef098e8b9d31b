/*
 * Renders a whole site while its own index page is being written. HasContent walks the meeting's
 * competitions, builds a page for each phase a tournament reports and hands it to RenderPage,
 * which adds an entry once the page is written. WriteBody and WriteIndexList only read those
 * entries, so they have something to list after HasContent has run. Meeting, output folder and
 * base name must be set before writing, because file names and the links back to the index are
 * made from them.
 */
#include "publish/st_meeting_page.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "foundation/text_helpers.h"
#include "model/gara_types.h"
#include "platform/atomic_file.h"
#include "publish/st_phase_pages.h"
#include "publish/st_topx_page.h"
#include "stream/stream_obj.h"

namespace qorn {

namespace {

// An empty folder leaves the bare name, relative to the current directory. "out" and "out/" both
// give "out/a.html".
std::string JoinSitePath(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

// Zero passes as a code; a missing table or a negative code throws. HasContent asks for the code
// before it renders a competition's first page, so an unknown type stops the run there.
int UlmexCodeOf(int typeId) {
  CGaraTypeTable* table = CGaraTypeTable::Instance();
  if (table == nullptr) throw std::runtime_error("cannot get CGaraTypeTable instance");
  const int code = table->ExternalResultsCodeById(typeId);
  if (code < 0) throw std::runtime_error(StringFormat("invalid ulmex code: %d", code));
  return code;
}

// The setting is process-wide, so it stays 0 after this object is gone. A caller that wants a
// refresh has to set it after construction.
CSTHTMLManifestazione::CSTHTMLManifestazione() { SiteSettings().refreshSeconds = 0; }

// With base "site", code "SM/1" and counter 7 the name is "site-SM_1-0007.html", or
// "site-SM_1-0007-final.html" with the extra "final". The counter is what keeps apart two phases
// of one competition.
std::string CSTHTMLManifestazione::NextPageName(const CStreamGara& competition,
                                                const std::string& extra, bool advance) {
  std::string name =
      m_baseName +
      StringFormat("-%s-%04d", SiteFileNamePart(competition.m_sigla).c_str(), m_pageCounter);
  if (!extra.empty()) {
    if (extra[0] != '-') name += "-";
    name += SiteFileNamePart(extra);
  }
  name += ".html";
  if (advance) ++m_pageCounter;
  // Only the base name can put a dot in front, since the code follows a dash. A leading dot would
  // hide the file on Unix-like systems.
  if (!name.empty() && name[0] == '.') name[0] = '_';
  return name;
}

// The competition must have a tournament, which HasContent checks first. Logger, meeting, names
// and upper link are all set before WriteFile, which produces the text.
int CSTHTMLManifestazione::RenderPage(CSTHTMLPage* page, const CStreamGara& competition,
                                      const std::string& fileName, const std::string& suffix,
                                      int phase, int code) {
  SitePhaseProgress progress;
  competition.FindTournament()->GetPhaseProgress(phase, progress);
  SitePageEntry entry;
  entry.fileName = fileName;
  // Escaped once here, so WriteBody must not escape it again, and the list file carries the
  // escaped form too.
  entry.linkText = HtmlEscape(competition.m_name + suffix);
  entry.note = CompletenessText(progress);
  entry.included = true;
  entry.resultSystemCode = code;
  LogPage(kLogVerbose, 63, ":%s", fileName.c_str());
  page->SetLogger(GetLogger(), false);
  page->SetMeeting(m_meeting);
  // The pages of the site name their participants from the texts this page made.
  page->ShareNames(&Names());
  page->SetUpperLink(PageFileName(), "Pagina superiore");
  const int result = page->WriteFile(JoinSitePath(m_folder, fileName));
  // A result of 0 also ends here: that page is on disk but gets no entry.
  if (result < 1) return result;
  m_entries.push_back(entry);
  return result;
}

// Clearing the entries first keeps a second run from listing pages twice; the page counter is not
// reset and goes on. The first page with a result below 1 ends the loop, and entries made before
// it stay in the list.
int CSTHTMLManifestazione::HasContent() {
  m_entries.clear();
  if (m_meeting == nullptr) throw CStreamException("invalid pointer");
  const auto& children = m_meeting->GetChildren();
  const int n = static_cast<int>(children.size());
  for (int i = 0; i < n; ++i) {
    CStreamObj* child = children[static_cast<size_t>(i)];
    if (child == nullptr || child->GetTypeId() != kStreamTypeGara) continue;
    auto* competition = static_cast<CStreamGara*>(child);
    // The progress line counts every child of the meeting, the database node included, and starts
    // at 0.
    std::printf("%d/%d : [%s] %s\n", i, n, competition->m_sigla.c_str(),
                competition->m_name.c_str());
    CStreamTorneo* tournament = competition->FindTournament();
    if (tournament == nullptr) continue;
    const int code = UlmexCodeOf(static_cast<int>(competition->m_typeId));
    if (tournament->HasGroups()) {
      CSTHTMLGironiPage page;
      page.SetMeeting(m_meeting);
      page.SetCompetition(competition);
      // Phase numbers passed to RenderPage select the progress to read: 1 for groups, 2 for
      // knock-out, 3 for Top X.
      const int result = RenderPage(&page, *competition, NextPageName(*competition, "", true),
                                    " - gironi", 1, code);
      if (result < 1) return result;
    }
    if (tournament->HasKnockout()) {
      CSTHTMLTreePage page;
      page.SetMeeting(m_meeting);
      page.SetCompetition(competition);
      const int result = RenderPage(&page, *competition, NextPageName(*competition, "", true),
                                    " - eliminatoria diretta", 2, code);
      if (result < 1) return result;
    }
    if (tournament->HasTopX()) {
      // Checked before the static_cast below, which would not notice a node of another type.
      if (tournament->GetTypeId() != kStreamTypeTorneoTX)
        throw std::runtime_error("wrong tx tour type");
      auto* topx = static_cast<CStreamTorneoTX*>(tournament);
      const int kind = topx->m_topKind;
      CSTHTMLTopXPage page;
      page.SetMode(CSTHTMLTopXPage::kModeTables);
      page.SetTopKind(kind);
      page.SetFlags(topx->m_flags);
      page.SetMeeting(m_meeting);
      page.SetCompetition(competition);
      const std::string suffix =
          kind == kStreamTopAB ? std::string(" - Top AB") : StringFormat(" - Top %d", kind);
      int result =
          RenderPage(&page, *competition, NextPageName(*competition, "", true), suffix, 3, code);
      if (result < 1) return result;
      // Read again because RenderPage keeps its progress to itself. Requiring a total above 0
      // stops a phase without matches, 0 of 0 decided, from passing as complete.
      SitePhaseProgress progress;
      tournament->GetPhaseProgress(3, progress);
      // The final ranking of a Top AB once every match of its phase is decided.
      if (kind == kStreamTopAB && progress.found && progress.total > 0 &&
          progress.decided == progress.total) {
        CSTHTMLTopXPage final;
        final.SetMode(CSTHTMLTopXPage::kModeFinalRanking);
        final.SetTopKind(kind);
        final.SetFlags(topx->m_flags);
        final.SetMeeting(m_meeting);
        final.SetCompetition(competition);
        // The counter is not advanced, so the other pages keep their numbers whether or not this
        // one exists. After tables page 0004 this is "-0005-final", and the next page takes plain
        // 0005.
        result = RenderPage(&final, *competition, NextPageName(*competition, "final", false),
                            " - Top AB (classifica finale)", 3, code);
        if (result < 1) return result;
      }
    }
  }
  return 1;
}

int CSTHTMLManifestazione::WriteHead() {
  if (m_meeting == nullptr) throw CStreamException("invalid pointer");
  Write("<!DOCTYPE html>\n");
  WriteF("<html><head><meta charset=\"windows-1252\">%s</head><body bgcolor=\"#ffffff\">\n",
         StylesheetLink().c_str());
  // Texts of the tree go in as arguments, so a percent sign in a name is not read as a format.
  WriteF("<h1><font face=\"Arial\">%s</font></h1>\n", HtmlEscape(m_meeting->m_name).c_str());
  WriteF("<h2><font face=\"Arial\">%s</font></h2>\n", HtmlEscape(PlaceTitle()).c_str());
  Write("<h3><font face=\"Arial\">Lista gare</font></h3>\n");
  return 1;
}

int CSTHTMLManifestazione::WriteBody() {
  if (m_entries.empty()) {
    Write("<font color='red'>Nessuna gara nell'elenco</font><br>\n");
    return 1;
  }
  for (const SitePageEntry& entry : m_entries) {
    if (!entry.included) continue;
    // The spacing belongs to the note, so an entry without one ends right after its link.
    const std::string note = entry.note.empty() ? std::string() : "&nbsp;&nbsp;&nbsp;" + entry.note;
    WriteF("<a href=\"%s\">%s</a>%s<br>\n", HtmlEscape(entry.fileName).c_str(),
           entry.linkText.c_str(), note.c_str());
  }
  return 1;
}

// Fields are not quoted, so a comma in the link text simply runs on in the last field. No entries
// give an empty file.
int CSTHTMLManifestazione::WriteIndexList(const std::string& path) {
  LogPage(kLogTrace, CLogInterface::kDefaultAttribute, "Writing: %s", path.c_str());
  std::string text;
  for (const SitePageEntry& entry : m_entries) {
    if (!entry.included) continue;
    text += StringFormat("%d,%s,%s\r\n", entry.resultSystemCode, entry.fileName.c_str(),
                         entry.linkText.c_str());
  }
  AtomicFile file;
  // The steps run in this order and stop at the first failure, whose error is then logged.
  if (!file.Open(path) || !file.Write(text) || !CommitSiteFile(file)) {
    LogPage(kLogInfo, CLogInterface::kDefaultAttribute, "cannot write %s: %s", path.c_str(),
            file.Error().c_str());
    return 0;
  }
  return 1;
}

}  // namespace qorn
