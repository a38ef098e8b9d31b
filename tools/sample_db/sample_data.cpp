/*
 * Builds invented clubs and players as three semicolon-separated ASCII texts, then runs them
 * through the program's own import and compiler to get a database file. MakeSampleDatabase drives
 * the whole path: Generate fills the texts in memory, WriteSampleAsciiFiles puts them in a folder,
 * ImportSampleAsciiFiles parses them back into a club registry and a player database, and
 * CDBCompiler writes the result. Repeatable output rests on one seeded generator drawn in a fixed
 * order, and on time stamps taken from the options. Clubs have to be generated, parsed and linked
 * before anything that refers to them by id.
 */
#include "tools/sample_db/sample_data.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <set>
#include <vector>

#include "database/database.h"
#include "database/db_compiler.h"
#include "database/societa.h"
#include "foundation/dates.h"
#include "model/categories.h"
#include "model/member.h"
#include "model/model_state.h"
#include "model/regions.h"
#include "platform/atomic_file.h"
#include "platform/folders.h"

namespace qorn {

namespace {

// A small fixed-sequence generator (SplitMix64): the same seed gives the same data on every
// machine and compiler.
class SampleRandom {
 public:
  explicit SampleRandom(uint64_t seed) : state_(seed) {}
  // Every draw moves the state on by one step, so each result depends on how many draws came
  // before it. Adding, removing or reordering a draw in Generate changes all the data after that
  // point, even with the same seed.
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // 0 .. n - 1.
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(Next() % static_cast<uint64_t>(n)); }
  // lo .. hi, both included.
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  // [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) / 9007199254740992.0; }
  // True with probability percent / 100.
  bool Percent(int percent) { return Below(100) < percent; }
  template <typename T, size_t N>
  const T& Pick(const T (&list)[N]) {
    // The array length is deduced, so a list can grow without touching its callers. A changed
    // length still alters which entry a given draw lands on.
    return list[Below(static_cast<int>(N))];
  }
  // An index drawn by the weights.
  template <size_t N>
  int Weighted(const int (&weights)[N]) {
    // Walks the weights, taking each one off r until r falls inside one. With {2, 5, 11, 20, 27,
    // 35} the total is 100; r = 9 becomes 7, then 2, which is below 11, so the index is 2.
    int total = 0;
    for (int w : weights) total += w;
    int r = Below(total);
    for (size_t i = 0; i < N; ++i) {
      if (r < weights[i]) return static_cast<int>(i);
      r -= weights[i];
    }
    // With a positive total the loop has already returned, because r is below the total. Weights
    // that are all zero end here: r is 0, no weight is greater, and the last index comes back.
    return static_cast<int>(N) - 1;
  }

