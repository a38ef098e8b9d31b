// CManifestazione: the meeting. Its general data (organiser, name, place, date, code, notes, the
// federation's year, committee and tournament ids), the random 12-character meeting id, the
// live-score label and password, a few meeting-wide options, the competitions, and the stored
// record "MNFH". It describes itself as a property list, tells homonymous players apart, finds
// the next free bib number and exports the matches of all competitions for the central database.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "model/gare.h"
#include "model/info_obj.h"
#include "model/notify_flags.h"
#include "platform/clock.h"

namespace qorn {

class CGara;
class CManifestazione;
class CMemberIndex;
class CMyFile;
class CStreamManifestazione;
struct PublicationFileFailure;

// Document format versions from which "MNFH" holds each field; older documents keep the value of
// construction or reset.
inline constexpr int32_t kMeetingIdVersion = 0x4000D;
inline constexpr int32_t kMeetingPublicationVersion = 0x4000E;
inline constexpr int32_t kMeetingClubRankingVersion = 0x4000F;
inline constexpr int32_t kMeetingLiveScoreVersion = 0x4001B;
inline constexpr int32_t kMeetingSectorRulesVersion = 0x4002C;

// The meeting id: this many characters from "0"-"9", "A"-"Z", "a"-"z".
inline constexpr int kMeetingIdLength = 12;

// Bits of the option-flags byte of "MNFH".
inline constexpr int kMeetingAutoDependencies = 0x1;
inline constexpr int kMeetingNoClubRanking = 0x2;  // set when the club-ranking flag is off
inline constexpr int kMeetingPublishLogistics = 0x4;

// Bits of the live-score options word.
inline constexpr uint32_t kLiveScoreOn = 0x1;             // live score used in this meeting
inline constexpr uint32_t kLiveScoreNoSyncOptions = 0x2;  // synchronisation options disabled
inline constexpr uint32_t kLiveScoreNoUpload = 0x4;       // upload in the competition sync off

// The live-score label of a new meeting.
inline constexpr const char* kDefaultLiveScoreLabel = "Test";
// The initial value of the default live-score password setting.
inline constexpr const char* kInitialLiveScorePassword = "5081726394";

// ---- Process-wide values kept with the meeting ----

// The live-score options word (0 at start); stored with the meeting.
uint32_t GetLiveScoreOptions();
void SetLiveScoreOptions(uint32_t options);
// The option to publish the logistics (off at start); stored with the meeting. A new document
// takes it from its PublishLogistics preference.
bool GetPublishLogistics();
void SetPublishLogistics(bool on);
// The live-score password that a reset meeting and a document older than 0x4001B receive: a
// setting the document takes from the profile; kInitialLiveScorePassword at start. Never logged.
const std::string& GetDefaultLiveScorePassword();
void SetDefaultLiveScorePassword(const std::string& password);
// The setting FilterPropaganda (on at start): the results export leaves out the competitions
// whose type id is above 110. The export page loads it from the profile.
bool GetFilterPropaganda();
void SetFilterPropaganda(bool on);
// The walker that finds the highest bib number of the players entered in the meeting (single
// entrants and the members of pairs and teams, not the pairs' and teams' own numbers), walking
// the competitions in dependency order: the import/export library installs its bib-number
// walker here. Without one (at start) ComputeNextBibNumber looks at the entries itself, which
// visits the same players. The result is the highest number, 0 when none.
using MaxBibNumberWalker = std::function<int(const CManifestazione& meeting)>;
void SetMaxBibNumberWalker(MaxBibNumberWalker walker);
// The next free bib number is the entries' counter: NextBibNumber / SetNextBibNumber of
// model/iscritti.h.

// Every value above back to its value at program start.
void ResetMeetingProcessValues();

// "<sigla>=1" for a competition selected for publication, "<sigla>=0" otherwise; the empty text
// for null. The hub synchronisation lists the competitions with it.
std::string MakeGaraSyncKey(const CGara* gara);

class CManifestazione : public CInfoObj {
 public:
  // Empty texts, empty competitions, a new meeting id; publication flag off, year, committee and
  // tournament ids 0, club-ranking choice -1, club-ranking flag on, automatic dependencies on,
  // empty live-score label and password.
  CManifestazione();
  // Deletes the competitions.
  ~CManifestazione() override;
  CManifestazione(const CManifestazione&) = delete;
  CManifestazione& operator=(const CManifestazione&) = delete;

