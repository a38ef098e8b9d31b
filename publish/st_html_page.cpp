/*
 * Writes the pages of a static site and holds what they share: escaping, name texts, file names
 * and settings. WriteFile drives a page: BeforeWrite and HasContent decide whether there is one,
 * then WriteHead, WriteBody and WriteTail add to m_out, which goes to the file in one piece. While
 * bracket cells are filled, FillBracketCell hands matches to the detail page, and WriteFile writes
 * that page after its owner. SetMeeting has to come before WriteFile, since WriteHead throws
 * without a meeting. The settings are shared by the whole process, the spare page buffers only
 * within one thread.
 */
#include "publish/st_html_page.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/cp1252.h"
#include "foundation/text_helpers.h"
#include "platform/atomic_file.h"
#include "platform/clock.h"
#include "platform/profile.h"
#include "stream/stream_obj.h"

namespace qorn {

namespace {

StaticSiteSettings MakeSiteSettings() { return StaticSiteSettings(); }

StaticSiteSettings g_siteSettings = MakeSiteSettings();
// Whether the stylesheet address has been read from the profile; ResetStaticSiteSettings clears
// it, so the next SiteSettings call reads it again.
bool g_stylesheetRead = false;

// The page texts of a thread, kept from one page to the next: a site is dozens of pages, and
// freeing each page's text hands its memory back to the system only for the next page to fault
// it in again.
constexpr size_t kKeptPageText = size_t{16} << 20;
// Together with the size limit this bounds what a thread keeps idle: 4 texts of at most 16 MiB, so
// 64 MiB.
constexpr size_t kKeptPageTexts = 4;

// One list per thread, so taking and giving back need no lock.
std::vector<CPageText>& SparePageTexts() {
  thread_local std::vector<CPageText> spares;
  return spares;
}

// Hands out a spare with its old capacity but no text, as GiveBackPageText cleared it; a new text
// has no buffer until its first append.
CPageText TakePageText() {
  std::vector<CPageText>& spares = SparePageTexts();
  if (spares.empty()) return CPageText();
  CPageText text = std::move(spares.back());
  spares.pop_back();
  return text;
}

void GiveBackPageText(CPageText& text) {
  std::vector<CPageText>& spares = SparePageTexts();
  text.Clear();
  if (text.Capacity() <= kKeptPageText && spares.size() < kKeptPageTexts) {
    spares.push_back(std::move(text));
  }
  // Frees the buffer when it was too large or the list was full; either way the page is left with
  // an empty text.
  text = CPageText();
}

// The bytes that end a run of a text copied as it is into a page: the end of the text, those
// HtmlEscape replaces and the line end.
constexpr std::array<bool, 256> kPageStops = [] {
  std::array<bool, 256> stops{};
  // The NUL has to be among the stops: it is what ends the scan in AppendEscapedForPage, which
  // knows no length.
  for (unsigned char c : {'\0', '"', '&', '<', '>', '\n'}) stops[c] = true;
  return stops;
}();

// Appends text up to its first NUL to out (a CPageText or a std::string) as a page takes it
// through HtmlEscape, its line ends made CR LF.
template <typename Out>
void AppendEscapedForPage(Out* out, const char* text) {
  // Each pass copies the longest run without a stop in one append, then the replacement of the
  // stop. A text of a, ampersand, b takes three appends: "a", the entity, "b".
  for (const char* run = text;;) {
    const char* p = run;
    while (!kPageStops[static_cast<unsigned char>(*p)]) ++p;
    out->append(run, static_cast<size_t>(p - run));
    if (*p == '\0') return;
    if (*p == '\n') {
      out->append("\r\n", 2);
    } else {
      const std::string_view entity = HtmlEntity(*p);
      out->append(entity.data(), entity.size());
    }
    run = p + 1;
  }
}

// The page text under the name AppendEscapedForPage gives a string's append.
struct PageTextSink {
  // Borrowed from the page for the length of one call.
  CPageText* text;
  void append(const char* data, size_t size) { text->Append(data, size); }
};

// Appends the size bytes of text to out (a PageTextSink or a std::string), its line ends made
// CR LF.
template <typename Out>
void AppendWithCrLfTo(Out* out, const char* text, size_t size) {
  // Goes by the size, not by a NUL. Only the line feed is looked for, so a text that already has
  // CR LF would get a second CR; callers pass bare line feeds.
  const char* end = text + size;
  for (;;) {
    const auto* line = static_cast<const char*>(std::memchr(text, '\n', end - text));
    if (line == nullptr) break;
    out->append(text, static_cast<size_t>(line - text));
    out->append("\r\n", 2);
    text = line + 1;
  }
  // The rest after the last line end, or the whole text when it has none.
  out->append(text, static_cast<size_t>(end - text));
}

}  // namespace

// The slots of m_withClubs point into m_store, and every cached text comes from the old database,
// so store and slots are emptied together.
void CSiteNames::Reset(const CStreamDatabase* database) {
  m_database = database;
  m_store.clear();
  m_withClubs.clear();
  m_pageNames.clear();
  m_pageWithClubs.clear();
}

// Makes the escaped name with its club ids once per id and returns the kept text afterwards. A
// name "Alfa" with ids 12 and 345 gives "Alfa (12, 345)"; without ids it gives "Alfa ()". An id
// without an entry gets a fixed text, already escaped, that takes no slot.
const std::string& CSiteNames::WithClubs(uint16_t id) {
  static const std::string kNoEntry = "&lt; X &gt;";
  if (!HasEntry(id)) return kNoEntry;
  // A reference to the slot itself, so that setting made at the end fills the cache.
  const std::string*& made = SlotOf(&m_withClubs, id);
  if (made != nullptr) return *made;
  // Ids count from 1, the entries from 0.
  const CMiniDbEntry& entry = m_database->m_entries[id - 1u];
  std::string& text = m_store.emplace_back();
  // The club ids are digits and need no escaping.
  text.reserve(entry.name.size() + 3 + 12 * entry.ids.size());
  AppendHtmlEscaped(&text, entry.name);
  text += " (";
  for (size_t i = 0; i < entry.ids.size(); ++i) {
    if (i > 0) text += ", ";
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, entry.ids[i]).ptr;
    text.append(digits, static_cast<size_t>(end - digits));
  }
  text += ')';
  made = &text;
  return text;
}