 private:
  uint64_t state_;
};

// --- Names: invented combinations of common names; no list names a real person or club. ------

constexpr const char* kMaleNames[] = {
    "Marco",   "Luca",     "Andrea",  "Matteo",  "Alessandro", "Davide",    "Simone",  "Federico",
    "Lorenzo", "Riccardo", "Stefano", "Paolo",   "Giovanni",   "Francesco", "Giorgio", "Roberto",
    "Enrico",  "Fabio",    "Massimo", "Claudio", "Daniele",    "Emanuele",  "Filippo", "Gabriele",
    "Jacopo",  "Leonardo", "Mattia",  "Nicolò",  "Pietro",     "Tommaso",   "Valerio", "Vittorio",
    "Alberto", "Bruno",    "Carlo",   "Dario",   "Edoardo",    "Giacomo",   "Michele", "Sergio"};
constexpr const char* kFemaleNames[] = {
    "Giulia",   "Chiara",  "Francesca", "Sara",   "Martina", "Valentina", "Alessia",  "Elisa",
    "Federica", "Silvia",  "Laura",     "Elena",  "Anna",    "Beatrice",  "Camilla",  "Caterina",
    "Cristina", "Daniela", "Eleonora",  "Gaia",   "Giorgia", "Ilaria",    "Irene",    "Lucia",
    "Marta",    "Monica",  "Noemi",     "Paola",  "Roberta", "Serena",    "Sofia",    "Teresa",
    "Veronica", "Alice",   "Aurora",    "Bianca", "Emma",    "Greta",     "Ludovica", "Nicoletta"};
constexpr const char* kSurnames[] = {
    "Rossi",     "Russo",   "Ferrari",   "Esposito",   "Bianchi",    "Romano",     "Colombo",
    "Ricci",     "Marino",  "Greco",     "Bruno",      "Gallo",      "Conti",      "De Luca",
    "Mancini",   "Costa",   "Giordano",  "Rizzo",      "Lombardi",   "Moretti",    "Barbieri",
    "Fontana",   "Santoro", "Mariani",   "Rinaldi",    "Caruso",     "Ferrara",    "Galli",
    "Martini",   "Leone",   "Longo",     "Gentile",    "Martinelli", "Vitale",     "Lombardo",
    "Serra",     "Coppola", "De Santis", "D'Angelo",   "Marchetti",  "Parisi",     "Villa",
    "Conte",     "Ferraro", "Ferri",     "Fabbri",     "Bianco",     "Marini",     "Grasso",
    "Valentini", "Messina", "Sala",      "De Angelis", "Gatti",      "Pellegrini", "Palumbo",
    "Sanna",     "Farina",  "Rizzi",     "Monti",      "Cattaneo",   "Morelli",    "Amato",
    "Silvestri", "Mazza",   "Testa",     "Dell'Acqua", "Pellegrino", "Carbone",    "Giuliani",
    "Benedetti", "Barone",  "Rossetti",  "Caputo",     "Montanari",  "Guerra",     "Palmieri",
    "Bernardi",  "Martino", "Fiore"};
constexpr const char* kForeignMaleNames[] = {"Wei",   "Jun",     "Andrei",    "Mihai", "Pierre",
                                             "Louis", "Jonas",   "Felix",     "Pablo", "Diego",
                                             "João",  "Chinedu", "Oleksandr", "Bence", "Luka"};
constexpr const char* kForeignFemaleNames[] = {"Mei",   "Ling",  "Ioana", "Elena", "Camille",
                                               "Chloé", "Lena",  "Anna",  "Lucía", "Carmen",
                                               "Ana",   "Ngozi", "Olena", "Réka",  "Maja"};
constexpr const char* kForeignSurnames[] = {
    "Wang",    "Li",        "Zhang",      "Popescu", "Ionescu", "Dubois", "Martin",
    "Müller",  "Schmidt",   "García",     "López",   "Silva",   "Santos", "Okafor",
    "Adeyemi", "Kovalenko", "Shevchenko", "Nagy",    "Horváth", "Novak"};
// Nationalities of foreign players.
constexpr const char* kForeignNations[] = {"CN", "RO", "FR", "DE", "ES", "BR", "NG",
                                           "UA", "HU", "AR", "RS", "SI", "HR", "PL"};

constexpr const char* kClubPrefixes[] = {"T.T.", "A.S.D.", "G.S.",         "U.S.",
                                         "Pol.", "C.T.T.", "Tennistavolo", "Circolo"};
constexpr const char* kClubMascots[] = {
    "Quercia",  "Falco",  "Airone",     "Cometa",  "Saetta",     "Ancora", "Pineta",  "Rondine",
    "Ginestra", "Cervo",  "Fulmine",    "Onda",    "Sorgente",   "Mulino", "Faro",    "Gabbiano",
    "Castoro",  "Vela",   "Scoiattolo", "Corallo", "Giglio",     "Lince",  "Picchio", "Acero",
    "Betulla",  "Nibbio", "Tasso",      "Vortice", "Arcobaleno", "Pigna"};
// Invented place names: a first and a second half.
constexpr const char* kPlaceStarts[] = {"Val",   "Monte", "Borgo", "Castel", "Pian",
                                        "Rocca", "Pozzo", "Fonte", "Colle",  "Ripa"};
constexpr const char* kPlaceEnds[] = {"lena", "morto", "verdo", "scura",  "fiorito", "ombra",
                                      "nera", "cava",  "salda", "lucina", "brina",   "mora"};
// Foreign clubs: invented names after the nation.
constexpr const char* kForeignClubWords[] = {"TTC Adler",  "CP Horizon", "TTV Grünau",
                                             "STK Bistra", "TTK Lipa",   "ASTT Étoile"};
// Nations of foreign clubs.
constexpr const char* kClubNations[] = {"CH", "FR", "AT", "SI", "DE", "HR"};

// --- Places ------------------------------------------------------------------------------------

// The seat of each province's capital (approximate), and San Marino's for its region.
struct Seat {
  const char* province;
  double latitude;
  double longitude;
};
constexpr Seat kSeats[] = {
    {"AO", 45.737, 7.320},  {"AL", 44.913, 8.615},  {"AT", 44.900, 8.207},  {"BI", 45.566, 8.054},
    {"CN", 44.384, 7.543},  {"NO", 45.446, 8.622},  {"TO", 45.070, 7.686},  {"VB", 45.921, 8.551},
    {"VC", 45.320, 8.419},  {"GE", 44.420, 8.950},  {"IM", 43.900, 8.030},  {"SP", 44.110, 9.830},
    {"SV", 44.320, 8.470},  {"BG", 45.698, 9.677},  {"BS", 45.541, 10.211}, {"CO", 45.808, 9.085},
    {"CR", 45.133, 10.022}, {"LC", 45.856, 9.397},  {"LO", 45.314, 9.503},  {"MN", 45.156, 10.791},
    {"MI", 45.464, 9.190},  {"MB", 45.584, 9.274},  {"PV", 45.185, 9.155},  {"SO", 46.170, 9.871},
    {"VA", 45.820, 8.825},  {"BL", 46.140, 12.216}, {"PD", 45.406, 11.877}, {"RO", 45.070, 11.790},
    {"TV", 45.666, 12.243}, {"VE", 45.490, 12.240}, {"VR", 45.438, 10.992}, {"VI", 45.545, 11.535},
    {"TN", 46.067, 11.121}, {"BZ", 46.498, 11.354}, {"GO", 45.941, 13.622}, {"PN", 45.956, 12.660},
    {"TS", 45.660, 13.790}, {"UD", 46.063, 13.242}, {"BO", 44.494, 11.343}, {"FE", 44.838, 11.620},
    {"FC", 44.222, 12.041}, {"MO", 44.647, 10.925}, {"PR", 44.801, 10.328}, {"PC", 45.052, 9.693},
    {"RA", 44.418, 12.204}, {"RE", 44.698, 10.631}, {"RN", 44.050, 12.560}, {"AR", 43.463, 11.880},
    {"FI", 43.769, 11.256}, {"GR", 42.760, 11.113}, {"LI", 43.550, 10.330}, {"LU", 43.843, 10.505},
    {"MS", 44.035, 10.140}, {"PI", 43.716, 10.402}, {"PT", 43.933, 10.917}, {"PO", 43.877, 11.102},
    {"SI", 43.318, 11.331}, {"AN", 43.600, 13.500}, {"AP", 42.854, 13.575}, {"MC", 43.300, 13.453},
    {"PU", 43.900, 12.900}, {"SM", 43.936, 12.447}, {"FM", 43.161, 13.719}, {"PG", 43.111, 12.389},
    {"TR", 42.563, 12.643}, {"FR", 41.640, 13.340}, {"LT", 41.467, 12.904}, {"RI", 42.404, 12.857},
    {"RM", 41.903, 12.496}, {"VT", 42.417, 12.105}, {"CH", 42.351, 14.168}, {"AQ", 42.350, 13.399},
    {"PE", 42.450, 14.200}, {"TE", 42.659, 13.704}, {"CB", 41.561, 14.668}, {"IS", 41.594, 14.233},
    {"AV", 40.914, 14.790}, {"BN", 41.130, 14.782}, {"CE", 41.074, 14.332}, {"NA", 40.860, 14.280},
    {"SA", 40.690, 14.770}, {"MT", 40.666, 16.604}, {"PZ", 40.640, 15.806}, {"BA", 41.110, 16.860},
    {"BR", 40.630, 17.930}, {"FG", 41.462, 15.545}, {"LE", 40.353, 18.174}, {"TA", 40.470, 17.250},
    {"BT", 41.227, 16.295}, {"CZ", 38.910, 16.587}, {"CS", 39.298, 16.254}, {"KR", 39.081, 17.120},
    {"RC", 38.110, 15.660}, {"VV", 38.676, 16.100}, {"AG", 37.311, 13.577}, {"CL", 37.490, 14.062},
    {"CT", 37.502, 15.080}, {"EN", 37.567, 14.279}, {"ME", 38.190, 15.550}, {"PA", 38.116, 13.361},
    {"RG", 36.925, 14.730}, {"SR", 37.075, 15.280}, {"TP", 38.018, 12.520}, {"CA", 39.230, 9.120},
    {"CI", 39.167, 8.522},  {"VS", 39.561, 8.899},  {"NU", 40.321, 9.331},  {"OG", 39.926, 9.657},
    {"OT", 40.923, 9.490},  {"OR", 39.904, 8.592},  {"SS", 40.726, 8.560},
};
// San Marino's seat. The province table lists San Marino ("SM") in region 11 only, and the import
// warns about a club of region 22, which has no province: the sample's clubs of San Marino are
// written as the table lists them.
constexpr Seat kSanMarinoSeat = {"SM", 43.936, 12.447};
constexpr int kSanMarinoRegion = 22;
constexpr int kSanMarinoListedRegion = 11;

// Relative number of clubs of each region (1 to 22).
constexpr int kRegionWeights[] = {1, 8, 5, 16, 9, 2, 2, 3, 8, 7, 4,
                                  2, 9, 3, 1,  7, 1, 6, 3, 7, 3, 1};

// A plain search by province code. A code that the table lacks gets San Marino's seat, and the
// caller writes that seat's own code into the club line. Both possible results refer to constants,
// so the reference stays valid.
const Seat& SeatOf(const char* province) {
  for (const Seat& s : kSeats) {
    if (std::strcmp(s.province, province) == 0) return s;
  }
  return kSanMarinoSeat;
}

// The provinces of a region, from the built-in geography.
std::vector<const ProvinceRecord*> ProvincesOf(int region) {
  // The list is empty for a region without provinces. The caller indexes the result straight away,
  // so it must keep such a region, San Marino's 22, from getting here.
  std::vector<const ProvinceRecord*> list;
  for (int i = 0; i < ProvinceCount(); ++i) {
    const ProvinceRecord* p = GetProvinceByIndex(i);
    if (p->region == region) list.push_back(p);
  }
  return list;
}

// --- Ranking data ------------------------------------------------------------------------------

// Categories by their place in the ranking order (assoluti first), and the points each spans.
struct CategoryBand {
  // Both ends of a band are included. Within a table the bands run from the highest down and join
  // without gaps: for men 13000 is followed by 12999, and the last band ends at 1.
  int code;
  int lowest;  // points
  int highest;
};
// Every player has points: the federation's form names the categories "assoluti" to "6a cat."
// only, and the import warns about a player without one ("non class.", no points).
constexpr CategoryBand kMaleBands[] = {{1, 13000, 19500}, {2, 10500, 12999}, {3, 8500, 10499},
                                       {4, 6000, 8499},   {6, 3600, 5999},   {7, 1, 3599}};
// Parallel to kMaleBands by index, so the two must keep the same length. These weights add up to
// 100, as do those for women, and so read as percentages: 35 of 100 men fall in the last band
// before the age adjustment.
constexpr int kMaleBandWeights[] = {2, 5, 11, 20, 27, 35};
constexpr CategoryBand kFemaleBands[] = {
    {1, 13000, 17500}, {2, 10500, 12999}, {3, 8500, 10499}, {4, 6000, 8499}, {6, 1, 5999}};
constexpr int kFemaleBandWeights[] = {2, 6, 12, 24, 56};

// The category field of the ASCII form: the place in the ranking order from 1.
int CategoryField(int code) { return CategoryRank(code) + 1; }

// Age bands (whole years at the reference date) and their weights: every sector has players.
struct AgeBand {
  int youngest;
  int oldest;
};
constexpr AgeBand kAgeBands[] = {{8, 10},  {11, 12}, {13, 14}, {15, 16}, {17, 18},
                                 {19, 20}, {21, 39}, {40, 49}, {50, 59}, {60, 64},
                                 {65, 69}, {70, 74}, {75, 79}, {80, 88}};
// One weight for each of the 14 entries of kAgeBands, in the same order. They add up to 1000, so
// the 21 to 39 band with 220 gets about 22 percent of the players.
constexpr int kAgeWeights[] = {60, 60, 70, 70, 70, 50, 220, 140, 120, 50, 40, 25, 15, 10};

constexpr const char* kSectorLetters[] = {"B", "C", "D", "E", "P", "T"};

// The generator's own record of a club, kept so that players can be given an id, a nation and a
// share of the membership. A region of 0 is what marks a club as foreign later on; nation stays
// empty for the others.
struct Club {
  int32_t id;
  std::string name;
  int region;          // 0 for a foreign club
  std::string nation;  // foreign clubs
  double weight;       // relative number of players
};

// The attribute has the compiler check the arguments against the format, which a variadic function
// would otherwise accept unchecked.
void AppendLine(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));
void AppendLine(std::string& out, const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // vsnprintf returns the length the whole text would have had, not what it stored. A text of 600
  // bytes leaves 511 in the buffer, so the count is capped there to avoid reading past the end.
  // The line end is added even when the text was cut.
  if (n > 0) out.append(line, static_cast<size_t>(std::min<int>(n, sizeof line - 1)));
  out += "\r\n";
}