  // A new document's meeting: new meeting id, the six texts empty, year id the season of today
  // (the local date, or the one given), committee and tournament ids 0, live-score defaults,
  // automatic dependencies on, every competition deleted. The publication flag, the club-ranking
  // values and the notification flags keep their values.
  void Reset();
  void Reset(const LocalTime& today);
  // Label "Test", password GetDefaultLiveScorePassword(), live-score options 0.
  void SetLiveScoreDefaults();
  // Draws a new meeting id from the random generator.
  void NewMeetingId();
  // Twelve characters, each by CPRNG::Modulo(62): 0-9 "0"-"9", 10-35 "A"-"Z", 36-61 "a"-"z".
  static std::string DrawMeetingId();
  // The first calendar year of the season of that day: its year from July on, else the year
  // before.
  static int SeasonYear(const LocalTime& today);

  // ---- Fields ----
  const std::string& GetOrganiser() const { return organiser_; }
  void SetOrganiser(const std::string& text) { organiser_ = text; }
  const std::string& GetName() const { return name_; }
  void SetName(const std::string& text) { name_ = text; }
  const std::string& GetPlace() const { return place_; }
  void SetPlace(const std::string& text) { place_ = text; }
  const std::string& GetDate() const { return date_; }
  void SetDate(const std::string& text) { date_ = text; }
  const std::string& GetCode() const { return code_; }
  void SetCode(const std::string& text) { code_ = text; }
  const std::string& GetNotes() const { return notes_; }
  void SetNotes(const std::string& text) { notes_ = text; }

  CNotifyFlags& NotifyFlags() { return notify_; }
  const CNotifyFlags& NotifyFlags() const { return notify_; }

  const std::string& GetLiveScoreLabel() const { return liveLabel_; }
  void SetLiveScoreLabel(const std::string& text) { liveLabel_ = text; }
  // A secret: never shown in the property list nor logged.
  const std::string& GetLiveScorePassword() const { return livePassword_; }
  void SetLiveScorePassword(const std::string& text) { livePassword_ = text; }

  // The meeting id (kMeetingIdLength characters).
  const std::string& GetMeetingId() const { return meetingId_; }
  // False, unchanged, unless the text has exactly kMeetingIdLength characters, none of them NUL.
  bool SetMeetingId(const std::string& id);

  bool GetPublicationAllowed() const { return publicationAllowed_; }
  void SetPublicationAllowed(bool on) { publicationAllowed_ = on; }
  int32_t GetYearId() const { return yearId_; }
  void SetYearId(int32_t id) { yearId_ = id; }
  int32_t GetCommitteeId() const { return committeeId_; }
  void SetCommitteeId(int32_t id) { committeeId_ = id; }
  int32_t GetTournamentId() const { return tournamentId_; }
  void SetTournamentId(int32_t id) { tournamentId_ = id; }
  int32_t GetClubRankingChoice() const { return clubRankingChoice_; }
  void SetClubRankingChoice(int32_t choice) { clubRankingChoice_ = choice; }
  bool GetClubRankingFlag() const { return clubRankingFlag_; }
  void SetClubRankingFlag(bool on) { clubRankingFlag_ = on; }
  bool GetAutoDependencies() const { return autoDependencies_; }
  void SetAutoDependencies(bool on) { autoDependencies_ = on; }
  // The meeting always owns its competitions.
  bool GetOwnsCompetitions() const { return true; }

  // Bit 0 automatic dependencies, bit 1 club-ranking flag off, bit 2 publish logistics (the
  // process-wide value).
  int GetOptionFlags() const;
  // Sets the three values from those bits (the other bits are ignored).
  void SetOptionFlags(int flags);

  CGare& Gare() { return gare_; }
  const CGare& Gare() const { return gare_; }

