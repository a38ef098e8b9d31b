// The rules of "Dettagli assenze": which player of an absent side is missing or disqualified.
// The callers turn the two choices into the side's absence mask.
#pragma once

#include <string>

namespace qorn {

class CMember;

inline constexpr const char* kPairAllPresentText =
    "Almeno uno dei due giocatori deve essere impostato come assente";
inline constexpr const char* kSinglePresentText =
    "Il giocoatore non puo' essere impostato come presente";
inline constexpr const char* kNoSecondPlayerName = "<N.D.>";

// The choices of each player.
inline constexpr int kPlayerPresent = 0;
inline constexpr int kPlayerNotPresent = 1;
inline constexpr int kPlayerDisqualified = 2;

class CMatchDADRules {
 public:
  // 1 a single player, 2 a pair of two players; 1 when stored, 0 (nothing changes) otherwise.
  int SetMode(int mode);
  int GetMode() const { return m_mode; }
  // The names of the pair's two components (mode 2: exactly two, else 0 and nothing changes), or
  // the member's name and "<N.D.>"; 1.
  int SetNames(const CMember* member);
  const std::string& GetName(int player) const { return m_names[player & 1]; }
  void SetNamesText(const std::string& first, const std::string& second) {
    m_names[0] = first;
    m_names[1] = second;
  }

  // Mode 1: the first player's "Presente" and the whole second player are disabled.
  bool IsFirstPresentEnabled() const { return m_mode != 1; }
  bool IsSecondPlayerEnabled() const { return m_mode != 1; }

  // "Conferma": empty when accepted, else the refusal.
  std::string CheckConfirm() const;
  // Bit 0 first player not present, bit 2 disqualified; bits 1 and 3 the same for the second.
  int GetMask() const;

  int first = kPlayerNotPresent;
  int second = kPlayerNotPresent;

 private:
  int m_mode = 0;
  std::string m_names[2];
};

}  // namespace qorn