// Draws names until one is new. Eight prefixes and 30 mascots give only 240 names without a place,
// so repeats are expected. From the 21st try a number is added, one more than the names in use;
// since the set grows with each accepted name, that number has not been used before and the loop
// ends.
std::string MakeClubName(SampleRandom& rnd, std::set<std::string>& used) {
  for (int attempt = 0;; ++attempt) {
    std::string name = rnd.Pick(kClubPrefixes);
    name += ' ';
    name += rnd.Pick(kClubMascots);
    if (rnd.Percent(60)) {
      name += ' ';
      name += rnd.Pick(kPlaceStarts);
      name += rnd.Pick(kPlaceEnds);
    }
    // Once the combinations run short, a number tells clubs apart.
    if (attempt >= 20) name += " " + std::to_string(used.size() + 1);
    if (used.insert(name).second) return name;
  }
}

// The day number of the reference date less an age, somewhere within that year of life.
int BirthDay(SampleRandom& rnd, int referenceDay, int age) {
  // Both ends are birthdays that give exactly this age on the reference date. For 15 June 2024 and
  // age 10 the range is 16 June 2013 to 15 June 2014: the first turns 11 a day later, the last
  // turns 10 that very day.
  int month = 0, day = 0, year = 0;
  DayToDate(referenceDay, &month, &day, &year);
  const int latest = DateToDay(month, day, year - age);            // turns `age` that day
  const int earliest = DateToDay(month, day, year - age - 1) + 1;  // would turn age + 1
  return rnd.Between(earliest, latest);
}

