// The meeting page, entry point of the static site: while its content is checked it renders one
// page per phase of every competition of the tree into the output folder and collects them; it
// then writes the list as the index page and, when asked, as the ".index" list file.
#pragma once

#include <string>
#include <vector>

#include "publish/st_html_page.h"

namespace qorn {

// One page of the index.
struct SitePageEntry {
  std::string fileName;
  std::string linkText;  // escaped
  std::string note;      // the phase's completeness text
  bool included = true;
  int resultSystemCode = 0;
};

// The result-system (Ulmex) code of a competition type id. Throws std::runtime_error "invalid
// ulmex code: %d" for an unknown type.
int UlmexCodeOf(int typeId);

class CSTHTMLManifestazione : public CSTHTMLPage {
 public:
  // Building a meeting page sets the refresh of the phase pages to 0.
  CSTHTMLManifestazione();
  ~CSTHTMLManifestazione() override = default;

  void SetOutputFolder(const std::string& folder) { m_folder = folder; }
  void SetBaseName(const std::string& baseName) { m_baseName = baseName; }
  // base name + ".html", base name + ".index".
  std::string PageFileName() const { return m_baseName + ".html"; }
  std::string IndexListFileName() const { return m_baseName + ".index"; }
  // 1, or 0 when the file cannot be saved. One line per included entry: code, file, link text.
  int WriteIndexList(const std::string& path);
  // base name, "-<code>-%04d" with the page counter, "-" + extra when not empty, ".html". The
  // code keeps only letters, digits, "-", "_" and "."; advance: the counter goes on by one.
  std::string NextPageName(const CStreamGara& competition, const std::string& extra, bool advance);
  const std::vector<SitePageEntry>& GetEntries() const { return m_entries; }

  int WriteHead() override;
  int WriteBody() override;
  // Renders the pages of every competition; below 1 when a page cannot be written.
  int HasContent() override;
  int PhaseCode() const override { return -1; }

 private:
  // Writes one phase page of a competition and lists it; the page's result.
  int RenderPage(CSTHTMLPage* page, const CStreamGara& competition, const std::string& fileName,
                 const std::string& suffix, int phase, int code);

  std::vector<SitePageEntry> m_entries;
  std::string m_folder;
  std::string m_baseName;
  int m_pageCounter = 0;
};

}  // namespace qorn
