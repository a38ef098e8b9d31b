/*
 * Turns one player's entries across the meeting into a list of commitments, each with a state
 * text. Collect empties the list and starts the inherited walk, FilterGara adds at most one record
 * for a competition, and GetCommitmentState chooses the text. SetPlayer must come before Collect,
 * since without a player nothing is recorded.
 */
#include "logistics/player_impegni.h"

#include "document/meeting.h"
#include "foundation/text_helpers.h"
#include "model/gara.h"
#include "model/iscritti.h"
#include "model/member.h"

namespace qorn {

int CPlayerImpegni::Collect(CManifestazione* meeting) {
  m_commitments.clear();
  return Extract(meeting, 1);
}

int CPlayerImpegni::FilterGara(CGara* gara) {
  if (gara == nullptr || m_player == nullptr) return 0;
  CCommitment commitment;
  commitment.entryNumber = gara->Entries().IndexOfPerson(m_player);
  if (commitment.entryNumber > 0) {
    const CMember* entry = gara->Entries().GetMember(commitment.entryNumber - 1);
    if (entry != nullptr && entry->IsLeader()) commitment.team = entry->GetDisplayName(true);
  }
  commitment.state = GetCommitmentState(*gara, m_player);
  // An empty state drops the record, which also happens to an entered player whose entry or
  // position cannot be found.
  if (!commitment.state.empty()) {
    commitment.player = m_player;
    commitment.gara = gara;
    m_commitments.push_back(std::move(commitment));
  }
  // Nothing below the competition is read: its entries and phase are not walked.
  return 0;
}

std::string GetCommitmentState(const CGara& gara, const CMember* player) {
  const int entryNumber = gara.Entries().IndexOfPerson(player);
  if (entryNumber <= 0) return "";
  if (gara.GetTournament() == nullptr) return kCommitmentNotStartedText;
  if (!gara.IsConcluded()) return kCommitmentInProgressText;
  // The place is that of the entry that holds the player: the player alone, or the pair or
  // team (the formats place the entrants they drew).
  const CMember* entry = gara.Entries().GetMember(entryNumber - 1);
  int place = -1;
  int kind = 0;
  if (entry == nullptr || gara.FindEntrantPosition(entry, &place, &kind) == 0) return "";
  if (kind > 3) return kCommitmentUnknownText;
  if (kind == 0) return kCommitmentEnteredText;
  if (place <= 0) return kCommitmentNotQualifiedText;
  // For kind 2 the place is taken as the last one of its band: place 8 gives 8 / 2 + 1 = 5, shown
  // as [5'...8'], while places up to 4 are shown alone.
  if (kind == 2 && place >= 5)
    return StringFormat(kCommitmentPlaceBandFormat, place / 2 + 1, place);
  return StringFormat(kCommitmentPlaceFormat, place);
}

std::vector<std::string> CommitmentRowTexts(const CPlayerImpegni::CCommitment& commitment) {
  std::vector<std::string> texts;
  // A missing competition still gives empty strings, so the later texts keep their columns.
  texts.push_back(commitment.gara != nullptr ? commitment.gara->GetSigla() : std::string());
  texts.push_back(commitment.gara != nullptr ? commitment.gara->GetName() : std::string());
  texts.push_back(StringFormat("%d", commitment.entryNumber));
  texts.push_back(commitment.state);
  texts.push_back(commitment.team);
  return texts;
}

}  // namespace qorn