// Fills the three texts and touches no file. Clubs come first because each player line carries the
// id of a club already in the list. All choices go through rnd in statement order, which is what
// makes the texts repeatable.
void Generate(const SampleDbOptions& options, SampleAsciiFiles* texts) {
  SampleRandom rnd(options.seed);
  // MakeSampleDatabase refuses a count out of range, but WriteSampleAsciiFiles can be called
  // directly, and then the count is silently brought within the limits here.
  const int playerCount = std::clamp(options.playerCount, 0, kMaxDbPlayers);
  const int clubCount = SampleClubCount(playerCount);
  const int foreignCount = SampleForeignClubCount(playerCount);
  const int italianCount = clubCount - foreignCount;
  // Ages are measured at the stamp in the options and not at today's date, so birth dates do not
  // shift with the day of the run.
  const int referenceDay =
      DateToDay(options.headerStamp.month, options.headerStamp.day, options.headerStamp.year);

  // Clubs: every region has at least one; then by the regions' weights.
  CSocieta territory;
  std::set<std::string> usedNames;
  std::vector<Club> clubs;
  clubs.reserve(static_cast<size_t>(clubCount));
  // Steps of 1 to 9 keep the ids rising and distinct, with gaps. At about one club for 20 players,
  // 999999 players give fewer than 50000 clubs, so these ids stay below 451000 and clear of the
  // foreign ones from 900001.
  int32_t nextId = 1000;
  std::string& clubText = texts->clubs;
  clubText = "# Società di una federazione immaginaria: id;nome;provincia;regione;lat;lon;sede\r\n";
  for (int i = 0; i < italianCount; ++i) {
    // The first clubs take regions 1, 2, 3 and so on, one each. The smallest sample has 30 clubs,
    // 2 of them foreign, and the 28 left are enough to cover the 22 regions before the weights
    // take over.
    const int region = i < RegionCount() ? i + 1 : rnd.Weighted(kRegionWeights) + 1;
    Club club;
    nextId += rnd.Between(1, 9);
    club.id = nextId;
    club.name = MakeClubName(rnd, usedNames);
    club.region = region;
    // Ranges from 0.3 to just under 3.3. Multiplying two draws favours small values, with a mean
    // near 1.05, so there are many small clubs and a few large ones.
    club.weight = 0.3 + 3.0 * rnd.Unit() * rnd.Unit();
    Seat seat = kSanMarinoSeat;
    std::string place = "San Marino";
    if (region != kSanMarinoRegion) {
      const std::vector<const ProvinceRecord*> provinces = ProvincesOf(region);
      const ProvinceRecord* p =
          provinces[static_cast<size_t>(rnd.Below(static_cast<int>(provinces.size())))];
      seat = SeatOf(p->code);
      place = p->name;
    }
    // Somewhere near the capital, on land; the capital itself when no nearby point is.
    double latitude = seat.latitude;
    double longitude = seat.longitude;
    // Each try moves up to 0.1 degrees either way. How many tries are used depends on
    // CheckCoordinates, so a change in what it accepts also changes every later draw, not only
    // this club's position.
    for (int attempt = 0; attempt < 20; ++attempt) {
      const double lat = seat.latitude + (rnd.Unit() - 0.5) * 0.2;
      const double lon = seat.longitude + (rnd.Unit() - 0.5) * 0.2;
      if (territory.CheckCoordinates(lat, lon) == 1) {
        latitude = lat;
        longitude = lon;
        break;
      }
    }
    // Done only after the seat is chosen, because the test above needs the original region. From
    // here on the club counts as region 11 in both the text and the list.
    if (region == kSanMarinoRegion) club.region = kSanMarinoListedRegion;
    AppendLine(clubText, "%d;%s;%s;%d;%.5f;%.5f;%s", club.id, club.name.c_str(), seat.province,
               club.region, latitude, longitude, place.c_str());
    // The move leaves club without its strings, so the line has to be written before this.
    clubs.push_back(std::move(club));
  }
  std::string& foreignText = texts->foreignClubs;
  foreignText = "# Società estere: id;nome;nazione;0\r\n";
  for (int i = 0; i < foreignCount; ++i) {
    Club club;
    club.id = 900001 + i;
    // Nations and names both repeat every six clubs, so a name keeps its nation. The seventh club,
    // i = 6, is again the first name with its nation, and the number 7 is added to tell it apart.
    club.nation = kClubNations[i % std::size(kClubNations)];
    club.name = std::string(kForeignClubWords[i % std::size(kForeignClubWords)]);
    if (i >= static_cast<int>(std::size(kForeignClubWords)))
      club.name += " " + std::to_string(i + 1);
    club.region = 0;
    club.weight = 0.5;
    AppendLine(foreignText, "%d;%s;%s;0", club.id, club.name.c_str(), club.nation.c_str());
    clubs.push_back(std::move(club));
  }

  // Players: the first ones fill every club once, the others go by the clubs' weights.
  std::vector<double> cumulative;
  cumulative.reserve(clubs.size());
  double total = 0;
  // Running totals turn the choice of a club into a search. Weights 1.0, 0.5 and 2.0 give 1.0, 1.5
  // and 3.5; a draw of 1.2 finds 1.5 as the first total above it and so picks the second club.
  for (const Club& c : clubs) cumulative.push_back(total += c.weight);

  std::string& playerText = texts->players;
  playerText.clear();
  playerText.reserve(static_cast<size_t>(playerCount) * 96 + 256);
  playerText +=
      "# Giocatori di una federazione immaginaria: id;tessera;cognome;nome;sesso;nascita;"
      "nazionalità;punti;punti regionali;società;categoria;categoria regionale;settore;"
      "segno\r\n";
  int32_t id = 300000;
  for (int i = 0; i < playerCount; ++i) {
    size_t clubIndex;
    // Clubs are filled in list order, foreign ones last. A sample with fewer players than clubs
    // leaves the rest empty: 10 players reach only the clubs of regions 1 to 10.
    if (i < static_cast<int>(clubs.size())) {
      clubIndex = static_cast<size_t>(i);
    } else {
      const double r = rnd.Unit() * total;
      clubIndex = static_cast<size_t>(std::upper_bound(cumulative.begin(), cumulative.end(), r) -
                                      cumulative.begin());
      // The product of a draw just below 1 and the total can round up to the total itself, which
      // places the search past the last club. The list has at least 30 entries, so the subtraction
      // cannot wrap.
      clubIndex = std::min(clubIndex, clubs.size() - 1);
    }
    const Club& club = clubs[clubIndex];
    id += rnd.Between(1, 3);
    const bool male = rnd.Percent(78);
    const bool foreign = club.region == 0 ? rnd.Percent(70) : rnd.Percent(4);
    const char* nation = "IT";
    const char* first;
    const char* surname;
    if (foreign) {
      // A foreigner at a foreign club takes that club's nation; elsewhere the nation is drawn. The
      // pointer into the club's string stays valid because the list no longer changes in this
      // loop.
      nation = club.region == 0 ? club.nation.c_str() : rnd.Pick(kForeignNations);
      first = male ? rnd.Pick(kForeignMaleNames) : rnd.Pick(kForeignFemaleNames);
      surname = rnd.Pick(kForeignSurnames);
    } else {
      first = male ? rnd.Pick(kMaleNames) : rnd.Pick(kFemaleNames);
      surname = rnd.Pick(kSurnames);
    }
    const AgeBand& band = kAgeBands[rnd.Weighted(kAgeWeights)];
    const int age = rnd.Between(band.youngest, band.oldest);
    const int birth = BirthDay(rnd, referenceDay, age);

    // The youngest play in the lower categories.
    const CategoryBand* bands = male ? kMaleBands : kFemaleBands;
    int bandIndex = male ? rnd.Weighted(kMaleBandWeights) : rnd.Weighted(kFemaleBandWeights);
    const int bandCount =
        male ? static_cast<int>(std::size(kMaleBands)) : static_cast<int>(std::size(kFemaleBands));
    // Index 4 for both sexes: the last but one of six bands for men, the last of five for women.
    // Players under 12 drawn above it are moved down, boys to index 4 or 5 with equal chance,
    // girls always to 4 because of the cap.
    const int lowestBand = male ? bandCount - 2 : bandCount - 1;
    if (age < 12 && bandIndex < lowestBand) {
      bandIndex = std::min(lowestBand + rnd.Below(2), bandCount - 1);
    }
    const CategoryBand& cat = bands[bandIndex];
    const int points = rnd.Between(cat.lowest, cat.highest);
    // Up to a tenth above or below the national points: 3600 gives 3240 to 3960. Such a shift can
    // cross the edge of a band, so the regional category is worked out from these points and not
    // copied from cat.
    const int regionalPoints = std::max(1, points + rnd.Between(-points / 10, points / 10));
    const int sex = male ? 1 : 2;
    const int regionalCategory = CategoryFromPoints(regionalPoints, sex);
    const char* sector = rnd.Percent(92) ? "0" : rnd.Pick(kSectorLetters);
    const int mark = rnd.Percent(2) ? 1 : 0;

    // The order of the arguments has to follow the header line above, field by field. Card numbers
    // run on without gaps from 700001, while ids step by 1 to 3.
    AppendLine(playerText, "%d;%d;%s;%s;%s;%s;%s;%d;%d;%d;%d;%d;%s;%d", id, 700001 + i, surname,
               first, male ? "M" : "F", FormatDate(birth, 0).c_str(), nation, points,
               regionalPoints, club.id, CategoryField(cat.code), CategoryField(regionalCategory),
               sector, mark);
  }
}

