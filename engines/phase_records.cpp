/*
 * Saves the values of notification words in a tree of folders and writes them back on request.
 * Words and matches are kept as plain pointers, so they must still exist when Restore runs.
 */
#include "engines/phase_records.h"

#include <stdexcept>

#include "model/match.h"

namespace qorn {

void CTournament::CTourNotifyDataFolder::SaveWord(CNotifyFlags* word) {
  m_word = word;
  m_value = word != nullptr ? word->GetValue() : 0;
}

CTournament::CTourNotifyDataFolder* CTournament::CTourNotifyDataFolder::AddFolder(
    CNotifyFlags* word) {
  auto child = std::make_unique<CTourNotifyDataFolder>();
  child->phase = phase;
  child->SaveWord(word);
  // Each child sits behind its own unique_ptr, so the pointer returned here stays valid when
  // m_children grows and reallocates.
  m_children.push_back(std::move(child));
  return m_children.back().get();
}

void CTournament::CTourNotifyDataFolder::AddMatch(CTMatch* match) {
  if (match == nullptr) throw std::runtime_error("null _pMatch");
  m_matches.emplace_back(match, match->NotifyFlags().GetValue());
}

CTMatch* CTournament::CTourNotifyDataFolder::GetMatch(int i) const {
  if (i < 0 || i >= GetMatchCount()) return nullptr;
  return m_matches[static_cast<size_t>(i)].first;
}

void CTournament::CTourNotifyDataFolder::Restore() {
  if (m_word != nullptr) m_word->SetValue(m_value);
  for (auto& [match, value] : m_matches) match->NotifyFlags().SetValue(value);
  for (auto& child : m_children) child->Restore();
}

}  // namespace qorn
