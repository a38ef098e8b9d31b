// The fixture of the meeting PDF's tests: a document over the program's real wiring with a
// database of 160 players, competitions of every formula (single group, knock-out, groups with
// knock-out and consolation, Top 4/8/12/AB), singles, doubles and teams, drawn and simulated
// through the program's own formats, and a renderer drawing into a recording document.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/full_simulation.h"
#include "document/wired_doc_test_util.h"
#include "formats/topx_interface.h"
#include "model/gara.h"
#include "model/gare.h"
#include "model/member.h"
#include "model/member_ref.h"
#include "model/tournament.h"
#include "pdf/pdf_recording.h"
#include "pdf/pdf_rend.h"
#include "pdf/pdf_state.h"

namespace qorn::test {

class MeetingPdfTest : public WiredDocTest {
 protected:
  MeetingPdfTest() : WiredDocTest("meeting_pdf.tdb", 160, "Campionati di prova") {}

  void SetUp() override {
    ResetPdfState();
    WiredDocTest::SetUp();
    doc_->Meeting().SetPlace("Pavia");
    doc_->Meeting().SetOrganiser("Comitato provinciale");
  }
  void TearDown() override {
    rend_.reset();
    WiredDocTest::TearDown();
    ResetPdfState();
  }

  CMember* Player(int i) { return doc_->GetDatabase()->MemberAt(i); }

  // The formula and its settings (formula 0 groups + knock-out, 1 single group, 2 knock-out,
  // 3 Top X with topKind 4, 8, 12 or 171).
  static void SetUpFormula(CGara* gara, int formula, int topKind, int groupSize, bool consolation) {
    gara->SetFormula(formula, topKind, 0);
    if (groupSize > 0) gara->SetGroupSize(groupSize);
    int32_t flags = gara->GetOptionFlags() & ~(kGaraConsolation | kGaraNoGroupPhase);
    if (consolation) flags |= kGaraConsolation;
    gara->SetOptionFlags(flags);
  }
  // Draws the competition and, when asked, plays it to its end.
  static void DrawAndPlay(CGara* gara, bool simulate) {
    EXPECT_EQ(gara->CreateTournament(), 1) << gara->GetSigla() << ": " << gara->GetMessage();
    CTournament* t = gara->GetTournament();
    if (t == nullptr) return;
    EXPECT_GE(t->StepForward(), 0) << gara->GetSigla() << ": " << t->GetErrorText();
    if (simulate) {
      EXPECT_EQ(SimulateGaraToEnd(*gara), 1) << gara->GetSigla();
    }
  }

  // A singles competition of n players from the database's player `first` on.
  CGara* Singles(const char* sigla, int formula, int topKind, int n, int first = 0,
                 bool simulate = true, int groupSize = 4, bool consolation = false) {
    CGara* gara = AddGara(doc_->Meeting(), "SMN", sigla);
    SetUpFormula(gara, formula, topKind, groupSize, consolation);
    for (int i = 0; i < n; ++i) EXPECT_EQ(gara->AddEntry(Player(first + i), -1.0), 1);
    DrawAndPlay(gara, simulate);
    return gara;
  }
  // A doubles competition of n pairs made of players first, first + 1, ...
  CGara* Doubles(const char* sigla, int formula, int topKind, int n, int first = 0,
                 bool simulate = true, int groupSize = 4) {
    CGara* gara = AddGara(doc_->Meeting(), "DMN", sigla);
    SetUpFormula(gara, formula, topKind, groupSize, false);
    for (int i = 0; i < n; ++i) {
      CLeader* pair = NewTeam({Player(first + 2 * i), Player(first + 2 * i + 1)}, 2);
      EXPECT_EQ(gara->AddEntry(pair, -1.0), 1);
      CMemberRef::Adopt(pair).Reset();
    }
    doc_->Meeting().Gare().RecalcTeamPoints();
    DrawAndPlay(gara, simulate);
    return gara;
  }
  // A team competition of n teams of three players from player `first` on.
  CGara* Teams(const char* sigla, int formula, int topKind, int n, int first = 0,
               bool simulate = true, int groupSize = 4) {
    CGara* gara = AddGara(doc_->Meeting(), "TMG", sigla);
    SetUpFormula(gara, formula, topKind, groupSize, false);
    for (int t = 0; t < n; ++t) {
      CLeader* team =
          NewTeam({Player(first + 3 * t), Player(first + 3 * t + 1), Player(first + 3 * t + 2)}, 4);
      team->SetName(StringFormat("Squadra %d", t + 1), "");
      EXPECT_EQ(gara->AddEntry(team, -1.0), 1);
      CMemberRef::Adopt(team).Reset();
    }
    doc_->Meeting().Gare().RecalcTeamPoints();
    DrawAndPlay(gara, simulate);
    return gara;
  }

  // Every competition of the meeting with every content.
  std::vector<CDocRend::CGaraExportItem> SelectAll() {
    std::vector<CDocRend::CGaraExportItem> items;
    CGare& gare = doc_->Meeting().Gare();
    for (int i = 0; i < gare.Count(); ++i) items.emplace_back(gare.GetAt(i));
    return items;
  }
  // A renderer over the meeting drawing into a recording document (rend_, recording_).
  CPdfRend& MakeRend(const std::vector<CDocRend::CGaraExportItem>& selection) {
    auto recording = std::make_unique<CRecordingPdfDocument>();
    recording_ = recording.get();
    rend_ = std::make_unique<CPdfRend>(&doc_->Meeting(), doc_->GetClubs(), &options_,
                                       std::move(recording));
    rend_->SetSelection(selection);
    rend_->SetTitle(doc_->Meeting().GetFullTitle());
    return *rend_;
  }

  CDocRend::CPdfGlobalAttributes options_;
  std::unique_ptr<CPdfRend> rend_;
  CRecordingPdfDocument* recording_ = nullptr;
};

}  // namespace qorn::test