bool WriteText(const std::string& path, const std::string& text, std::string* error) {
  std::string why;
  if (WriteFileAtomic(path, text, &why)) return true;
  if (error != nullptr) *error = why;
  return false;
}

// Returns false so that a caller can report and leave in one statement. A null error pointer just
// drops the text.
bool Fail(std::string* error, const std::string& text) {
  if (error != nullptr) *error = text;
  return false;
}

// Gives "a" for "a/b.tdb", "." for a bare file name and "/" for a file in the root. Only the
// message about a failed temporary folder uses it.
std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

// Up to 619 players there are 30 clubs; 1000 players give 50. Generate relies on the lower limit
// for covering the regions and for never having an empty club list.
int SampleClubCount(int playerCount) {
  // About twenty players a club, within what a registry holds.
  return std::clamp(playerCount / 20, 30, kMaxClubCount - 1);
}

// One club in 40 by integer division, so it stays at 2 until there are 120 clubs, that is 2400
// players.
int SampleForeignClubCount(int playerCount) {
  return std::max(2, SampleClubCount(playerCount) / 40);
}

// The one place that fixes the file names. MakeSampleDatabase uses the same paths to import and to
// delete, so a file added here has to join its cleanup too, or the temporary folder will not be
// empty when it is removed.
SampleAsciiFiles SampleAsciiPaths(const std::string& folder) {
  return {JoinNative(folder, "societa.txt"), JoinNative(folder, "societa_estere.txt"),
          JoinNative(folder, "giocatori.txt")};
}

