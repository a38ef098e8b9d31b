#include "formats/split_annealer.h"

#include <stdexcept>

namespace qorn {

CSplitAnnealer::CSlot::~CSlot() = default;

CSplitAnnealer::CSplitAnnealer() { Reset(); }
CSplitAnnealer::~CSplitAnnealer() = default;

void CSplitAnnealer::Reset() {}
void CSplitAnnealer::SetWeights(const int32_t*, int count) {
  if (count != kKeyCount) throw std::invalid_argument("?bad args");
}
bool CSplitAnnealer::AddSlot(int, std::unique_ptr<CSlot>) { return m_errors; }
void CSplitAnnealer::BuildPairs(bool) {}
int CSplitAnnealer::Run() { return 1; }
void CSplitAnnealer::TakeResult(std::vector<CSlot*>&) {}
void CSplitAnnealer::SetProgressCallback(DrawProgressCallback callback, void* user) {
  m_callback = callback;
  m_callbackUser = user;
}
void CSplitAnnealer::SetProgressRange(int low, int high) {
  m_progressLow = low;
  m_progressHigh = high;
}
int CSplitAnnealer::Conflict(const CSlot&, const CSlot&) const { return 0; }
int CSplitAnnealer::ComputeScore() const { return 0; }

}  // namespace qorn
