/*
 * Answers lookups on two fixed tables, one of regions and one of provinces. Each province row
 * stores the number of its region, which is a position in the region table counted from 1, so the
 * order of the region rows is part of the data. Searches by code go through one case-blind
 * comparison, and the membership check builds on that search. The tables are compile-time
 * constants, so there is no state to set up, no required order of calls, and the province pointers
 * handed out stay valid for the whole run.
 */
#include "model/regions.h"

#include <iterator>

namespace qorn {

namespace {

// A row carries no number of its own: a region's number is its position plus 1. Inserting or
// moving a row renumbers those after it and breaks the region field of the provinces.
struct SRegion {
  const char* name;
  const char* code;
};

// Regions by index, starting at 1. San Marino is also listed as a province of region 11.
constexpr SRegion kRegions[] = {
    {"Valle d'Aosta", "VAO"},          // 1
    {"Piemonte", "PMT"},               // 2
    {"Liguria", "LIG"},                // 3
    {"Lombardia", "LOM"},              // 4
    {"Veneto", "VEN"},                 // 5
    {"Trentino", "TRN"},               // 6
    {"Alto Adige", "AAD"},             // 7
    {"Friuli Venezia Giulia", "FVG"},  // 8
    {"Emilia-Romagna", "EMR"},         // 9
    {"Toscana", "TOS"},                // 10
    {"Marche", "MAR"},                 // 11
    {"Umbria", "UMB"},                 // 12
    {"Lazio", "LAZ"},                  // 13
    {"Abruzzo", "ABR"},                // 14
    {"Molise", "MOL"},                 // 15
    {"Campania", "CAM"},               // 16
    {"Basilicata", "BAS"},             // 17
    {"Puglia", "PUG"},                 // 18
    {"Calabria", "CAL"},               // 19
    {"Sicilia", "SIC"},                // 20
    {"Sardegna", "SAR"},               // 21
    {"SanMarino", "S.M"},              // 22
};

// The row order is what GetProvinceByIndex exposes, so a new row in the middle shifts the later
// positions. Rows are grouped by region but not sorted by code, hence the linear search. Codes
// must stay unique even when case is ignored, because FindProvince stops at the first match.
constexpr ProvinceRecord kProvinces[] = {
    {"AO", 1, "Aosta"},
    {"AL", 2, "Alessandria"},
    {"AT", 2, "Asti"},
    {"BI", 2, "Biella"},
    {"CN", 2, "Cuneo"},
    {"NO", 2, "Novara"},
    {"TO", 2, "Torino"},
    {"VB", 2, "Verbano-Cusio-Ossola"},
    {"VC", 2, "Vercelli"},
    {"GE", 3, "Genova"},
    {"IM", 3, "Imperia"},
    {"SP", 3, "La Spezia"},
    {"SV", 3, "Savona"},
    {"BG", 4, "Bergamo"},
    {"BS", 4, "Brescia"},
    {"CO", 4, "Como"},
    {"CR", 4, "Cremona"},
    {"LC", 4, "Lecco"},
    {"LO", 4, "Lodi"},
    {"MN", 4, "Mantova"},
    {"MI", 4, "Milano"},
    {"MB", 4, "Monza-Brianza"},
    {"PV", 4, "Pavia"},
    {"SO", 4, "Sondrio"},
    {"VA", 4, "Varese"},
    {"BL", 5, "Belluno"},
    {"PD", 5, "Padova"},
    {"RO", 5, "Rovigo"},
    {"TV", 5, "Treviso"},
    {"VE", 5, "Venezia"},
    {"VR", 5, "Verona"},
    {"VI", 5, "Vicenza"},
    {"TN", 6, "Trento"},
    {"BZ", 7, "Bolzano"},
    {"GO", 8, "Gorizia"},
    {"PN", 8, "Pordenone"},
    {"TS", 8, "Trieste"},
    {"UD", 8, "Udine"},
    {"BO", 9, "Bologna"},
    {"FE", 9, "Ferrara"},
    {"FC", 9, "Forli'-Cesena"},
    {"MO", 9, "Modena"},
    {"PR", 9, "Parma"},
    {"PC", 9, "Piacenza"},
    {"RA", 9, "Ravenna"},
    {"RE", 9, "Reggio Emilia"},
    {"RN", 9, "Rimini"},
    {"AR", 10, "Arezzo"},
    {"FI", 10, "Firenze"},
    {"GR", 10, "Grosseto"},
    {"LI", 10, "Livorno"},
    {"LU", 10, "Lucca"},
    {"MS", 10, "Massa-Carrara"},
    {"PI", 10, "Pisa"},
    {"PT", 10, "Pistoia"},
    {"PO", 10, "Prato"},
    {"SI", 10, "Siena"},
    {"AN", 11, "Ancona"},
    {"AP", 11, "Ascoli Piceno"},
    {"MC", 11, "Macerata"},
    {"PU", 11, "Pesaro e Urbino"},
    {"SM", 11, "San Marino"},
    {"FM", 11, "Fermo"},
    {"PG", 12, "Perugia"},
    {"TR", 12, "Terni"},
    {"FR", 13, "Frosinone"},
    {"LT", 13, "Latina"},
    {"RI", 13, "Rieti"},
    {"RM", 13, "Roma"},
    {"VT", 13, "Viterbo"},
    {"CH", 14, "Chieti"},
    {"AQ", 14, "L'Aquila"},
    {"PE", 14, "Pescara"},
    {"TE", 14, "Teramo"},
    {"CB", 15, "Campobasso"},
    {"IS", 15, "Isernia"},
    {"AV", 16, "Avellino"},
    {"BN", 16, "Benevento"},
    {"CE", 16, "Caserta"},
    {"NA", 16, "Napoli"},
    {"SA", 16, "Salerno"},
    {"MT", 17, "Matera"},
    {"PZ", 17, "Potenza"},
    {"BA", 18, "Bari"},
    {"BR", 18, "Brindisi"},
    {"FG", 18, "Foggia"},
    {"LE", 18, "Lecce"},
    {"TA", 18, "Taranto"},
    {"BT", 18, "Barletta Andria Trani"},
    {"CZ", 19, "Catanzaro"},
    {"CS", 19, "Cosenza"},
    {"KR", 19, "Crotone"},
    {"RC", 19, "Reggio di Calabria"},
    {"VV", 19, "Vibo-Valentia"},
    {"AG", 20, "Agrigento"},
    {"CL", 20, "Caltanissetta"},
    {"CT", 20, "Catania"},
    {"EN", 20, "Enna"},
    {"ME", 20, "Messina"},
    {"PA", 20, "Palermo"},
    {"RG", 20, "Ragusa"},
    {"SR", 20, "Siracusa"},
    {"TP", 20, "Trapani"},
    {"CA", 21, "Cagliari"},
    {"CI", 21, "Carbonia-Iglesias"},
    {"VS", 21, "Medio Campidano"},
    {"NU", 21, "Nuoro"},
    {"OG", 21, "Ogliastra"},
    {"OT", 21, "Olbia-Tempio"},
    {"OR", 21, "Oristano"},
    {"SS", 21, "Sassari"},
};

// Walks both texts in step, folding only a to z, so the locale has no influence and other bytes
// must match exactly. Neither pointer may be null; FindProvince checks its argument first.
bool EqualsIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = static_cast<unsigned char>(*a);
    unsigned char cb = static_cast<unsigned char>(*b);
    if (ca >= 'a' && ca <= 'z') ca = static_cast<unsigned char>(ca - 'a' + 'A');
    if (cb >= 'a' && cb <= 'z') cb = static_cast<unsigned char>(cb - 'a' + 'A');
    // This test must come before the one for the end. With "T" against "TO" the second step
    // compares 0 with 'O' and stops here, so neither pointer runs past its terminator.
    if (ca != cb) return false;
    if (ca == 0) return true;
  }
}

}  // namespace

