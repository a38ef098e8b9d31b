// The commitments of one player over the whole meeting: every competition in which the player is
// entered, alone or as a component of a pair or team, with the player's state there (not yet
// drawn, being played, or the final place). CPlayerImpegni collects them by walking the meeting;
// the database pane's "Elenca impegni giocatore sel." shows them
// (logistics/ui/player_impegni_dlg.h).
#pragma once

#include <string>
#include <vector>

#include "document/data_extractor.h"

namespace qorn {

class CGara;
class CManifestazione;
class CMember;

// The states of a commitment.
inline constexpr const char* kCommitmentNotStartedText = "gara non iniziata";
inline constexpr const char* kCommitmentInProgressText = "gara in corso";
inline constexpr const char* kCommitmentEnteredText = "iscritto";
inline constexpr const char* kCommitmentNotQualifiedText = "non qualificato";
inline constexpr const char* kCommitmentUnknownText = "?";
inline constexpr const char* kCommitmentPlaceFormat = "%d' posto";
inline constexpr const char* kCommitmentPlaceBandFormat = "[%d'...%d'] posto";

class CPlayerImpegni : public CDataExtractor {
 public:
  struct CCommitment {
    CMember* player = nullptr;
    CGara* gara = nullptr;
    std::string state;  // never empty
    // The full display name of the pair or team entry that holds the player; empty when the
    // player is entered alone.
    std::string team;
    int entryNumber = 0;  // 1-based number of the entry in the competition
  };

  CPlayerImpegni() = default;

  // The player whose commitments are collected; set before the walk (not owned).
  void SetPlayer(CMember* player) { m_player = player; }
  CMember* GetPlayer() const { return m_player; }

  // Forgets what an earlier walk collected, walks the meeting in dependency order and gives the
  // walk's result.
  int Collect(CManifestazione* meeting);

  const std::vector<CCommitment>& GetCommitments() const { return m_commitments; }
  int GetCount() const { return static_cast<int>(m_commitments.size()); }

  // Records the commitment of the player in gara, if any. The walk does not descend into the
  // competition's entries and phase: nothing there is read.
  int FilterGara(CGara* gara) override;

 private:
  CMember* m_player = nullptr;
  std::vector<CCommitment> m_commitments;
};

// The player's state in gara: "" when not entered; "gara non iniziata" before the draw; "gara
// in corso" until the competition is concluded; then the final place of the player's entry ("%d'
// posto", "[%d'...%d'] posto" for the losers of a knock-out round, "non qualificato" when not
// placed, "iscritto" when the format gave no phase, "?" for a phase it should not give).
std::string GetCommitmentState(const CGara& gara, const CMember* player);

// The texts of the row of one commitment: sigla, competition name, entry number, state, team.
std::vector<std::string> CommitmentRowTexts(const CPlayerImpegni::CCommitment& commitment);

}  // namespace qorn
