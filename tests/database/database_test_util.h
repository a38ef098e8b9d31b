// Helpers of the database tests: a fixture that restores the process-wide state, collects the
// process log and checks that no person outlives a test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "database/database.h"
#include "database/database_state.h"
#include "foundation/log_sink.h"
#include "foundation/prng.h"
#include "model/member.h"
#include "model/member_test_util.h"
#include "model/sectors.h"

namespace qorn::test {

class DatabaseTest : public testing::Test {
 protected:
  void SetUp() override {
    ResetDatabaseState();
    ResetSectorRules();
    ResetPlayerImportDateLimits();
    CPRNG::GetInstance()->Seed(nullptr, 20);
    livePersonsAtStart_ = LivePersonCount();
    while (LogPopSink() == 1) {
    }
    LogSinkConfig config;
    config.mode = kLogSinkCallback;
    config.maxLevel = 3;
    config.userData = &log_;
    config.callback = &Collect;
    ASSERT_EQ(LogSetSink(&config), 1);
  }
  void TearDown() override {
    LogCloseSink();
    EXPECT_EQ(LivePersonCount(), livePersonsAtStart_) << "a person outlived the test";
    ResetDatabaseState();
    ResetSectorRules();
    ResetPlayerImportDateLimits();
  }

  // The lines logged since the start or the last call.
  std::vector<std::string> TakeLog() {
    std::vector<std::string> lines;
    lines.swap(log_);
    return lines;
  }

  // A new single player with one reference, for AddMember.
  static CMember* NewPlayer(const std::string& surname, int32_t id, int32_t points = 0,
                            int sex = 1) {
    auto* m = new CMember(1);
    m->SetName(surname, "Nome");
    m->SetUniqueId(id);
    m->SetNationalPoints(points);
    m->SetSexCode(sex);
    return m;
  }

 private:
  static int Collect(void* userData, const char* text) {
    static_cast<std::vector<std::string>*>(userData)->push_back(text);
    return 1;
  }

  std::vector<std::string> log_;
  int livePersonsAtStart_ = 0;
};

// Appends the n low bytes of v, least significant first (the files' byte order).
inline void PutLe(std::vector<unsigned char>& out, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) out.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

}  // namespace qorn::test