  // ---- Operations ----

  // The sum of the entry counts of all competitions.
  int CountEntries() const;
  // The name, then " - " and the date text when that is not empty.
  std::string GetFullTitle() const;
  // Players of the singles competitions (kind 1) who share their display name (without note)
  // with another player get the note of mode (1 card number, 2 birth date, 3 unique id, 4 club
  // id): the number of players whose note was set.
  int DecorateHomonyms(int mode);
  // Sets the next free bib number (SetNextBibNumber) to the highest bib number of the players
  // entered plus 1 (1 when none) and returns it.
  int ComputeNextBibNumber();
  // "Manifestazione", "Luogo", "Note", "ID anno", "ID comitato", "Etichetta livescore", "Numero
  // gare", "Numero totale giocatori", then per competition an empty line, "Gara id" (1, 2, ...)
  // and the competition's own lines. 1.
  int GetInfo(CPropertyList* list, int flags) const override;
  // Writes one ";"-separated line (CR LF) per decided match of every competition, singles first,
  // then doubles, then teams (each group in collection order), leaving out the competitions whose
  // type id is above 110 while FilterPropaganda is on. The file is saved atomically. The number of
  // lines written; -1 when a competition fails or the file cannot be written (an old file then
  // stays as it was).
  int ExportMatchesCsv(const std::string& path) const;

  // ---- Publication ----

  // The publication tree: the meeting node with its six texts, year, committee and tournament
  // ids and meeting id; its database node; then one competition node per competition taken
  // (marked for publication, or every one with all), in the meeting's order. The entrants of the
  // taken competitions (and the players of their teams) are numbered 1, 2, ... competition by
  // competition, entry by entry, each new number adding its database entry (a pair of two
  // players carries both club ids; a team's players follow it). The numbers overwrite the
  // members' serialization indices (the document writer numbers them again). Null when a node
  // cannot be made. Throws CStreamException when a competition cannot be encoded or more
  // entrants than a publication index can number are taken.
  std::unique_ptr<CStreamManifestazione> BuildStream(bool all) const;
  // Writes the publication file of the tree to path (stream/publication_file.h: atomically, the
  // tree deleted and the live-node counters checked). 1 written; 0 "cannot create stream" or
  // "unknown exception #1"; -1 a CStreamException (its message) or "sumrefs error"; -2 "cannot
  // open file for writing"; -3 a write error; -4 the payload could not be built. scratch: a
  // temporary file that is read back and removed at once, written in place without a sync.
  // failure (may be null): why the file itself failed (-2, -3), for the caller's message.
  int WriteStreamFile(const std::string& path, bool all, std::string& error, bool scratch = false,
                      PublicationFileFailure* failure = nullptr) const;

  // ---- Stored form "MNFH" ----

  // Writes "MNFH" with the competitions (all, or the selected ones in list order), members by the
  // pool indices of pool. 1; 0 when a write fails.
  int Write(CMyFile& stream, const CMemberIndex& pool,
            const std::set<const CGara*>* selection = nullptr) const;
  // Reads "MNFH" of format fileVersion: 1. 0 (or the competitions' negative result) on a wrong
  // tag, a short read, a sector rule set that cannot be selected, a bad chunk list or failed
  // competitions; the meeting's fields are then as they were and no competition is added.
  // check: asked of each competition as it is read (CGare::Read).
  int Read(CMyFile& stream, const CMemberIndex& pool, int32_t fileVersion,
           const CGare::ReadCheck& check = {});

 private:
  std::string organiser_;
  std::string name_;
  std::string place_;
  std::string date_;
  std::string code_;
  std::string notes_;
  CNotifyFlags notify_;
  std::string liveLabel_;
  std::string livePassword_;
  std::string meetingId_;
  bool publicationAllowed_ = false;
  int32_t yearId_ = 0;
  int32_t committeeId_ = 0;
  int32_t tournamentId_ = 0;
  int32_t clubRankingChoice_ = -1;
  bool autoDependencies_ = true;
  bool clubRankingFlag_ = true;
  CGare gare_;
};

}  // namespace qorn