// Takes exactly 14 digits and changes the options only when all of them are accepted. On success
// the text and the broken-down stamp are set together, so the file's time stamp and the reference
// date for ages agree.
bool SetSampleTimestamp(SampleDbOptions* options, const std::string& digits) {
  if (digits.size() != 14 ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return false;
  }
  auto number = [&](size_t at, size_t n) { return std::atoi(digits.substr(at, n).c_str()); };
  const int year = number(0, 4);
  const int month = number(4, 2);
  const int day = number(6, 2);
  const int hour = number(8, 2);
  const int minute = number(10, 2);
  const int second = number(12, 2);
  int m = 0, d = 0, y = 0;
  const int dayNumber = DateToDay(month, day, year);
  // Converting the date to a day number and back is the calendar check: a date such as 30 February
  // is refused because it does not come back as the same day, month and year.
  DayToDate(dayNumber, &m, &d, &y);
  if (year < 1900 || m != month || d != day || y != year || hour > 23 || minute > 59 ||
      second > 59) {
    return false;
  }
  options->fileTimestamp = digits;
  // The weekday follows from the day number, whose multiples of 7 are Mondays: a remainder of 0
  // gives 1, and 6 gives 0 for Sunday.
  options->headerStamp = LocalTime{static_cast<uint16_t>(year),
                                   static_cast<uint16_t>(month),
                                   static_cast<uint16_t>((dayNumber + 1) % 7),  // 0 is a Sunday
                                   static_cast<uint16_t>(day),
                                   static_cast<uint16_t>(hour),
                                   static_cast<uint16_t>(minute),
                                   static_cast<uint16_t>(second),
                                   0};
  return true;
}

