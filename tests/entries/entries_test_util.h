// Helpers of the entries pane tests: a document with the test database and a meeting of a
// singles, a doubles and a team competition, dialogs that answer as the test says, and a host
// that records what the commands asked of the pane.
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "document/qorn_doc_test_util.h"
#include "entries/ui/entries_commands.h"
#include "model/gare.h"
#include "model/iscritti.h"
#include "model/member.h"

namespace qorn::test {

// One scripted answer of a member dialog: Cancel (nullopt), or OK with a name and a fee, and an
// action on the member when it is stored.
struct DialogAnswer {
  bool ok = false;
  std::string name;
  double fee = 0.0;
  std::function<void(CMember&)> store;
};

class FakeDialogs : public CEntryDialogs {
 public:
  std::deque<DialogAnswer> answers;  // pair dialogs and cards in the order they run
  std::vector<CPairDialogSetup> pairSetups;
  std::vector<double> cardFees;
  int warningsShown = 0;
  int lastWarningCount = 0;
  std::optional<std::pair<int32_t, std::string>> sanction;  // nothing: Cancel
  std::optional<double> newFee;
  std::vector<std::string> infoTitles;

  class FakeRun : public CMemberDialogRun {
   public:
    FakeRun(FakeDialogs& owner, std::string name, double fee)
        : owner_(owner), name_(name), fee_(fee) {}
    bool Run() override {
      EXPECT_FALSE(owner_.answers.empty()) << "a dialog ran that the test did not expect";
      if (owner_.answers.empty()) return false;
      current_ = owner_.answers.front();
      owner_.answers.pop_front();
      if (current_.ok) {
        name_ = current_.name;
        fee_ = current_.fee;
      }
      return current_.ok;
    }
    std::string GetName() const override { return name_; }
    double GetFee() const override { return fee_; }
    void StoreTo(CMember& member) override {
      if (member.IsLeader()) member.SetName(name_, "");
      if (current_.store) current_.store(member);
    }

   private:
    FakeDialogs& owner_;
    std::string name_;
    double fee_;
    DialogAnswer current_;
  };

  std::unique_ptr<CMemberDialogRun> MakePairDialog(const CPairDialogSetup& setup) override {
    pairSetups.push_back(setup);
    std::string name =
        setup.loadFrom != nullptr ? setup.loadFrom->GetDisplayName(true) : setup.name;
    return std::make_unique<FakeRun>(*this, name, setup.fee);
  }
  std::unique_ptr<CMemberDialogRun> MakeEntryCard(CSocieta*, CMember& player, double fee) override {
    cardFees.push_back(fee);
    return std::make_unique<FakeRun>(*this, player.GetDisplayName(true), fee);
  }
  void ShowWarnings(CGara&, CMember&, const CEntryWarningList& warnings) override {
    ++warningsShown;
    lastWarningCount = static_cast<int>(warnings.size());
  }
  bool RunSanctions(CMember&, int32_t* code, std::string* notes) override {
    if (!sanction) return false;
    *code = sanction->first;
    *notes = sanction->second;
    return true;
  }
  std::optional<double> RunNewFee(double) override { return newFee; }
  void ShowInfo(const std::string& title, const CPropertyList&) override {
    infoTitles.push_back(title);
  }
};

class FakeHost : public CEntriesHost {
 public:
  std::vector<int> hints;
  int modified = 0;
  int activeView = 4;
  std::vector<CMember*> rewritten;
  std::vector<std::pair<int, int>> selections;

  void UpdateAllViews(int hint, bool) override { hints.push_back(hint); }
  void SetModified() override { ++modified; }
  int GetActiveViewId() const override { return activeView; }
  void RewriteRows(CMember* member) override { rewritten.push_back(member); }
  void SelectRow(int row, int component) override { selections.emplace_back(row, component); }
};

// A fixture with the filled document: singles "S1" (six players), doubles "D1" (two pairs),
// teams "T1" (two teams of three).
class EntriesTest : public QornDocTest {
 protected:
  void SetUp() override {
    QornDocTest::SetUp();
    doc_ = std::make_unique<CQornDoc>(&shell_);
    FillDocument(*doc_);
    commands_ = std::make_unique<CEntriesCommands>(*doc_, host_, dialogs_);
  }
  void TearDown() override {
    commands_.reset();
    doc_.reset();
    QornDocTest::TearDown();
  }

  CGare& Gare() { return doc_->Meeting().Gare(); }
  CGara* Select(int index) {
    EXPECT_TRUE(Gare().SetCurrent(index));
    return Gare().GetCurrent();
  }
  // The selection of the rows of gara's entries with the given rows selected.
  static CEntriesSelection SelectionOf(const CGara* gara, std::vector<int> selected) {
    CEntriesSelection s;
    s.rows = gara->Entries().GetMembers();
    s.selected = std::move(selected);
    return s;
  }
  static int32_t FeeOf(const CGara* gara, const CMember* member) {
    CIscrizione entry;
    EXPECT_TRUE(gara->Entries().GetEntryOf(member, &entry));
    return entry.fee;
  }

  FakeShell shell_;
  FakeHost host_;
  FakeDialogs dialogs_;
  std::unique_ptr<CQornDoc> doc_;
  std::unique_ptr<CEntriesCommands> commands_;
};

}  // namespace qorn::test
