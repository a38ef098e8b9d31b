// The player database read on a worker thread, so that the main window can show before the
// reading ends: the document starts with an empty database and takes this one's place when it is
// done (CQornDoc::FinishDatabaseRead).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "database/database.h"
#include "database/db_compiler.h"
#include "database/societa.h"
#include "model/member_arena.h"

namespace qorn {

class CDatabaseReading {
 public:
  // Starts reading path for region (the worker runs below the main thread's priority); finished
  // is called on the worker once the reading has ended, whatever its result.
  CDatabaseReading(std::string path, int region, std::function<void()> finished);
  // Waits for the worker.
  ~CDatabaseReading();
  CDatabaseReading(const CDatabaseReading&) = delete;
  CDatabaseReading& operator=(const CDatabaseReading&) = delete;

  // Waits for the worker to end; afterwards the results below are the reading's.
  void Wait();
  bool Done() const { return done_.load(std::memory_order_acquire); }
  // Waits at most `most` for the reading to end; true when it has (the results may then be taken
  // after Wait, which returns at once).
  bool WaitFor(std::chrono::milliseconds most);
  const std::string& Path() const { return path_; }
  int Region() const { return region_; }

  // After Wait: CDBCompiler::Read's code (0 when the reading threw: memory ran out, or anything
  // else), the database and the registry read (empty on failure), the draws the random generator is
  // owed, and the compiler (its file's time stamp).
  int code = 0;
  std::unique_ptr<CDataBase> database;
  std::unique_ptr<CSocieta> clubs;
  CMemberDrawLog draws;
  CDBCompiler compiler;

 private:
  void Run();

  std::string path_;
  int region_;
  std::function<void()> finished_;
  std::atomic<bool> done_{false};
  std::mutex doneMutex_;
  std::condition_variable doneChanged_;
  std::thread thread_;
};

// For the tests: a step every later reading runs first on its worker (null: none), standing for
// any step of the reading that throws.
void SetDatabaseReadingFaultForTesting(std::function<void()> fault);

}  // namespace qorn
