#include "publish/stream_server.h"

#include <stdexcept>

#include "foundation/text_helpers.h"
#include "platform/atomic_file.h"
#include "publish/st_meeting_page.h"
#include "stream/publication_file.h"

namespace qorn {

namespace {

std::string JoinFolder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

CStreamServer::CStreamServer(CLogger* logger) {
  if (logger != nullptr) {
    SetLogger(logger, false);
  } else {
    auto* own = new CLogger();
    own->SetMode(CLogger::kModeConsole);
    own->SetLevel(10);
    SetLogger(own, true);
  }
}

int CStreamServer::ReadFile(const std::string& path) {
  return ReadPublicationFile(path, m_tree, m_lastError, this);
}

int CStreamServer::LoadTreeBytes(const std::vector<uint8_t>& bytes) {
  return DecodePublicationTree(bytes, m_tree, m_lastError);
}

int CStreamServer::ReadSmanBlock(std::FILE* file) {
  return qorn::ReadSmanBlock(file, m_tree, m_lastError, this);
}

int CStreamServer::RenderSite(const std::string& folder, const std::string& baseName,
                              int refreshSeconds, int liveFlag) {
  if (m_tree == nullptr) throw CStreamException("invalid pointer type");
  CSTHTMLManifestazione meeting;
  meeting.SetMeeting(m_tree.get());
  meeting.SetLogger(GetLogger(), false);
  meeting.SetOutputFolder(folder);
  meeting.SetBaseName(baseName);
  const std::string mainFile = JoinFolder(folder, meeting.PageFileName());
  StaticSiteSettings& settings = SiteSettings();
  const int savedRefresh = settings.refreshSeconds;
  const int savedLive = settings.liveScoreMode;
  if (refreshSeconds >= 0) settings.refreshSeconds = refreshSeconds;
  if (liveFlag >= 0) settings.liveScoreMode = liveFlag;
  settings.pageExceptionCount = 0;
  // Each page is saved as it is written, but the folder is made durable once, when the site is
  // done (or a step throws): a sync of the folder per page was most of the site's time. Should it
  // fail, every page gets its old file back, however many the site has, and the site has failed.
  AtomicFolderSync folders;
  settings.folderSync = &folders;
  int result = 0;
  try {
    result = meeting.WriteFile(mainFile);
    if (result >= 1)
      result = meeting.WriteIndexList(JoinFolder(folder, meeting.IndexListFileName()));
  } catch (...) {
    settings.refreshSeconds = savedRefresh;
    settings.liveScoreMode = savedLive;
    settings.folderSync = nullptr;
    throw;
  }
  settings.refreshSeconds = savedRefresh;
  settings.liveScoreMode = savedLive;
  settings.folderSync = nullptr;
  if (!folders.Finish()) {
    for (const AtomicFolderSync::Failure& failure : folders.Failures()) {
      meeting.LogPage(kLogInfo, CLogInterface::kDefaultAttribute, "cannot save %s: %s",
                      failure.path.c_str(), failure.error.c_str());
    }
    if (result >= 1) result = -1;
  }
  if (settings.pageExceptionCount > 0)
    throw std::runtime_error(
        StringFormat("page exceptions found: %d", settings.pageExceptionCount));
  return result;
}

}  // namespace qorn
