// The fixture the two computers' tests share: computers opened on the meeting the fixture's
// document saved, each a document of its own, against the stand-in hub, and the competitions and
// matches each computer holds.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/qorn_doc.h"
#include "hub/co_sync_test_util.h"
#include "hub/play_to_phase.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/match.h"

namespace qorn::test {

class CoSyncComputersTest : public CoSyncTest {
 protected:
  void TearDown() override {
    // The computers go before the hub stops and the fixture's document goes.
    computers_.clear();
    CoSyncTest::TearDown();
  }

  // A computer opened on the meeting file: a document of its own, kept until the test ends (null,
  // and a failure, when the file does not open).
  CQornDoc* OpenComputer(const std::string& path) {
    auto computer = std::make_unique<CQornDoc>(&shell_);
    if (!computer->OnOpenDocument(path)) {
      ADD_FAILURE() << "the meeting " << path << " does not open";
      return nullptr;
    }
    computers_.push_back(std::move(computer));
    return computers_.back().get();
  }

  // The computer's competition of the sigla (null when there is none).
  static CGara* FindGara(CQornDoc& doc, const std::string& sigla) {
    CGare& gare = doc.Meeting().Gare();
    for (int i = 0; i < gare.Count(); ++i) {
      if (gare.GetAt(i)->GetSigla() == sigla) return gare.GetAt(i);
    }
    return nullptr;
  }
  static std::vector<CTMatch*> PhaseMatches(CGara* gara) { return CurrentPhaseMatches(gara); }
  // The current phase's match of the number (null when there is none).
  static CTMatch* FindMatch(CGara* gara, int number) {
    for (CTMatch* m : PhaseMatches(gara)) {
      if (m->GetNumber() == number) return m;
    }
    return nullptr;
  }

  std::vector<std::unique_ptr<CQornDoc>> computers_;
};

}  // namespace qorn::test
