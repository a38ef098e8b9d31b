/*
 * Holds a fixed table of report texts, one row per label id and one column per language, and a
 * process-wide current language that picks the column. SetLanguage admits only the two column
 * numbers, and GetLabel passes the current one to GetLabelIn, which checks both indexes and does
 * the lookup. The table is constant and the current language is the sole state that changes, so
 * lookups need no lock and no set-up call. The result points to a string literal: it stays valid
 * for the whole run, even after the language changes, and must not be freed or written to.
 */
#include "foundation/labels.h"

#include <atomic>

namespace qorn {

namespace {

// Used as the column index of kLabels, so its values must match the column order: 0 Italian, 1
// English. It is atomic because one thread may read it while another sets it, which would be a
// data race on a plain int. One setting serves the whole process, so a change affects the labels
// that every thread gets.
std::atomic<int> g_language{kLanguageItalian};

// Stands in for a null pointer when an index is out of range. It is the same in both languages and
// is distinct from row 32, which is an ordinary label. The array below has kLabelCount rows
// however many are written out, so raising the count without adding a row would leave null
// pointers that GetLabelIn returns as they are. New rows belong at the end, since inserting one
// shifts the id of every row after it.
const char* const kMissing = "<string missing>";

// Row number = label id; Italian, then English.
const char* const kLabels[kLabelCount][2] = {
    {"Codice manifestazione", "Event code"},                              // 0
    {"Nome manifestazione", "Event name"},                                // 1
    {"Girone", "Round"},                                                  // 2
    {"Gironi", "Round robin groups"},                                     // 3
    {"Fase gironi", "First stage"},                                       // 4
    {"Singolo girone", "Single RR group"},                                // 5
    {"Incontro", "Match"},                                                // 6
    {"Incontri", "Matches"},                                              // 7
    {"Squadra", "Team"},                                                  // 8
    {"Giocatore", "Player"},                                              // 9
    {"Giocatore #1", "Player #1"},                                        // 10
    {"Giocatore #2", "Player #2"},                                        // 11
    {"Score", "Score"},                                                   // 12
    {"Logistica", "Logistics"},                                           // 13
    {"Risultati girone", "Results group"},                                // 14
    {"Risultati finali incrociate", "Crossover finals results"},          // 15
    {"Risultati semifinali incrociate", "Crossover semifinals results"},  // 16
    {"Risultati girone unico", "Single round robin results"},             // 17
    {"Arbitro", "Umpire"},                                                // 18
    {"Vincente", "Winner"},                                               // 19
    {"Punti", "Points"},                                                  // 20
    {"N.D.", "N.A."},                                                     // 21
    {"NS.", "BN."},                                                       // 22
    {"Composizione del girone", "Group"},                                 // 23
    {"Composizione del girone", "Group"},                                 // 24
    {"Lista finalisti", "Finalists"},                                     // 25
    {"Lista semifinalisti", "Semifinalists"},                             // 26
    {"Societa'", "Association"},                                          // 27
    {"N.Tessera", "Card no."},                                            // 28
    {"Societa'/Tessera", "Association/Card"},                             // 29
    {"Regione/Prov.", "Region/Zone"},                                     // 30
    {"Regioni e provincie", "Regions and zones"},                         // 31
    {"<sconosciuto>", "<unknown>"},                                       // 32
    {"Classifica girone", "Ranking group"},                               // 33
    {"Classifica finale", "Final draw"},                                  // 34
    {"Classifica semifinali incrociate", "Crossover semifinals rank"},    // 35
    {"Classifica dopo eliminatoria", "Ranking after main draw"},          // 36
    {"Pg.", "Pp."},                                                       // 37
    {"G", "P"},                                                           // 38
    {"V", "W"},                                                           // 39
    {"P", "L"},                                                           // 40
    {"Inc.", "Mtc."},                                                     // 41
    {"IncR", "MtcR"},                                                     // 42
    {"Regione (provincia)", "Region (zone)"},                             // 43
    {"Regione (prov.)", "Region (zone)"},                                 // 44
    {"Settore/categoria", "Sector/category"},                             // 45
    {"Settori e categorie", "Sectors and categories"},                    // 46
    {"Teste di serie", "Top ranked"},                                     // 47
    {"Iscrizioni", "Subscriptions"},                                      // 48
    {"Partecipanti", "Contenstants"},                                     // 49
    {"Iscritti", "Participants"},                                         // 50
    {"Classifica parziale", "Seeding list"},                              // 51
    {"Cod.soc.", "As.code"},                                              // 52
    {"Gir.", "Grp."},                                                     // 53
    {"Q/TdS", "Q/TR"},                                                    // 54
    {"Classifica dopo gironi", "Ranking after RR groups"},                // 55
    {"Composizione squadre", "Team members"},                             // 56
    {"Parte alta", "Upper"},                                              // 57
    {"Parte bassa", "Lower"},                                             // 58
    {"Eliminatoria", "Main draw"},                                        // 59
    {"albero troncato", "pruned tree"},                                   // 60
    {"tabellone primario", "primary bracket"},                            // 61
    {"tabellone di consolazione", "consolation bracket"},                 // 62
    {"primario", "primary"},                                              // 63
    {"consolazione", "consolation"},                                      // 64
    {"Giocatori direttamente qualificati all'eliminatoria",
     "Players directly qualified for main draw"},                          // 65
    {"Lista iscritti alle gare", "Contest participants list"},             // 66
    {"tabella", "table"},                                                  // 67
    {"Tabella globale iscrizioni", "Global participants table"},           // 68
    {"Tabella globale assenti/ritirati", "Global absent/retired table"},   // 69
    {"Lista assenti/ritirati", "Absent/retired list"},                     // 70
    {"Elenco giocatori", "Players list"},                                  // 71
    {"elenco giocatori", "players list"},                                  // 72
    {"(gara non ancora terminata)", "(contest not over yet)"},             // 73
    {"gare ancora da terminare", "contests have yet to finish"},           // 74
    {"Giocatore o squadra", "Player or team"},                             // 75
    {"Stato", "State"},                                                    // 76
    {"(doppio)", "(double)"},                                              // 77
    {"Assenti/ritirati", "Absent/retired"},                                // 78
    {"Ritirato", "Retired"},                                               // 79
    {"Assente", "Absent"},                                                 // 80
    {"Squalificato (gara)", "Disqualified (contest)"},                     // 81
    {"Squalificato (incontro)", "Disqualified (match)"},                   // 82
    {"(gir.)", "(grp.)"},                                                  // 83
    {"(tab.)", "(ko.)"},                                                   // 84
    {"rit.", "ret."},                                                      // 85
    {"ass.", "abs."},                                                      // 86
    {"squal.", "disq."},                                                   // 87
    {"squal.inc.", "disq.mtch."},                                          // 88
    {"/gir.", "/grp."},                                                    // 89
    {"/tab.", "/ko."},                                                     // 90
    {"finale", "final"},                                                   // 91
    {"semifinali", "semi finals"},                                         // 92
    {"quarti di finale", "quarter finals"},                                // 93
    {"ottavi di finale", "1/8 finals"},                                    // 94
    {"16-esimi di finale", "1/16 finals"},                                 // 95
    {"32-esimi di finale", "1/32 finals"},                                 // 96
    {"64-esimi di finale", "1/64 finals"},                                 // 97
    {"128-esimi di finale", "1/128 finals"},                               // 98
    {"256-esimi di finale", "1/256 finals"},                               // 99
    {"512-esimi di finale", "1/512 finals"},                               // 100
    {"1024-esimi di finale", "1/1024 finals"},                             // 101
    {"?-esimi di finale", "1/? finals"},                                   // 102
    {"Girone, incontro", "Group, match"},                                  // 103
    {"Eliminatoria, incontro", "Main draw, match"},                        // 104
    {"incontro", "match"},                                                 // 105
    {"Risultati turno", "Results round"},                                  // 106
    {"Turno", "Round"},                                                    // 107
    {"Rappresentazione ad alberi", "Trees view"},                          // 108
    {"Rappresentazione ad alberi - Sezione A", "Trees view - Section A"},  // 109
    {"Rappresentazione ad alberi - Sezione B", "Trees view - Section B"},  // 110
    {"Nazione", "Country"},                                                // 111
};

}  // namespace

// The check comes before the store, so a refused value such as 2 leaves the language as it was,
// and g_language holds nothing but 0 or 1. The result tells accepted from refused; it is not the
// earlier language, so a caller that wants to restore that one must read GetLanguage first.
int SetLanguage(int lang) {
  if (lang != kLanguageItalian && lang != kLanguageEnglish) return 0;
  // Relaxed order is enough because the number stands alone: no other data is published with it,
  // and the table it indexes is constant.
  g_language.store(lang, std::memory_order_relaxed);
  return 1;
}

int GetLanguage() { return g_language.load(std::memory_order_relaxed); }

// Reads the language anew at each call, so a text built from several calls can mix languages if
// SetLanguage runs in between. To keep one language throughout, take GetLanguage once and pass it
// to GetLabelIn.
const char* GetLabel(int id) { return GetLabelIn(id, GetLanguage()); }

// Neither looks at nor changes the current language, so both languages can be printed side by
// side. Id 21 gives "N.D." for lang 0 and "N.A." for lang 1, whatever SetLanguage last chose.
const char* GetLabelIn(int id, int lang) {
  // Both indexes are checked before the table is touched, as a bad one would read outside it. With
  // 112 rows, id 111 is the last to pass and 112 gets the missing text. The bound on lang is the
  // last column, so a third language needs this test, the array's second dimension and the check
  // in SetLanguage changed together.
  if (id < 0 || id >= kLabelCount || lang < 0 || lang > 1) return kMissing;
  // Row order carries meaning in places: rows 91 to 101 run from the final to the 1/1024 finals,
  // row 91 + n standing for 1/2^n, so n = 3 gives row 94, "1/8 finals".
  return kLabels[id][lang];
}

}  // namespace qorn
