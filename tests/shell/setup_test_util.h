// Helpers of the setup commands' tests: a document with the program's formats wired and the
// sample database loaded, a prompter that answers every question with Yes and records every
// message, and a host whose draw runs at once (cancelled on request).
#pragma once

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "app/program_wiring.h"
#include "document/qorn_doc_test_util.h"
#include "engines/engines_state.h"
#include "model/gara_types.h"
#include "model/tournament_factory.h"
#include "shell/setup_commands.h"
#include "ui/find_terms.h"

namespace qorn::test {

// Answers Yes (or OK) to every message, the queued texts to text prompts, the queued path to a
// file dialog, and records what it was shown.
class YesPrompter : public Prompter {
 public:
  YesPrompter() : previous_(SetCurrentPrompter(this)) {}
  ~YesPrompter() override { SetCurrentPrompter(previous_); }

  std::vector<MessageRequest> messages;
  std::deque<std::optional<std::string>> texts;
  std::deque<std::string> files;
  // Questions answered No while their text starts with this.
  std::string noTo;

  Answer ShowMessage(const MessageRequest& request) override {
    messages.push_back(request);
    if (request.buttons == MessageButtons::YesNo ||
        request.buttons == MessageButtons::YesNoCancel) {
      return !noTo.empty() && request.text.rfind(noTo, 0) == 0 ? Answer::No : Answer::Yes;
    }
    return Answer::Ok;
  }
  std::optional<FileDialogResult> ShowFileDialog(const FileDialogRequest&) override {
    if (files.empty()) return std::nullopt;
    FileDialogResult result;
    result.paths.push_back(files.front());
    files.pop_front();
    return result;
  }
  std::optional<std::string> PromptText(const TextPromptRequest&) override {
    if (texts.empty()) return std::nullopt;
    std::optional<std::string> answer = texts.front();
    texts.pop_front();
    return answer;
  }
  bool Saw(const std::string& text) const {
    for (const MessageRequest& m : messages) {
      if (m.text == text) return true;
    }
    return false;
  }
  bool SawStart(const std::string& start) const {
    for (const MessageRequest& m : messages) {
      if (m.text.rfind(start, 0) == 0) return true;
    }
    return false;
  }

 private:
  Prompter* previous_;
};

// The draw runs at once; with cancelDraw the person presses "Annulla" at the first report.
class TestSetupHost : public CSetupHost {
 public:
  bool cancelDraw = false;
  std::optional<uint32_t> constraintAnswer;  // nothing: "Annulla"
  std::vector<std::vector<std::pair<std::string, bool>>> constraintQuestions;
  int gaugeRuns = 0;
  std::string lastTitle;

  void RunDrawGauge(CDrawGaugeRules& rules) override {
    ++gaugeRuns;
    lastTitle = rules.GetTitle();
    rules.RunStep([this](int, const char*) { return cancelDraw ? 2 : 3; });
  }
  std::optional<uint32_t> ChooseConstraints(
      const std::string&, const std::vector<std::pair<std::string, bool>>& items) override {
    constraintQuestions.push_back(items);
    return constraintAnswer;
  }
  // The search dialog: the fields it was given; OK with the first condition on "Header 2".
  std::vector<std::string> findFields;
  bool findAnswer = true;
  bool RunFindDialog(CFindTerms& terms) override {
    findFields = terms.GetFields();
    terms.conditions[0].field = 1;
    terms.conditions[0].text = "abc";
    return findAnswer;
  }
  int clubFinds = 0;
  void RunClubQuickFind(const CSocieta&) override { ++clubFinds; }
};

class SetupTest : public QornDocTest {
 protected:
  void SetUp() override {
    QornDocTest::SetUp();
    ResetEnginesState();
    CTournamentFactory::DestroyInstance();
    WireProgram();
  }
  void TearDown() override {
    doc_.reset();
    CTournamentFactory::DestroyInstance();
    ResetEnginesState();
    QornDocTest::TearDown();
  }

  // A document with the sample database (3000 players of a fictional federation).
  CQornDoc& Doc() {
    if (!doc_) {
      doc_ = std::make_unique<CQornDoc>(&shell_);
      EXPECT_EQ(doc_->LoadPlayerDatabase(QORN_TEST_SAMPLE_DATABASE, 0, false), 1);
    }
    return *doc_;
  }

  // The first type of the catalogue of that kind and sex open to every age and category.
  static int OpenTypeId(int kind, int sex) {
    CGaraTypeTable* table = CGaraTypeTable::Instance();
    std::vector<int> ids;
    table->GetSortedList(ids);
    for (int id : ids) {
      const GaraTypeRecord* t = table->FindById(id);
      if (t->kind == kind && t->sex == sex && t->ageSector == 0 && t->level == 0 &&
          !IsDeprecatedGaraType(id)) {
        return id;
      }
    }
    ADD_FAILURE() << "no open type of kind " << kind << " and sex " << sex;
    return -1;
  }

  // A new competition of the meeting, selected.
  CGara* NewGara(int kind, int sex, int formula, const std::string& sigla) {
    auto gara = std::make_unique<CGara>(OpenTypeId(kind, sex));
    gara->SetSigla(sigla);
    gara->SetName("Gara " + sigla);
    gara->SetFormula(formula, 0, 0);
    CGara* raw = gara.get();
    EXPECT_TRUE(Doc().Meeting().Gare().Add(std::move(gara)));
    Select(raw);
    return raw;
  }
  void Select(CGara* gara) {
    CGare& gare = Doc().Meeting().Gare();
    gare.SetCurrent(gare.IndexOf(gara));
  }

  std::unique_ptr<CQornDoc> doc_;
};

}  // namespace qorn::test
