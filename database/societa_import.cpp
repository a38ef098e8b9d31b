// The ASCII clubs import: the line handler hooks of the registry.
//
// One club per line, fields separated by runs of ";": id; name; province or nation; region;
// latitude; longitude; place. Refused lines leave their message in the error text and stop the
// reading; warnings go to the standard output and the process log.
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "database/database_detail.h"
#include "database/societa.h"
#include "foundation/crc32.h"
#include "foundation/log_sink.h"
#include "foundation/text_helpers.h"
#include "model/member.h"
#include "model/regions.h"

namespace qorn {

namespace {

constexpr int kMaxFields = 7;

// The C library's white space, as the number conversions skip it.
bool IsNumberSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads an optionally signed decimal number at the start of text (after white space), up to the
// first character that is not a digit. False when there is no digit. A value outside int is
// reported through outOfRange and given as INT_MIN or INT_MAX.
bool ParseLeadingInt(const char* text, int* value, bool* outOfRange) {
  const char* p = text;
  while (IsNumberSpace(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  long long v = 0;
  bool over = false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (!over) {
      v = v * 10 + (*p - '0');
      if (v > static_cast<long long>(INT_MAX) + 1) over = true;
    }
  }
  if (negative) v = -v;
  if (over || v > INT_MAX || v < INT_MIN) {
    *outOfRange = true;
    *value = negative ? INT_MIN : INT_MAX;
  } else {
    *outOfRange = false;
    *value = static_cast<int>(v);
  }
  return true;
}

// "%d": false when nothing converts or the value does not fit an int.
bool ScanInt(const std::string& text, int* value) {
  bool outOfRange = false;
  return ParseLeadingInt(text.c_str(), value, &outOfRange) && !outOfRange;
}

// atoi: 0 when nothing converts; a value beyond int is held at its nearest bound.
int ToInt(const std::string& text) {
  int value = 0;
  bool outOfRange = false;
  if (!ParseLeadingInt(text.c_str(), &value, &outOfRange)) return 0;
  return value;
}

// atof.
double ToDouble(const std::string& text) { return strtod(text.c_str(), nullptr); }

// strtok's splitting: a run of ";" is one separator and no field is empty.
std::vector<std::string> SplitFields(const char* line) {
  std::vector<std::string> fields;
  const char* p = line;
  while (static_cast<int>(fields.size()) < kMaxFields) {
    while (*p == ';') ++p;
    if (*p == '\0') break;
    const char* end = strchr(p, ';');
    if (end == nullptr) end = p + strlen(p);
    fields.emplace_back(p, static_cast<size_t>(end - p));
    p = end;
  }
  return fields;
}

}  // namespace

int CSocieta::OnOpen(const char* path) {
  name_ = "Database Ascii-Società";
  source_ = path != nullptr ? path : "";
  provenance_ = 1;
  kind_ = kKindUnknown;
  errorText_.clear();
  return 1;
}

int CSocieta::OnComplete(int code, const char* /*path*/) { return code; }

int CSocieta::ProcessLine(char* line) {
  const int lineNo = GetLineNumber();
  if (line == nullptr || IsCommentLine(line, "#") != 0) return 1;

  const std::vector<std::string> fields = SplitFields(line);
  if (fields.size() < 4) return Fail("errore alla linea %d nel file in input", lineNo);

  const std::string place =
      static_cast<int>(fields.size()) == kMaxFields ? TrimString(fields[6]) : "<sconosciuta>";

  int id = 0;
  if (!ScanInt(fields[0], &id) || id < 0 || id >= kFederationClubIdLimit) {
    return Fail("errore alla linea %d nel file in input (id non valido)", lineNo);
  }

  std::string name = TrimString(fields[1]);
  if (name.size() < 2) {
    return Fail("errore alla linea %d nel file in input (nome società troppo corto)", lineNo);
  }
  if (name.front() == '"' && name.back() == '"') {
    name = name.substr(1, name.size() - 2);
    database_detail::ImportNotice(
        "Attenzione: alla linea %d nel file in input: rimuovo virgolette nel nome della "
        "societa': %s\n",
        lineNo, name.c_str());
  }

  const int regionId = ToInt(fields[3]);
  if (regionId == 0) return ProcessForeignClub(lineNo, id, name, fields[2]);
  return ProcessItalianClub(lineNo, id, name, fields, regionId, place);
}

int CSocieta::ProcessForeignClub(int line, int32_t id, const std::string& name,
                                 const std::string& nation) {
  if (kind_ == kKindUnknown) {
    kind_ = kKindInternational;
  } else if (kind_ != kKindInternational) {
    return Fail("errore alla linea %d nel file in input: atteso dato per db internazionale", line);
  }
  if (nation.size() < 2 || nation.size() > 4) {
    return Fail("errore alla linea %d nel file in input: nazione abbrev. non valida [%s]", line,
                nation.c_str());
  }
  if (clubs_.find(id) == clubs_.end() && ClubCount() + 1 >= kMaxClubCount) {
    return Fail("errore alla linea %d nel file in input: troppe società (massimo %d)", line,
                kMaxClubCount - 1);
  }
  RunFingerprint(name, id);
  CSocRecord* rec = ImportRecord(id);
  if (rec->players <= 0) rec->name = name;
  rec->regionId = 0;
  int code = 0;
  const bool parsed = ParseNationality(nation, &code);
  rec->nationCode = code;
  if (!parsed) {
    return Fail(
        "errore alla linea %d nel file in input: conversione nazione abbrev. ad ID non valida [%s]",
        line, nation.c_str());
  }
  return 1;
}

int CSocieta::ProcessItalianClub(int line, int32_t id, const std::string& name,
                                 const std::vector<std::string>& fields, int32_t regionId,
                                 const std::string& place) {
  if (regionId < 1 || regionId > RegionCount()) {
    return Fail("errore alla linea %d nel file in input (id regione %d non valido)", line,
                static_cast<int>(regionId));
  }
  if (kind_ == kKindUnknown) {
    kind_ = kKindItalian;
  } else if (kind_ != kKindItalian) {
    return Fail("errore alla linea %d nel file in input: atteso dato per db italia", line);
  }

  const std::string& province = fields[2];
  const int check = CheckProvinceRegion(province.c_str(), regionId);
  if (check == -1) {
    database_detail::ImportNotice(
        "Attenzione: alla linea %d nel file in input: provincia: \"%s\" sconosciuta\n", line,
        province.c_str());
  } else if (check != 1) {
    const ProvinceRecord* found = FindProvince(province.c_str());
    if (found == nullptr) {
      return Fail("errore alla linea %d nel file in input: errore interno", line);
    }
    return Fail(
        "errore alla linea %d nel file in input: la provincia: \"%s\" non si trova nella regione "
        "%d -> \"%s\", bensi' nella regione %d -> \"%s\"",
        line, province.c_str(), static_cast<int>(regionId), RegionName(regionId).c_str(),
        found->region, RegionName(found->region).c_str());
  }

  const int32_t provinceCode = StringToPackedCode(province);
  if (provinceCode == -1 || provinceCode == 0) {
    return Fail("errore alla linea %d nel file in input (stringa provincia non valida)", line);
  }
  if (fields.size() < 6) {
    return Fail("errore alla linea %d nel file in input (coordinate geografiche incomplete)", line);
  }
  const double latitude = ToDouble(fields[4]);
  const double longitude = ToDouble(fields[5]);
  const int where = CheckCoordinates(latitude, longitude);
  if (where == 0) {
    return Fail("errore alla linea %d nel file in input (coordinate geografiche inconsistenti)",
                line);
  }
  if (where == -1) {
    database_detail::ImportNotice(
        "Attenzione: alla linea %d nel file in input: le coordinate potrebbero cadere in "
        "mare aperto: %s / %s (%s) [%lf,%lf]\n",
        line, name.c_str(), place.c_str(), province.c_str(), latitude, longitude);
  }

  if (clubs_.find(id) == clubs_.end() && ClubCount() + 1 >= kMaxClubCount) {
    return Fail("errore alla linea %d nel file in input: troppe società (massimo %d)", line,
                kMaxClubCount - 1);
  }
  RunFingerprint(name, id);
  CSocRecord* rec = ImportRecord(id);
  if (rec->players <= 0) rec->name = name;
  rec->regionId = regionId;
  rec->provinceCode = provinceCode;
  return 1;
}

CSocieta::CSocRecord* CSocieta::ImportRecord(int32_t id) {
  auto it = clubs_.find(id);
  if (it != clubs_.end()) return &it->second;
  if (ClubCount() + 1 >= kMaxClubCount) return nullptr;
  return &clubs_[id];
}

void CSocieta::RunFingerprint(const std::string& name, int32_t id) {
  // Import lines are far shorter than an int can count.
  fingerprint_ = Crc32Update(fingerprint_, name.data(), static_cast<int>(name.size()));
  const uint32_t u = static_cast<uint32_t>(id);
  const unsigned char bytes[4] = {static_cast<unsigned char>(u), static_cast<unsigned char>(u >> 8),
                                  static_cast<unsigned char>(u >> 16),
                                  static_cast<unsigned char>(u >> 24)};
  fingerprint_ = Crc32Update(fingerprint_, bytes, 4);
}

}  // namespace qorn
