#include "hub/co_sync.h"

namespace qorn {

CCoSync::CCoSync(CQornDoc* doc) : CHubClient(1), doc_(doc), gara_(nullptr) {}
CCoSync::~CCoSync() = default;
int CCoSync::AdvanceAfterSync(int, CTMatch*) { return 0; }
bool CCoSync::IsMatchSyncable(int, CTMatch*) { return false; }
void CCoSync::OnProgressText(const std::string&) {}
int CCoSync::Run() { return result_; }
std::string CCoSync::GetUploadFilePath() { return {}; }
std::string CCoSync::GetDownloadFilePath() { return {}; }
std::string CCoSync::GetMergeErrorLogPath() { return {}; }
std::string CCoSync::GetLogPath() { return {}; }
void CCoSync::AddTempFile(const std::string& path) { tempFiles_.push_back(path); }
int CCoSync::DeleteTempFiles() { return 0; }
int CCoSync::RecordError(CTMatch*, const char*, int code) { return code; }
int CCoSync::SendCommand(const char*, bool) { return -1; }
int CCoSync::ReadReply() { return -2; }
int CCoSync::UploadMeeting() { return -1; }
int CCoSync::SyncMerge() { return -1; }
int CCoSync::DownloadMeeting() { return -1; }
int CCoSync::AutoSync() { return -1; }
int CCoSync::SyncGara() { return -1; }
int CCoSync::CollectSyncMatches() { return -2; }
void CCoSync::ClearInStepFlags() {}
int CCoSync::OpenUpdateSession() { return -4; }
int CCoSync::DownloadResults() { return 0; }
int CCoSync::SgDownloadMatches(std::set<int>&, int&) { return -1; }
std::string CCoSync::BuildRequestLine(const CTMatch*, int) const { return {}; }
int CCoSync::UploadResults() { return -21; }
void CCoSync::BuildUploadList(std::vector<std::pair<std::string, std::string>>&) {}
bool CCoSync::IsMatchToUpload(const CTMatch*) { return false; }
int CCoSync::EndSession() { return -11; }
int CCoSync::SgMergeMatches(const std::set<int>&, int) { return -1; }
int CCoSync::MergeRemoteMatch(int, CTMatch*, int&) { return -1; }
int CCoSync::MergeMatchText(CTMatch*, const std::string&) { return -5; }
int CCoSync::CheckRemoteText(CTMatch*, const std::string&, const CHubClockInfo&, CTMatch*) {
  return -2;
}
int CCoSync::CanMerge(const CTMatch& l, const CTMatch& r, const CHubClockInfo& c) {
  return CLiveMergeRules::CanMerge(l, r, c, this);
}
int CCoSync::CompareChangeTimes(const CTMatch& l, const CTMatch& r, const CHubClockInfo& c) {
  return CLiveMergeRules::CompareChangeTimes(l, r, c, this);
}
int CCoSync::CompareLiveSequences(const CTMatch& l, const CTMatch& r) {
  return CLiveMergeRules::CompareLiveSequences(l, r, this);
}
int CCoSync::CompareLiveWithStatic(const CTMatch& l, const CTMatch& r) {
  return CLiveMergeRules::CompareLiveWithStatic(l, r, this);
}
int CCoSync::CompareStatic(const CTMatch& l, const CTMatch& r) {
  return CLiveMergeRules::CompareStatic(l, r, this);
}
int CCoSync::CompareStaticWithLive(const CTMatch& l, const CTMatch& r) {
  return CLiveMergeRules::CompareStaticWithLive(l, r, this);
}
int CCoSync::MergeTeamLineup(CTMatch&, const std::string&) { return 0; }
int CCoSync::MergeSubMatchLine(CTMatch&, int, bool, int&, int&) { return -22; }
int CCoSync::MergeSubMatchText(CTMatch&, int, const std::string&) { return -72; }
int CCoSync::UpdateMatchAfterMerge(CTMatch*, int) { return -1; }
CHubClockInfo CCoSync::GetClockInfo() const { return {}; }
int CCoSync::ConnectToHub() { return -1; }
int CCoSync::ConnectAndAuthenticate() { return -2; }
int CCoSync::ReadLine(std::string&, int) { return -1; }
int CCoSync::SendLine(const std::string&) { return -1; }
void CCoSync::SetErrorText(const std::string& text) { errorText_ = text; }
int CCoSync::SaveMeetingTo(const std::string&) { return -1; }

}  // namespace qorn