// Escapes and converts the line ends in one pass, and keeps the result for the id. It doesn't
// check the id, so the caller must know that it has an entry.
std::string_view CSiteNames::MakePageName(uint16_t id) {
  std::string& text = m_store.emplace_back();
  AppendEscapedForPage(&text, m_database->m_entries[id - 1u].name.c_str());
  return SlotOf(&m_pageNames, id) = text;
}

std::string_view CSiteNames::MakePageWithClubs(uint16_t id) {
  // This text is already escaped, so only the line ends are left to convert; escaping it again
  // would turn each ampersand of an entity into another entity.
  const std::string& withClubs = WithClubs(id);
  if (!HasEntry(id)) return withClubs;  // no entry: no NUL, no line end
  return SlotOf(&m_pageWithClubs, id) = m_store.emplace_back(PageReadyText(withClubs.c_str()));
}

std::string PageEscapedText(const char* text) {
  std::string out;
  AppendEscapedForPage(&out, text);
  return out;
}

// For text that is markup already: nothing is escaped, only the line ends change, and the text
// stops at its first NUL.
std::string PageReadyText(const char* text) {
  std::string out;
  AppendWithCrLfTo(&out, text, std::strlen(text));
  return out;
}

// The first call reads the stylesheet host from the profile, later calls don't. A caller can
// therefore change stylesheetUrl through the returned reference and keep its value until
// ResetStaticSiteSettings.
StaticSiteSettings& SiteSettings() {
  if (!g_stylesheetRead) {
    g_stylesheetRead = true;
    std::string host =
        GetProfileString("Settings", "SiteStylesheetHost", kDefaultSiteStylesheetHost);
    while (!host.empty() && host.back() == '/') host.pop_back();
    g_siteSettings.stylesheetUrl = host + kSiteStylesheetPath;
  }
  return g_siteSettings;
}

void ResetStaticSiteSettings() {
  g_siteSettings = MakeSiteSettings();
  g_stylesheetRead = false;
}

