// The static site driver: loads a publication file, keeps its node tree and renders the whole
// meeting as a static HTML site into a folder (the meeting's index page, one page per phase of
// every competition, the detail pages of team ties and the ".index" list of the pages). The
// document's "Intera manifestazione (HTML)" encodes the publication tree of every competition,
// loads the tree those bytes give back here (the file's round trip without the file) and renders
// the site under the chosen file's base name.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "foundation/logger.h"
#include "stream/stream_obj.h"

namespace qorn {

// Holds a publication tree.
class CStreamBench {
 public:
  CStreamBench() = default;
  virtual ~CStreamBench() = default;
  CStreamBench(const CStreamBench&) = delete;
  CStreamBench& operator=(const CStreamBench&) = delete;

  virtual int Process() = 0;

  CStreamObj* GetTree() const { return m_tree.get(); }
  // Replaces the held tree (the tests build trees by hand).
  void SetTree(std::unique_ptr<CStreamObj> tree) { m_tree = std::move(tree); }

 protected:
  std::unique_ptr<CStreamObj> m_tree;
};

class CStreamServer : public CStreamBench, public CLogInterface {
 public:
  // With a logger, uses it without owning it; without one, logs to the console up to level 10.
  explicit CStreamServer(CLogger* logger = nullptr);
  ~CStreamServer() override = default;

  int Process() override { return 1; }

  // Reads the publication file and replaces the held tree. 1; 0 the file cannot be opened; the
  // reader's negative codes (stream/publication_file.h: -1 magic, -3 no block, -4 second block,
  // -5 unknown tag, -11..-18 block header, length, CRC, version, -21 payload with
  // GetLastError()).
  int ReadFile(const std::string& path);
  int Load(const std::string& path) { return ReadFile(path); }
  // Replaces the held tree by the one the bytes of EncodePublicationTree give back
  // (stream/publication_file.h): the tree a publication file of them would give, read without
  // the file. DecodePublicationTree's codes; the refusal's text in GetLastError().
  int LoadTreeBytes(const std::vector<uint8_t>& bytes);
  // The block after its "SMAN" tag of an open file.
  int ReadSmanBlock(std::FILE* file);

  // Renders the held tree into folder: <baseName>.html, the phase pages
  // <baseName>-<code>-NNNN.html and <baseName>.index. refreshSeconds and liveFlag set the page
  // settings for this run when 0 or more (-1: as they are), which are restored afterwards. The
  // meeting page's result (1 written, below 1 failed); throws std::runtime_error "page exceptions
  // found: N" when pages were replaced by error pages (the pages already written stay), and what
  // the meeting's pages throw for a tree they cannot render (no tree: CStreamException).
  int RenderSite(const std::string& folder, const std::string& baseName, int refreshSeconds,
                 int liveFlag);

  // The text left by the last load (the payload's refusal).
  const std::string& GetLastError() const { return m_lastError; }

 private:
  std::string m_lastError;
};

}  // namespace qorn
