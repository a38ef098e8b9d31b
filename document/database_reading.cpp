#include "document/database_reading.h"

#include <utility>

#include "foundation/thread.h"

namespace qorn {

namespace {

std::mutex g_faultMutex;
std::function<void()> g_fault;

}  // namespace

void SetDatabaseReadingFaultForTesting(std::function<void()> fault) {
  std::lock_guard<std::mutex> lock(g_faultMutex);
  g_fault = std::move(fault);
}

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
    std::function<void()> fault;
    {
      std::lock_guard<std::mutex> lock(g_faultMutex);
      fault = g_fault;
    }
    if (fault) fault();
    database = std::make_unique<CDataBase>();
    database->SetTakeRegionFromFile(false);
    clubs = std::make_unique<CSocieta>();
    compiler.ReadOffMainThread(region_, &draws);
    code = compiler.Read(path_, *clubs, *database);
  } catch (...) {
    // Whatever the reading throws (memory running out, or anything else) fails the reading, which
    // the document reports as a database it could not read; an exception leaving the worker
    // would end the program.
    code = 0;
  }
  {
    std::lock_guard<std::mutex> lock(doneMutex_);
    done_.store(true, std::memory_order_release);
  }
  doneChanged_.notify_all();
  if (finished_) finished_();
}

bool CDatabaseReading::WaitFor(std::chrono::milliseconds most) {
  std::unique_lock<std::mutex> lock(doneMutex_);
  return doneChanged_.wait_for(lock, most, [this] { return Done(); });
}

}  // namespace qorn
