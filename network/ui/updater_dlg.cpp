#include "network/ui/updater_dlg.h"

namespace qorn {

CUpdater::CUpdater(wxWindow* parent) : CWokerThreadDlg(false, parent) { Init(); }
CUpdater::CUpdater(const std::string& dataFolder, wxWindow* parent)
    : CWokerThreadDlg(false, parent), CUpdateRun(dataFolder) {
  Init();
}
CUpdater::~CUpdater() = default;
void CUpdater::Init() {}
int CUpdater::RunForUpdate(bool skipProgram) {
  SetSkipProgram(skipProgram);
  ShowModal();
  return m_result;
}
int CUpdater::RunForUpload(const CUploadFields& upload) {
  SetMode(kRunModePublish);
  Upload() = upload;
  ShowModal();
  return m_result;
}
int CUpdater::ProgressPercent(int64_t done, int64_t total) {
  if (total <= 0) return -1;
  if (done <= 0) return 0;
  if (done >= total) return 100;
  return static_cast<int>(done * 100 / total);
}
void CUpdater::Run() { CWokerThreadDlg::Run(); }
int CUpdater::OnProgress(int64_t, int64_t) { return 1; }
void CUpdater::OnProgressColour(int) {}
void CUpdater::OnStatus(int, const std::string&, int) {}
void CUpdater::OnWorkerMessage(int code) { CWokerThreadDlg::OnWorkerMessage(code); }

}  // namespace qorn
