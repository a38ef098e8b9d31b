// The federation's ASCII player form: one player per line, fields separated by ";".
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <optional>

#include "database/database.h"
#include "database/database_detail.h"
#include "foundation/crc32.h"
#include "foundation/dates.h"
#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "model/categories.h"
#include "model/member.h"
#include "model/member_ref.h"

namespace qorn {

namespace database_detail {

void ImportNotice(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = StringFormatV(format, args);
  va_end(args);
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
  // The finished text goes through "%s", so a percent sign that came in from a player's name is
  // not read as a format again.
  LogMessage(kLogInfo, "%s", text.c_str());
}

namespace {
// The local date at which the first database of the process was made.
std::optional<int> g_importToday;
}  // namespace

void NoteDatabaseCreated() {
  // Later calls keep the first date, so a process that runs past midnight goes on with the same
  // limit until the reset.
  if (!g_importToday) g_importToday = Today();
}

int ImportLatestBirthDay() {
  NoteDatabaseCreated();
  return *g_importToday;
}

}  // namespace database_detail

void ResetPlayerImportDateLimits() { database_detail::g_importToday.reset(); }

int LatestPlayerBirthDay() { return database_detail::ImportLatestBirthDay(); }

namespace {

// Splits the line in place as strtok does with ";": runs of separators count as one and no field
// is empty. At most maxFields fields are cut; the rest of the line is left alone.
int SplitFields(char* line, char* fields[], int maxFields) {
  int n = 0;
  char* p = line;
  // An empty field vanishes instead of holding its place: "12;;Rossi" gives "12" and "Rossi", so
  // the later fields move one place to the left and the line ends with one field fewer. Entries of
  // fields from n on are not set.
  while (n < maxFields) {
    while (*p == ';') ++p;
    if (*p == '\0') break;
    fields[n++] = p;
    while (*p != '\0' && *p != ';') ++p;
    if (*p == ';') *p++ = '\0';
  }
  return n;
}

bool IsCSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads a number as atoi does (white space, a sign, the digits up to the first other character;
// no digits give 0), but fails instead of overflowing when the value does not fit an int32.
bool ReadIntField(const char* text, int32_t* out) {
  const char* p = text;
  while (IsCSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  int64_t value = 0;
  // The test after each digit keeps value at 2147483648 or less, so the next multiplication by 10
  // cannot overflow an int64. That one value beyond INT32_MAX may leave the loop because
  // "-2147483648" is valid; without the minus sign the check below refuses it.
  for (; *p >= '0' && *p <= '9'; ++p) {
    value = value * 10 + (*p - '0');
    if (value > int64_t{INT32_MAX} + 1) return false;
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) return false;
  *out = static_cast<int32_t>(value);
  return true;
}

// The words of the error texts.
constexpr const char* kFieldsText = "errore alla linea %d nel file in input (attesi %d campi)";
constexpr const char* kRangeText =
    "errore alla linea %d nel file in input: valore numerico fuori dai limiti nel campo %d";
constexpr const char* kMemoryText = "errore alla linea %d nel file in input: memoria insufficiente";

// The two warnings of a name field; cleanWarning names the surname or the first name.
void CheckNameField(int line, int32_t id, const char* raw, const std::string& trimmed,
                    const char* cleanWarning) {
  // Blanks at the ends only cause a warning, and the caller stores the trimmed text. Double blanks
  // inside the name are reported too, but they stay in it.
  if (trimmed != raw) {
    database_detail::ImportNotice(
        "Attenzione: alla linea %d nel file in input: sono stati rimossi dei caratteri "
        "inutili nel nome del giocatore (%d, \"%s\")\n",
        line, id, raw);
  }
  // cleanWarning is used as the format itself, so it must take the line, the id and the raw text
  // in this order.
  if (!IsCleanName(trimmed)) database_detail::ImportNotice(cleanWarning, line, id, raw);
}

}  // namespace

int CategoryFromText(const char* text) {
  int32_t n = 0;
  // Only the leading number counts: "3" and "3x" both give the category at rank 2 counted from 0,
  // while "7", "x" and a number too large for int32 give 0.
  if (text == nullptr || !ReadIntField(text, &n) || n < 1 || n > 6) return 0;
  return CategoryAtRank(n - 1);
}

int SectorFromLetter(const char* text) {
  if (text == nullptr) return -1;
  const std::string letter = ToUpperString(TrimString(text, kBlanks));
  // The position in this table is the sector code returned, so the order of the letters must not
  // change.
  static constexpr const char* kLetters[] = {"0", "B", "C", "D", "E", "P", "T"};
  for (int i = 0; i < 7; ++i) {
    if (letter == kLetters[i]) return i;
  }
  return -1;
}

bool IsCleanName(const std::string& text) {
  // Starting at 1 gives each character a predecessor; a text of no or one character is therefore
  // clean.
  for (size_t i = 1; i < text.size(); ++i) {
    if (IsBlankChar(static_cast<unsigned char>(text[i - 1])) &&
        IsBlankChar(static_cast<unsigned char>(text[i]))) {
      return false;
    }
  }
  return true;
}

int CDataBase::OnOpen(const char* path) {
  name_ = "Database Ascii-Giocatori";
  // A null path leaves the source empty.
  source_ = path != nullptr ? path : "";
  provenance_ = kProvenanceFederation;
  errorText_.clear();
  return 1;
}

int CDataBase::OnComplete(int code, const char* /*path*/) { return code; }

int CDataBase::RefuseLine(std::string message) {
  errorText_ = std::move(message);
  return -1;
}

// Gives 1 to accept or skip a line and -1 to refuse it. Until AddMember the handle owns the new
// member, so every earlier return releases him and leaves the player list as it was.
int CDataBase::ProcessLine(char* line) {
  if (line == nullptr || IsCommentLine(line, "#") != 0) return 1;
  const int L = GetLineNumber();

  char* f[kImportFieldCount];
  const int count = SplitFields(line, f, kImportFieldCount);
  // The fingerprint takes the fields before they are checked, so a line refused later has already
  // changed it. Separators and anything after the fourteenth field do not count: "ab;c" and "a;bc"
  // add the same bytes.
  for (int i = 0; i < count; ++i) {
    fingerprint_ = Crc32Update(fingerprint_, f[i], static_cast<int>(std::strlen(f[i])));
  }
  if (count < kImportFieldCount) return RefuseLine(StringFormat(kFieldsText, L, kImportFieldCount));

  CMemberRef member = CMemberRef::Adopt(new (std::nothrow) CMember(1));
  if (!member) return RefuseLine(StringFormat(kMemoryText, L));

  // Numbers are taken as atoi takes them; a value beyond the int32 range refuses the line.
  auto number = [&](int field, int32_t* out) { return ReadIntField(f[field - 1], out); };

  int32_t id = 0;
  if (!number(1, &id)) return RefuseLine(StringFormat(kRangeText, L, 1));
  if ((id & kGeneratedMemberIdBit) != 0) {
    return RefuseLine(
        StringFormat("errore alla linea %d nel file di input: id del giocatore troppo alto", L));
  }
  member->SetUniqueId(id);

  int32_t card = 0;
  if (!number(2, &card)) return RefuseLine(StringFormat(kRangeText, L, 2));
  member->SetCardNumber(card);

  const std::string surname = TrimString(f[2], kBlanks);
  CheckNameField(L, id, f[2], surname,
                 "Attenzione: alla linea %d nel file in input: sono presenti dei caratteri "
                 "inutili nel cognome del giocatore (%d, \"%s\")\n");
  const std::string firstName = TrimString(f[3], kBlanks);
  CheckNameField(L, id, f[3], firstName,
                 "Attenzione: alla linea %d nel file in input: sono presenti dei caratteri "
                 "inutili nel nome del giocatore (%d, \"%s\")\n");
  member->SetName(surname, firstName);

  // Only the exact field "m" or "M" gives code 1; anything else, even " M" or "male", gives 2.
  // Reading f[4][1] is in bounds because SplitFields makes no empty field.
  const bool male = (f[4][0] == 'm' || f[4][0] == 'M') && f[4][1] == '\0';
  member->SetSexCode(male ? 1 : 2);

  const int birth = ParseDate(f[5]);
  if (birth == 0) {
    return RefuseLine(StringFormat(
        "errore alla linea %d nel file in input: formato data di nascita non valido", L));
  }
  // Both limits are themselves allowed: a birth on 1 January 1900 or on the latest day passes.
  if (birth < DateToDay(1, 1, 1900) || birth > database_detail::ImportLatestBirthDay()) {
    return RefuseLine(StringFormat(
        "errore alla linea %d nel file in input: la data e' fuori dai limiti consentiti", L));
  }
  member->SetBirthDate(birth);

  if (!member->SetNationalityText(f[6])) {
    return RefuseLine(
        StringFormat("errore alla linea %d nel file in input: la nazionalità non e' valida", L));
  }
  // The flag follows from the nationality, so it can only be set after the text above was
  // accepted.
  member->SetForeignFlag(member->IsItalian() ? 0 : 1);

  int32_t nationalPoints = 0;
  int32_t regionalPoints = 0;
  int32_t clubId = 0;
  if (!number(8, &nationalPoints)) return RefuseLine(StringFormat(kRangeText, L, 8));
  if (!number(9, &regionalPoints)) return RefuseLine(StringFormat(kRangeText, L, 9));
  if (!number(10, &clubId)) return RefuseLine(StringFormat(kRangeText, L, 10));
  member->SetNationalPoints(nationalPoints);
  member->SetRegionalPoints(regionalPoints);
  member->SetClubId(clubId);
  // Unlike a bad number, a bad category text does not refuse the line; it stores 0, which the
  // check on GetCategory further down deals with.
  member->SetNationalCategory(CategoryFromText(f[10]));
  member->SetRegionalCategory(CategoryFromText(f[11]));

  const int sector = SectorFromLetter(f[12]);
  if (sector < 0) {
    return RefuseLine(StringFormat(
        "errore alla linea %d nel file in input: il campo settore non e' valido (\"%s\")", L,
        f[12]));
  }
  member->SetSectorChoice(sector);

  int32_t mark = 0;
  if (!number(14, &mark)) return RefuseLine(StringFormat(kRangeText, L, 14));
  member->SetMarkFlag(mark);

  // The category is worked out from the points, so this must stay after the points and both
  // categories have been set.
  if (member->GetCategory() == 0) {
    member->UpdateCategoryFromPoints();
    database_detail::ImportNotice(
        "Attenzione: alla linea %d nel file in input: formato categoria non valido "
        "(assumo \"%s\")\n",
        L, member->GetCategoryName(false).c_str());
  }

  // The player is added before the id is tested, so that the listing below shows him beside the
  // one who had the id first. The handle is given away here; the code after it uses the local id.
  AddMember(std::move(member));

  // insert reports false when an earlier line brought the same id.
  if (!importedIds_.insert(id).second) {
    database_detail::ImportNotice("Collisione id giocatore: impossibile continuare\n");
    for (const CMember* m : Members()) {
      if (m->GetUniqueId() == id) {
        database_detail::ImportNotice("%06d -> %s\n", id, m->GetFullDisplayName().c_str());
      }
    }
    return -1;
  }
  return 1;
}

}  // namespace qorn