int RegionCount() { return static_cast<int>(std::size(kRegions)); }

// Index 10 reads kRegions[9], "Toscana"; 0 and 23 fall outside the table and give the empty text.
std::string RegionName(int index) {
  if (index < 1 || index > RegionCount()) return std::string();
  return kRegions[index - 1].name;
}

std::string RegionCode(int index) {
  if (index < 1 || index > RegionCount()) return "UNK";
  return kRegions[index - 1].code;
}

int ProvinceCount() { return static_cast<int>(std::size(kProvinces)); }

// Positions count from 0 here, unlike region numbers: 0 is Aosta, and ProvinceCount() itself is
// already out of range.
const ProvinceRecord* GetProvinceByIndex(int index) {
  if (index < 0 || index >= ProvinceCount()) return nullptr;
  return &kProvinces[index];
}

// The whole code has to match, so an empty text or a single letter finds nothing.
const ProvinceRecord* FindProvince(const char* code) {
  if (code == nullptr) return nullptr;
  for (const ProvinceRecord& province : kProvinces) {
    if (EqualsIgnoringCase(province.code, code)) return &province;
  }
  return nullptr;
}

// A null code ends as -1 too, since FindProvince returns null for it. The region is not
// range-checked: a known province with a region number that does not exist gives -2. For example
// "to" with 2 gives 1, "to" with 4 gives -2, and "XX" gives -1 for any region.
int CheckProvinceRegion(const char* code, int region) {
  const ProvinceRecord* province = FindProvince(code);
  if (province == nullptr) return -1;
  return province->region == region ? 1 : -2;
}

}  // namespace qorn