// All three texts are complete before the first is written. Writing stops at the first failure,
// which can leave earlier files in the folder; files is filled in only on success.
bool WriteSampleAsciiFiles(const SampleDbOptions& options, const std::string& folder,
                           SampleAsciiFiles* files, std::string* error) {
  SampleAsciiFiles texts;
  Generate(options, &texts);
  const SampleAsciiFiles paths = SampleAsciiPaths(folder);
  if (!WriteText(paths.clubs, texts.clubs, error) ||
      !WriteText(paths.foreignClubs, texts.foreignClubs, error) ||
      !WriteText(paths.players, texts.players, error)) {
    return false;
  }
  if (files != nullptr) *files = paths;
  return true;
}

bool ImportSampleAsciiFiles(const SampleDbOptions& options, const SampleAsciiFiles& files,
                            CSocieta& clubs, CDataBase& database, std::string* error) {
  // The categories the import computes follow the national ranking.
  const int region = ActiveRegionIndex();
  SetActiveRegionIndex(0);
  // The active region is shared state outside this function. The destructor puts the old value
  // back on every return, including the early ones after a failed parse.
  struct RestoreRegion {
    int region;
    ~RestoreRegion() { SetActiveRegionIndex(region); }
  } restore{region};

  if (clubs.ParseFile(files.clubs.c_str()) != 1) {
    return Fail(error, files.clubs + ": " + clubs.GetErrorText());
  }
  if (clubs.ParseFile(files.foreignClubs.c_str()) != 1) {
    return Fail(error, files.foreignClubs + ": " + clubs.GetErrorText());
  }
  if (database.ParseFile(files.players.c_str()) != 1) {
    return Fail(error, files.players + ": " + database.GetErrorText());
  }
  // The tie-break keys come from the process's generator: fixed ones keep the file the same.
  SampleRandom keys(options.seed ^ 0x7E1EB4EA4C0DE5ull);
  // A separate generator, seeded from the same seed, supplies these keys, so extra draws in
  // Generate do not shift its sequence. Keys follow the order of Members() and must wait until the
  // players are parsed.
  for (CMember* m : database.Members()) m->SetTieBreakKey(static_cast<uint32_t>(keys.Next()));
  database.LinkClubs(clubs);
  if (clubs.CheckRegions(database.Members()) != 1) return Fail(error, clubs.GetErrorText());
  clubs.CountPlayers(database.Members());

  clubs.SetName("Società di esempio");
  clubs.SetNotes("Società immaginarie per prova e dimostrazione.");
  // The stamps come from the options, here and for the players below, so that the time of the run
  // does not enter the file.
  clubs.SetTimeStamp(options.headerStamp);
  database.SetName("Database di esempio");
  database.SetNotes("Giocatori immaginari per prova e dimostrazione.");
  database.SetTimeStamp(options.headerStamp);
  return true;
}

