// The person of the journeys fails a journey on what it did not expect: an error or a warning not
// announced with Expect, a question nobody has an answer for; and answers each question first as
// the test scripted, then as the organiser would. The journey fixture's person does so for every
// message the program shows, and names it when it leaves at the end of the test.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "journey_fixture.h"
#include "journey_test_util.h"
#include "platform/prompter.h"

namespace qorn {
namespace journey_person {

using test::JourneyPerson;

Answer Show(MessageKind kind, MessageButtons buttons, const std::string& text) {
  MessageRequest request;
  request.kind = kind;
  request.buttons = buttons;
  request.text = text;
  return CurrentPrompter().ShowMessage(request);
}

TEST(JourneyPerson, FailsOnEachErrorWarningOrQuestionItDidNotExpectNamingIt) {
  struct Case {
    const char* what;
    MessageKind kind;
    MessageButtons buttons;
    const char* complaint;  // null: no failure
  };
  const Case cases[] = {
      {"Archivio corrotto", MessageKind::Error, MessageButtons::Ok,
       "an unexpected error: \"Archivio corrotto\""},
      {"Spazio su disco scarso", MessageKind::Warning, MessageButtons::Ok,
       "an unexpected warning: \"Spazio su disco scarso\""},
      {"Formattare il disco?", MessageKind::Question, MessageButtons::YesNo,
       "a question nobody answers: \"Formattare il disco?\""},
      {"Iscrizioni importate", MessageKind::Information, MessageButtons::Ok, nullptr},
      {"File di rete non raggiungibile", MessageKind::Error, MessageButtons::Ok, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.complaint != nullptr) {
      EXPECT_NONFATAL_FAILURE(
          {
            JourneyPerson person;
            Show(c.kind, c.buttons, c.what);
          },
          c.complaint);
    } else {
      JourneyPerson person;
      person.Expect(MessageKind::Error, "non raggiungibile");
      Show(c.kind, c.buttons, c.what);
      EXPECT_TRUE(person.Complaints().empty());
    }
  }
}

TEST(JourneyPerson, AnswersAsScriptedThenAsTheOrganiserWould) {
  JourneyPerson person;
  const char* resimulate = "Si desidera risimulare i match gia' giocati?";
  EXPECT_EQ(Show(MessageKind::Question, MessageButtons::YesNo, resimulate), Answer::No);
  person.Reply("risimulare", Answer::Yes);
  EXPECT_EQ(Show(MessageKind::Question, MessageButtons::YesNo, resimulate), Answer::Yes);
  EXPECT_EQ(Show(MessageKind::Question, MessageButtons::YesNo,
                 "Procedere con simulazione dell'intera gara?"),
            Answer::Yes);
  EXPECT_TRUE(person.Complaints().empty());
}

using JourneyPersonFixtureTest = test::JourneyFixture;

// The fixture's person is the one at the window: an error shown while the journey runs fails the
// test when the person leaves.
TEST_F(JourneyPersonFixtureTest, AnErrorTheProgramShowsFailsTheJourney) {
  Start();
  ASSERT_FALSE(HasFatalFailure());
  Show(MessageKind::Error, MessageButtons::Ok, "Errore: dati non conformi");
  EXPECT_EQ(person_->Count(MessageKind::Error, "dati non conformi"), 1);
  EXPECT_NONFATAL_FAILURE(person_.reset(), "an unexpected error: \"Errore: dati non conformi\"");
  // A person for the rest of the test, who has seen nothing.
  person_ = std::make_unique<JourneyPerson>();
}

}  // namespace journey_person
}  // namespace qorn