// Backslash and colon also separate, so "C:x.htm" gives "x.htm". A path that ends in a separator
// gives an empty name.
std::string FileNameOf(const std::string& path) {
  const size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Keeps the separator, so that FolderOf plus FileNameOf gives the path back and another file name
// can be appended directly, as WriteFile does for the detail page.
std::string FolderOf(const std::string& path) {
  const size_t cut = path.find_last_of("/\\:");
  return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// Replaces byte by byte, so the length stays the same: "A/1 b" becomes "A_1_b". Different codes
// can end up with the same part.
std::string SiteFileNamePart(const std::string& code) {
  std::string out = code;
  for (char& c : out) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
    if (!kept) c = '_';
  }
  // A leading dot would make a hidden file on Unix systems, and "." or ".." would name a folder;
  // ".." becomes "_.".
  if (!out.empty() && out[0] == '.') out[0] = '_';
  return out;
}

// A complete page of its own, which takes the place of a page whose writing threw. Its lines end
// in a bare line feed; WriteFile converts them when it appends the text.
std::string ErrorPageText(const std::string& message) {
  std::string page;
  page += "<!DOCTYPE html>\n";
  page += "<html lang=\"en\">\n";
  page += "<head>\n";
  page += "    <meta charset=\"UTF-8\">\n";
  page += "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\">\n";
  page += "    <title>Errore</title>\n";
  page += "    <style>\n";
  page += "        body {\n";
  page += "            font-family: Arial, sans-serif;\n";
  page += "            background-color: #f5f5f5;\n";
  page += "            margin: 0;\n";
  page += "            padding: 0;\n";
  page += "            display: flex;\n";
  page += "            justify-content: center;\n";
  page += "            align-items: center;\n";
  page += "            height: 100vh;\n";
  page += "        }\n";
  page += "        .error-container {\n";
  page += "            text-align: center;\n";
  page += "        }\n";
  page += "        h1 {\n";
  page += "            color: #333;\n";
  page += "            font-size: 3em;\n";
  page += "            margin-bottom: 20px;\n";
  page += "        }\n";
  page += "        p {\n";
  page += "            color: #666;\n";
  page += "            font-size: 1.2em;\n";
  page += "        }\n";
  page += "    </style>\n";
  page += "</head>\n";
  page += "<body>\n";
  page += "    <div class=\"error-container\">\n";
  page += "        <h1>Error</h1>\n";
  // Unlike the normal pages, this one declares UTF-8, so the message has to be converted. Escaping
  // touches only ASCII characters and can come before that.
  page += "        <p>" + Cp1252ToUtf8(HtmlEscape(message)) + "</p>\n";
  page += "    </div>\n";
  page += "</body>\n";
  page += "</html>\n";
  return page;
}

CSTHTMLPage::CSTHTMLPage() : m_upperLinkCaption("Pagina superiore") {}

CSTHTMLPage::~CSTHTMLPage() = default;

void CSTHTMLPage::AppendWithCrLf(const char* text, size_t size) {
  PageTextSink sink{&m_out};
  AppendWithCrLfTo(&sink, text, size);
}

void CSTHTMLPage::Append(Escaped escaped) {
  PageTextSink sink{&m_out};
  AppendEscapedForPage(&sink, escaped.text);
}

void CSTHTMLPage::WriteF(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  va_list copy;
  // Formatting uses up an argument list. The first try takes the copy, so that args is still
  // unread if the text doesn't fit.
  va_copy(copy, args);
  const int n = std::vsnprintf(buffer, sizeof buffer, format, copy);
  va_end(copy);
  // vsnprintf returns the full length even when it cut the text, so 1024 or more means cut: 1023
  // characters and the NUL just fit. A negative result also takes the longer way.
  if (n >= 0 && static_cast<size_t>(n) < sizeof buffer) {
    AppendWithCrLf(buffer, static_cast<size_t>(n));
  } else {
    const std::string text = StringFormatV(format, args);
    AppendWithCrLf(text.data(), text.size());
  }
  va_end(args);
}

// Returns -1 without a logger and 0 when the level is above the logger's; otherwise the result of
// the logger's Write. Both checks come before the formatting, so a message that isn't logged costs
// little.
int CSTHTMLPage::LogPage(int level, int colour, const char* format, ...) {
  if (GetLogger() == nullptr) return -1;
  if (level > GetLogger()->GetLevel()) return 0;
  va_list args;
  va_start(args, format);
  const std::string text = StringFormatV(format, args);
  va_end(args);
  // Passed as an argument and not as the format, since the finished text may contain percent
  // signs, for instance from a path.
  return GetLogger()->Write(colour, "%s", text.c_str());
}

void CSTHTMLPage::SetUpperLink(const std::string& target, const std::string& caption) {
  m_upperLinkTarget = target;
  m_upperLinkCaption = caption;
  m_hasUpperLink = true;
}

// Takes a meeting with exactly one database among its children and throws otherwise. All the
// checks come before the first assignment, so a refused meeting leaves the pages as they were.
void CSTHTMLPage::SetMeeting(CStreamObj* meeting) {
  if (meeting == nullptr || meeting->GetTypeId() != kStreamTypeManifestazione)
    throw CStreamException("invalid pointer type");
  CStreamDatabase* database = nullptr;
  for (CStreamObj* child : meeting->GetChildren()) {
    if (child == nullptr || child->GetTypeId() != kStreamTypeDatabase) continue;
    if (database != nullptr) throw CStreamException("too many database objects found");
    database = static_cast<CStreamDatabase*>(child);
  }
  if (database == nullptr) throw CStreamException("no database object found");
  // The detail page looks up names in the same database, so the whole chain is switched together,
  // and names made from the earlier database are dropped.
  for (CSTHTMLPage* page = this; page != nullptr; page = page->m_detailPage.get()) {
    page->m_meeting = static_cast<CStreamManifestazione*>(meeting);
    page->m_database = database;
    page->m_ownNames.Clear();
  }
}

// Null puts each page of the chain back on its own names. The pages keep only the pointer, so the
// shared names must outlive their use.
void CSTHTMLPage::ShareNames(CSiteNames* names) {
  for (CSTHTMLPage* page = this; page != nullptr; page = page->m_detailPage.get())
    page->m_names = names != nullptr ? names : &page->m_ownNames;
}

// Puts the suffix before the last dot: with a suffix "_d", "x/gara.htm" gives "gara_d.htm". The
// folder is dropped, which suits a link between files of one folder; WriteFile adds it again for
// the path.
std::string CSTHTMLPage::DetailFileName(const std::string& path) const {
  const std::string name = FileNameOf(path);
  const size_t dot = name.find_last_of('.');
  if (dot == std::string::npos) return name + DetailSuffix();
  return name.substr(0, dot) + DetailSuffix() + name.substr(dot);
}

// The anchor has to be formatted just as CSTHTMLTeamMatches::WriteBody names it: match 7 is
// "match0007" in both. A negative number means no link, and MatchLinkClose follows the same rule
// so that the tags stay paired.
std::string CSTHTMLPage::MatchLinkOpen(int n) const {
  if (n < 0) return std::string();
  return StringFormat("<a href='%s#match%04d'>", HtmlEscape(DetailFileName(m_ownPath)).c_str(), n);
}

std::string CSTHTMLPage::MatchLinkClose(int n) const { return n < 0 ? std::string() : "</a>"; }

// Empty unless the phase was found and is still incomplete: 3 of 8 gives "3/8" and 37.5%, 8 of 8
// gives nothing. A total of 0 never reaches the division. The result is markup and must not be
// escaped again.
std::string CSTHTMLPage::CompletenessText(const SitePhaseProgress& progress) {
  if (!progress.found || progress.decided >= progress.total || progress.total == 0)
    return std::string();
  return StringFormat(
      "(incontri disputati <font color='red'>%d/%d</font>, completezza: <font "
      "color='red'>%3.1lf%%</font>)",
      static_cast<int>(progress.decided), static_cast<int>(progress.total),
      static_cast<double>(progress.decided) * 100.0 / static_cast<double>(progress.total));
}

int CSTHTMLPage::NoDataYet() {
  LogPage(kLogTrace, 11, "Dati non ancora disponibili");
  Write("<h4>Dati non ancora disponibili</h4>\n");
  // Counts as success for WriteFile, so a body that returns this is followed by the tail.
  return 1;
}

// The text goes in as markup, so it has to be escaped beforehand.
int CSTHTMLPage::WriteNote(const std::string& text) {
  WriteF("<h4>%s</h4>\n", text.c_str());
  return 1;
}

std::string CSTHTMLPage::StylesheetLink() {
  return "<link rel=\"stylesheet\" href=\"" + HtmlEscape(SiteSettings().stylesheetUrl) +
         "\" crossorigin=\"anonymous\">";
}

std::string CSTHTMLPage::PlaceTitle() const {
  std::string title = m_meeting->m_place;
  const std::string& second = m_meeting->m_subtitle;
  if (!second.empty()) {
    if (!title.empty()) title += " - ";
    title += second;
  }
  return title;
}

// Null for id 0, for an id above the count and while no database is set. Ids count from 1, so with
// 5 entries the valid ones are 1 to 5.
const CMiniDbEntry* CSTHTMLPage::EntryOf(uint16_t id) const {
  if (m_database == nullptr || id < 1 || id > m_database->GetCount()) return nullptr;
  return &m_database->m_entries[id - 1u];
}

// Not escaped, unlike NameOf. The pointer leads into the database entry and holds only as long as
// that entry is unchanged.
const char* CSTHTMLPage::PlainNameOf(uint16_t id, const char* unknown) const {
  const CMiniDbEntry* entry = EntryOf(id);
  return entry != nullptr ? entry->name.c_str() : unknown;
}

std::string CSTHTMLPage::NameOf(uint16_t id, const char* unknown) const {
  const CMiniDbEntry* entry = EntryOf(id);
  // The substitute is escaped as well, so callers pass it as plain text.
  return HtmlEscape(entry != nullptr ? entry->name : std::string(unknown));
}

int CSTHTMLPage::WriteHead() {
  // PlaceTitle below reads the meeting without a check of its own.
  if (m_meeting == nullptr) throw CStreamException("invalid pointer");
  const std::string title1 = m_meeting->m_name;
  const std::string title2 = PlaceTitle();
  std::string title3;
  std::string completeness;
  // Without a competition the third heading is still written, but empty, and there is no
  // completeness line.
  if (m_competition != nullptr) {
    title3 = m_competition->m_name + " - " + PhaseName();
    SitePhaseProgress progress;
    CStreamTorneo* tournament = m_competition->FindTournament();
    if (tournament != nullptr) {
      tournament->GetPhaseProgress(PhaseCode(), progress);
      completeness = CompletenessText(progress);
    }
  }
  Write("<!DOCTYPE html>\n");
  // Names are copied as the bytes they are, so this charset has to agree with the encoding of the
  // model's texts.
  Write("<html><head><meta charset=\"windows-1252\">");
  if (SiteSettings().refreshSeconds > 0)
    WriteParts("<META HTTP-EQUIV=\"refresh\" CONTENT=\"", SiteSettings().refreshSeconds, "\">");
  WriteParts(StylesheetLink(), "</head><body bgcolor=\"#ffffff\">\n");
  WriteParts("<h1><font face=\"Arial\">", Escaped{title1.c_str()}, "</font></h1>\n");
  WriteParts("<h2><font face=\"Arial\">", Escaped{title2.c_str()}, "</font></h2>\n");
  WriteParts("<h3><font face=\"Arial\">", Escaped{title3.c_str()}, "</font></h3>\n");
  if (SiteSettings().liveScoreMode > 0) {
    const LocalTime now = GetLocalTime();
    WriteF(
        "<font color='blue'>Modalita LiveScore, ultimo aggiornamento dal server: %02d/%02d/%04d "
        "%02d:%02d:%02d</font><br><br>\n",
        now.day, now.month, now.year, now.hour, now.minute, now.second);
  }
  // Not wrapped in Escaped, because CompletenessText returns markup.
  if (!completeness.empty()) WriteParts("<h4>", completeness, "</h4>\n");
  return 1;
}

int CSTHTMLPage::WriteTail() {
  if (m_hasUpperLink)
    WriteParts("<br>\n<a href=\"", Escaped{m_upperLinkTarget.c_str()},
               "\">Pagina superiore</a><br>\n");
  Write("</body></html>\n");
  return 1;
}

bool CommitSiteFile(AtomicFile& file) {
  // Within a site the folder is made durable once, for all its files, when the site is done.
  AtomicFolderSync* folders = SiteSettings().folderSync;
  return folders != nullptr ? file.CommitLeavingFolderSync(*folders) : file.Commit();
}

// Returns 1 when the page is done, 0 when a step or the detail page reported failure, -1 when the
// file couldn't be created or saved, -3 and -4 when BeforeWrite or HasContent refused, -5 when
// AfterWrite did. With 0 from a step of its own, the text made so far is saved all the same.
int CSTHTMLPage::WriteFile(const std::string& path) {
  LogPage(kLogTrace, CLogInterface::kDefaultAttribute, "Writing: %s", path.c_str());
  // Set before the body is written, because the links to the detail page are derived from it.
  m_ownPath = path;
  m_ownFileName = FileNameOf(path);
  // The page's own names are made again for each page; shared ones by the page that shares them.
  if (m_names == &m_ownNames) m_ownNames.Clear();
  if (BeforeWrite() < 1) return -3;
  // Both refusals come before the file is opened, so a page without content doesn't touch the
  // disk.
  if (HasContent() < 1) return -4;
  AtomicFile file;
  if (!file.Open(path)) {
    LogPage(kLogInfo, CLogInterface::kDefaultAttribute, "cannot create %s: %s", path.c_str(),
            file.Error().c_str());
    return -1;
  }
  m_out = TakePageText();
  // A failing step leaves c as it was before it and the file holding only the error page.
  int c = 1;
  try {
    c = WriteHead();
    if (c >= 1) c = WriteBody();
    if (c >= 1) c = WriteTail();
  } catch (const std::exception& e) {
    const int count = ++SiteSettings().pageExceptionCount;
    LogPage(kLogInfo, 207, "exception: #%d, %s", count, e.what());
    // Drops the half-written page; otherwise the error page would follow its beginning in the same
    // file.
    m_out.Clear();
    const std::string text = ErrorPageText(e.what());
    AppendWithCrLf(text.data(), text.size());
  }
  const bool written = file.Write(m_out.View());
  // Only after the write, as View points into this buffer, but before the result is looked at, so
  // that a failed write gives the buffer back too.
  GiveBackPageText(m_out);
  // FillBracketCell leaves its cell alone while this is null, so no match of this page carries
  // over to the next.
  m_currentMatch = nullptr;
  if (!written || !CommitSiteFile(file)) {
    LogPage(kLogInfo, CLogInterface::kDefaultAttribute, "cannot save %s: %s", path.c_str(),
            file.Error().c_str());
    return -1;
  }
  // Has to wait until the body is finished, since the bracket cells add the matches while they are
  // filled.
  if (m_detailPage != nullptr && m_detailPage->HasMatches()) {
    const std::string detailPath = FolderOf(path) + DetailFileName(path);
    // The detail page takes its phase name from the owner's phase code, so this precedes its
    // WriteFile.
    m_detailPage->SetOwnerPhaseCode(PhaseCode());
    // The file name alone is enough as a target, because both files are in the same folder.
    m_detailPage->SetUpperLink(m_ownFileName, "Pagina superiore");
    // After a failed step the detail page is not written. A negative result from it comes out as 0
    // at the end.
    if (c >= 1) c = m_detailPage->WriteFile(detailPath);
  }
  if (AfterWrite() < 1) return -5;
  return c >= 1 ? 1 : 0;
}

// ---- the page base's bracket cell ----

void CSTHTMLPage::FillBracketCell(BracketCell* cell) {
  const CFlowMatch* m = m_currentMatch;
  if (m == nullptr) return;
  if (m->m_outcome[0] == 2 && m->m_outcome[1] == 2) {
    cell->line1 = "&lt; X &gt;";
    cell->line2 = "-";
  } else if (m->m_scheduled != 0) {
    cell->line1 = HtmlEscape(m->GetScheduleText());
    cell->line2.clear();
    cell->fontAttribute = m->GetStatus() == 1 ? "color=\"#707070\" " : "color=\"#a1a1a1\" ";
  } else {
    const int s = m->GetStatus();
    if (s == 1) {
      if (m->HasLivePoints()) {
        cell->line1 = HtmlEscape(m->GetScoreText()) + " (P)";
        cell->line2 = HtmlEscape(m->GetDetailText());
        // The detail page returns the match's id, or a negative number when it refuses the match;
        // MatchLinkOpen turns that into no link.
        if (m_detailPage != nullptr) cell->linkNumber = m_detailPage->AddMatch(*m);
      } else {
        cell->line1 = "-";
        cell->loserLine = "-";
        cell->line2.clear();
      }
    } else if (s > 1) {
      const uint16_t winner = m->GetWinnerId();
      // Winner and loser are checked separately, so a missing one leaves its own lines as they
      // were without affecting the other's.
      if (IsValidFlowId(winner)) {
        cell->line1 = NameWithClubs(winner);
        cell->line2 = HtmlEscape(m->GetWinnerScoreText());
        if (m_detailPage != nullptr) cell->linkNumber = m_detailPage->AddMatch(*m);
      }
      const uint16_t loser = m->GetLoserId();
      if (IsValidFlowId(loser)) cell->loserLine = NameWithClubs(loser);
    } else {
      cell->line1 = "-";
      cell->line2.clear();
    }
  }
  // Comes last, since the branches above decide the link number.
  cell->linkOpen = MatchLinkOpen(cell->linkNumber);
  cell->linkClose = MatchLinkClose(cell->linkNumber);
}

// ---- team ties ----

bool CSTHTMLTeamMatches::SetCompetition(CStreamGara* competition) {
  m_competition = competition;
  return true;
}

std::string CSTHTMLTeamMatches::PhaseName() const { return TeamTiesPhaseName(m_ownerPhaseCode); }

// Returns the match's id when the detail page has it, and a negative number when it is refused. A
// match added twice is stored once but returns its id each time, so every cell that shows it gets
// its link; already tells the two cases apart.
int CSTHTMLTeamMatches::AddMatch(const CFlowMatch& match, int* already) {
  if (already != nullptr) *already = 0;
  if (!match.m_team != 0) return -2;
  const int status = match.GetStatus();
  // FillBracketCell offers every match with a status above 1 and a valid winner, so others than 3
  // are turned away here and their cells stay without a link.
  if (status != 3 && status != 1) return -3;
  if (match.m_matchId < 0) return -4;
  if (status == 1 && !match.HasLivePoints()) return -3;
  if (m_taken.insert(match.m_matchId).second) {
    Add(match);
  } else if (already != nullptr) {
    *already = 1;
  }
  return match.m_matchId;
}

// Writes a table for each match, with a row per unit. The matches are sorted in place by id first,
// since they arrive in the order in which the cells were filled.
int CSTHTMLTeamMatches::WriteBody() {
  std::vector<CFlowMatch>& matches = m_matches;
  std::stable_sort(matches.begin(), matches.end(), [](const CFlowMatch& a, const CFlowMatch& b) {
    return a.m_matchId < b.m_matchId;
  });
  int k = 0;
  for (const CFlowMatch& match : matches) {
    // Counts matches without units too, although they get no table. With ids 5, 9 and 12, where 9
    // has no units, the titles read "#5/1" and "#12/3".
    ++k;
    if (match.m_units.empty()) continue;
    WriteF("<a name='match%04d'><font color='red'>Incontro #%d/%d</font></a>\n", match.m_matchId,
           match.m_matchId, k);
    Write("<table border='black' width='100%'><tr bgcolor='silver'>\n");
    WriteF("<td>%s</td><td>%s</td><td colspan='2' align='center'>%s</td></tr>\n",
           NameOf(match.m_sideId[0], "<?>").c_str(), NameOf(match.m_sideId[1], "<?>").c_str(),
           HtmlEscape(match.GetScoreText()).c_str());
    for (const CFlowMatchUnit& unit : match.m_units) {
      std::string sides[2];
      for (int s = 0; s < 2; ++s) {
        sides[s] = NameOf(static_cast<uint16_t>(unit.m_sideId[s]), "<?>");
        std::string partner;
        std::vector<uint32_t> ids;
        // The partner is optional: when the lookup fails, the side keeps a single name. The break
        // is added outside the escaping, so that it remains markup.
        if (m_database != nullptr &&
            m_database->Get(static_cast<uint16_t>(unit.m_partnerId[s]), partner, ids))
          sides[s] += "<br>" + HtmlEscape(partner);
      }
      std::string note = HtmlEscape(unit.GetDetailText());
      // Wrapped only after the escaping, for the same reason.
      if (unit.m_status == 1 && unit.m_liveResult == 2)
        note = "<font color='red'>" + note + "</font>";
      WriteF(
          "<tr><td width='310'>%s</td><td width='310'>%s</td><td width='30' "
          "align='center'>%s</td><td width='220'>%s</td></tr>\n",
          sides[0].c_str(), sides[1].c_str(), HtmlEscape(unit.GetSetsText()).c_str(), note.c_str());
    }
    Write("</table><br>\n\n");
  }
  return 1;
}

}  // namespace qorn
