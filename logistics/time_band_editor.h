// The rules of the time-band windows, without windows: the single-band editor "Fascia oraria"
// (CFasciaOrariaRules, shown by logistics/ui/fascia_oraria_dlg.h) and the band list that the table
// assignment dialog keeps over a CFasciaTurno (CFasciaListRules). Refusals are told through the
// current prompter.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "logistics/time_bands.h"

namespace qorn {

// ---- "Fascia oraria": one band typed as three texts ----
class CFasciaOrariaRules {
 public:
  static constexpr const char* kCaption = "Fascia oraria";
  static constexpr const char* kDateLabel = "Data";
  static constexpr const char* kStartLabel = "Ora inizio";
  static constexpr const char* kEndLabel = "Ora fine";
  static constexpr int kDateMaxChars = 12;
  static constexpr int kTimeMaxChars = 10;
  static constexpr const char* kBadDateText = "Campo data non valido";
  static constexpr const char* kBadStartText = "Campo ora inizio non valido";
  static constexpr const char* kBadEndText = "Campo ora fine non valido";

  void SetTexts(std::string date, std::string start, std::string end);
  const std::string& GetDateText() const { return m_date; }
  const std::string& GetStartText() const { return m_start; }
  const std::string& GetEndText() const { return m_end; }

  // OK with the fields' texts (each cut to its field's length): they are kept, then checked in
  // order (date, start, end); the first failure is told and false returned (the editor stays
  // open). Start and end are not compared here.
  bool Accept(const std::string& date, const std::string& start, const std::string& end);

 private:
  std::string m_date;
  std::string m_start;
  std::string m_end;
};

// ---- The band list of the table assignment dialog ----
class CFasciaListRules {
 public:
  static constexpr const char* kRefusedText = "Fascia oraria non accettata";
  static constexpr const char* kOverlapText =
      "Fascia oraria non accettata, sovrapposizione con fascia già esistente";
  static constexpr const char* kNoSelectionText = "Nessuna fascia selezionata";
  static constexpr const char* kRemoveQuestion =
      "Si e' sicuri di voler rimuovere la fascia oraria selezionata";
  static constexpr const char* kDefaultStart = "09:00";
  static constexpr const char* kDefaultEnd = "19:00";

  // The columns of the bands list: "Data", "Ora inizio.", "Ora fine".
  enum Column : int { kDateColumn, kStartColumn, kEndColumn, kColumnCount };
  struct CColumn {
    const char* title;
    int width;
  };
  static std::vector<CColumn> Columns();

  // Runs the editor modally over the rules given; true when the person confirmed with OK.
  using EditorRunner = std::function<bool(CFasciaOrariaRules&)>;

  // bands is the caller's holder (not owned); defaultDate is the date the editor proposes while
  // the list is empty.
  CFasciaListRules(CFasciaTurno* bands, std::string defaultDate);

  // One row per band in list order: "dd/mm/yyyy", "hh:mm:ss", "hh:mm:ss".
  std::vector<std::array<std::string, kColumnCount>> Rows() const;

  // "Aggiungi": true when a band was added (the list must be rebuilt).
  bool Add(const EditorRunner& editor);
  // "Modifica" of the selected row (-1 none): true when the band was changed.
  bool Modify(int selected, const EditorRunner& editor);
  // "Elimina" of the selected row (-1 none), after the question: true when a band was removed.
  bool Remove(int selected);

 private:
  // The editor loop: until the person cancels, the texts must make a band (else kRefusedText)
  // that store accepts (a negative result: kOverlapText); the editor reopens with the texts.
  bool EditLoop(CFasciaOrariaRules& editor, const EditorRunner& run,
                const std::function<int(const CFasciaTurno::CFascia&)>& store);

  CFasciaTurno* m_bands;
  std::string m_defaultDate;
};

// The band's texts as the editor and the list show them.
std::string BandDateText(const CFasciaTurno::CFascia& band);
std::string BandStartText(const CFasciaTurno::CFascia& band);
std::string BandEndText(const CFasciaTurno::CFascia& band);

}  // namespace qorn
