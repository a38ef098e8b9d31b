// A document for the benchmarks that need a meeting: the program's wiring, a sample player
// database in a fresh temporary folder (which also holds the profile and data folders), and a new
// document that has loaded it.
#pragma once

#include <stdlib.h>

#include <memory>
#include <string>

#include "app/program_wiring.h"
#include "database/database.h"
#include "document/meeting.h"
#include "document/qorn_doc.h"
#include "foundation/prng.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/gara_types.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member_ref.h"
#include "tools/sample_db/sample_data.h"

namespace qorn::bench {

// False, with the reason in error, when the folder, the database or the document cannot be made.
// The random generator is seeded alike for every benchmark, so their meetings repeat.
inline bool MakeBenchDocument(const char* name, int players, std::string& folder,
                              std::unique_ptr<CQornDoc>& doc, std::string& error) {
  std::string pattern = std::string("/tmp/") + name + "_XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    error = "cannot make a temporary folder";
    return false;
  }
  folder = pattern;
  setenv("QORN_CONFIG_HOME", (folder + "/config").c_str(), 1);
  setenv("QORN_DATA_HOME", (folder + "/data").c_str(), 1);
  WireProgram();
  SampleDbOptions options;
  options.playerCount = players;
  const std::string tdb = folder + "/players.tdb";
  if (!MakeSampleDatabase(tdb, options, "", &error)) return false;
  CPRNG::GetInstance()->Seed(nullptr, 20);
  doc = std::make_unique<CQornDoc>();
  if (doc->LoadPlayerDatabase(tdb, 0, false) != 1 || doc->GetDatabase()->MemberCount() != players) {
    error = "cannot load the player database";
    return false;
  }
  return true;
}

// Adds the benchmarks' meeting to a document that has loaded its database: competitions singles
// competitions ("G000", ...) of entries players each, taken across the database. False, with
// the reason in error, when one cannot be added.
inline bool AddBenchCompetitions(CQornDoc& doc, int competitions, int entries, std::string& error) {
  CDataBase& db = *doc.GetDatabase();
  const int players = db.MemberCount();
  const int typeId = CGaraTypeTable::Instance()->FindBySigla("SMN");
  for (int g = 0; g < competitions; ++g) {
    auto gara = std::make_unique<CGara>(typeId);
    gara->SetSigla(StringFormat("G%03d", g));
    gara->SetName(StringFormat("Gara %d", g));
    for (int e = 0; e < entries; ++e) {
      CMember* m = db.MemberAt((g * 499 + e * 1531) % players);
      gara->Entries().Add(CMemberRef(m), 800);
    }
    if (!doc.Meeting().Gare().Add(std::move(gara))) {
      error = "cannot add a competition";
      return false;
    }
  }
  return true;
}

}  // namespace qorn::bench
