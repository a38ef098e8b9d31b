// The document's entry and maintenance commands that no other command set holds: the placeholder
// entries of "Iscrivi giocatori fittizi", and the developer commands reached by number (the crude
// substitution of a player, the match states of the selected phase evaluated again, the check of
// the stored results against the ones derived again, the generic dump). They ask and tell through
// the prompter; the list of conflicts comes in as a runner, so that they run without a screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qorn {

class CQornDoc;
class CTMatch;
struct CMatchConflict;

inline constexpr const char* kPlaceholdersTitle = "Inserimento giocatori segnaposto";
inline constexpr const char* kPlaceholdersQuestion = "Numero giocatori da iscrivere?";
inline constexpr const char* kPlaceholdersDefault = "1";
inline constexpr const char* kValueNotAllowedText = "Valore non consentito";
inline constexpr const char* kPlaceholderFailedMessage = "Failed!";
// The most placeholders entered at once.
inline constexpr int kMaxPlaceholdersAtOnce = 64;

inline constexpr const char* kSubstituteTitle = "Sostituzione rozza dei giocatori";
inline constexpr const char* kSubstituteQuestion =
    "Inserire l'ID del giocatore da sostituire e quello del nuovo, separati da virgola";
inline constexpr const char* kSubstituteExample = "123456,654321";
inline constexpr const char* kTwoNumbersText = "Servono due numeri separati da virgola";
inline constexpr const char* kInvalidDataText = "Dati non validi";
inline constexpr const char* kReplacedNotFoundText = "Giocatore da sostituire non trovato";
inline constexpr const char* kReplacementNotFoundText = "Giocatore in sostituzione non trovato";
inline constexpr const char* kSubstituteQuestionFormat = "Sostituire: \"%s\" con \"%s\"?";
inline constexpr const char* kSubstituteResultFormat = "Valore di ritorno: %d/%d";
inline constexpr const char* kSubstituteDoneText = "Operazione eseguita correttamente!";

inline constexpr const char* kNoGaraSelectedText = "No gara selected";
inline constexpr const char* kNoTournamentSelectedText = "No tournament selected";
inline constexpr const char* kConsistencyFailedFormat = "Failed! %d";
inline constexpr const char* kConflictsDoneText = "Done!";

inline constexpr const char* kNewBuildGroupQuestion = "New build group";
inline constexpr const char* kOldBuildGroupQuestion = "Old build group";

// The view hint after the entries of a competition changed.
inline constexpr int kHintEntriesChanged = 0x4CB;

// Derives the result of a decided single match again, on a copy, from what is stored (sets, side
// outcomes, live score) and compares it with the stored one: 1 when they differ (text, when given,
// tells how), 0 when they agree, -1 for a team tie, -3 for a match not decided yet.
int CheckConsistency(const CTMatch& match, std::string* text);

// A competition is selected, it is a singles competition and its current phase is phase.
bool CanEnterPlaceholders(const CQornDoc& doc, int phase);
// A competition is selected and it has its phase object.
bool HasSelectedTournament(const CQornDoc& doc);

// "Iscrivi giocatori fittizi": asks how many (1 to 64) and enters that many placeholders in the
// selected competition, which are then numbered again. True when the document changed (also
// when making a placeholder failed after some were entered).
bool OnEnterPlaceholders(CQornDoc& doc);
// "Sostituzione rozza giocatori": asks for the id of an entered player and of a database player
// and lets the second take the first one's place in the selected competition. True when the
// document changed.
bool OnSubstitutePlayer(CQornDoc& doc);
// "UpMatchStatus": the selected competition's phase evaluates the state of its matches again.
void OnUpdateMatchStatus(CQornDoc& doc);

// Shows the matches whose stored result differs from the one derived again; true after OK.
using ConflictListRunner = std::function<bool(const std::vector<CMatchConflict>& conflicts)>;
// "Test conflitti": checks the result of every match of the selected competition's current
// phase and shows those that do not agree.
void OnTestConflicts(CQornDoc& doc, const ConflictListRunner& showList);
// "Dump generico": the ELO statistics of the selected competition, after the question.
void OnDumpGeneric(CQornDoc& doc);

}  // namespace qorn
