#include "document/database_reading.h"

#include <new>
#include <utility>

#include "foundation/thread.h"

namespace qorn {

CDatabaseReading::CDatabaseReading(std::string path, int region, std::function<void()> finished)
    : path_(std::move(path)), region_(region), finished_(std::move(finished)) {
  thread_ = std::thread([this] { Run(); });
}

CDatabaseReading::~CDatabaseReading() { Wait(); }

void CDatabaseReading::Wait() {
  if (thread_.joinable()) thread_.join();
}

void CDatabaseReading::Run() {
  LowerCurrentThreadPriority();
  try {
    database = std::make_unique<CDataBase>();
    database->SetTakeRegionFromFile(false);
    clubs = std::make_unique<CSocieta>();
    compiler.ReadOffMainThread(region_, &draws);
    code = compiler.Read(path_, *clubs, *database);
  } catch (const std::bad_alloc&) {
    code = 0;
  }
  done_.store(true, std::memory_order_release);
  if (finished_) finished_();
}

}  // namespace qorn