// With an empty asciiFolder the ASCII files go to a temporary folder beside the output and are
// removed at the end; a folder given by the caller is created if needed and kept.
bool MakeSampleDatabase(const std::string& tdbPath, const SampleDbOptions& options,
                        const std::string& asciiFolder, std::string* error) {
  if (options.playerCount < 0 || options.playerCount > kMaxDbPlayers) {
    return Fail(error, "player count out of range");
  }
  std::string folder = asciiFolder;
  const bool temporary = folder.empty();
  if (temporary) {
    // mkdtemp needs the six X at the end and overwrites them in place, hence a modifiable string
    // that afterwards holds the real folder name.
    std::string pattern = tdbPath + ".ascii.XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
      return Fail(error, FolderOf(tdbPath) + ": " + std::strerror(errno));
    }
    folder = pattern;
  } else if (!CreateFolders(folder, error)) {
    return false;
  }

  const SampleAsciiFiles files = SampleAsciiPaths(folder);
  // No paths are asked back, since files already holds the same ones and the cleanup needs them
  // even when writing fails.
  bool ok = WriteSampleAsciiFiles(options, folder, nullptr, error);
  if (ok) {
    CSocieta clubs;
    CDataBase database;
    ok = ImportSampleAsciiFiles(options, files, clubs, database, error);
    if (ok) {
      CDBCompiler compiler;
      compiler.SetFixedTimestamp(options.fileTimestamp);
      ok = compiler.Write(tdbPath, clubs, database) == 1;
      if (!ok) Fail(error, tdbPath + ": cannot be written");
    }
  }
  // Runs after success and failure alike. Unlinking a file that was never written merely fails,
  // and rmdir removes the folder only if it is empty. The earlier returns need no cleanup, as no
  // temporary folder exists at those points.
  if (temporary) {
    for (const std::string& f : {files.clubs, files.foreignClubs, files.players}) unlink(f.c_str());
    rmdir(folder.c_str());
  }
  return ok;
}

}  // namespace qorn
