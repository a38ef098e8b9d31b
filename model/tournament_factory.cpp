// The competition-format factory.
#include "model/tournament_factory.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace qorn {

namespace {

// Competition formats pass through two maps: libraries fill a static one with ProvideFormat, and
// the factory's constructor copies the entries for its fixed codes into m_formats. The creation,
// size and name queries then look only in m_formats through Find. An entry provided or withdrawn
// while a factory exists therefore has no effect on it until DestroyInstance and a new
// GetInstance.
CTournamentFactory* g_factory = nullptr;

// The entries the format libraries provide, by format code.
std::map<int32_t, CTournamentFactory::CFormatEntry>& ProvidedFormats() {
  // Built on the first call, so a library may provide its format during static initialization,
  // whatever the order of the source files.
  static std::map<int32_t, CTournamentFactory::CFormatEntry> formats;
  return formats;
}

}  // namespace

CTournamentFactory* CTournamentFactory::GetInstance() {
  // The nothrow form covers only the allocation. An exception from the constructor still reaches
  // the caller, before the assignment, so g_factory stays null.
  if (g_factory == nullptr) g_factory = new (std::nothrow) CTournamentFactory();
  return g_factory;
}

void CTournamentFactory::DestroyInstance() {
  // The provided entries are kept, so the next factory registers them again.
  delete g_factory;
  g_factory = nullptr;
}

void CTournamentFactory::ProvideFormat(int32_t code, CFormatEntry entry) {
  ProvidedFormats()[code] = std::move(entry);
}

void CTournamentFactory::WithdrawFormat(int32_t code) { ProvidedFormats().erase(code); }

CTournamentFactory::CTournamentFactory() {
  if (RegisterFormats() != 1) throw std::runtime_error("factory component exception!");
}

int CTournamentFactory::RegisterFormats() {
  int result = 1;
  for (int32_t code : kFormatCodes) {
    const auto& provided = ProvidedFormats();
    const auto it = provided.find(code);
    // A format that no library provides yet stays an unknown code; the others still work.
    if (it == provided.end()) continue;
    const CFormatEntry& entry = it->second;
    // The entry is const, so its functions are copied and remain available to a later factory. If
    // code 2 lacks a name, codes 0 and 1 are already in, Register gives -1, the loop stops and the
    // constructor throws.
    result = Register(code, entry.create, entry.minimum, entry.maximum, entry.flexibleGroupLimit,
                      entry.name);
    if (result != 1) break;
    // Register stores an empty belowMinimum, so it is filled in here, once the entry exists.
    m_formats[code].belowMinimum = entry.belowMinimum;
  }
  return result;
}

int CTournamentFactory::Register(int32_t code, CreateFunction create, LimitFunction minimum,
                                 LimitFunction maximum, LimitFunction flexibleGroupLimit,
                                 NameFunction name) {
  // flexibleGroupLimit may be empty because QueryExtraLimit tests it before calling.
  if (!create || !minimum || !maximum || !name) return -1;
  if (m_formats.count(code) != 0) return 0;
  m_formats.emplace(code, CFormatEntry{std::move(create),
                                       std::move(minimum),
                                       std::move(maximum),
                                       std::move(flexibleGroupLimit),
                                       std::move(name),
                                       {}});
  return 1;
}

const CTournamentFactory::CFormatEntry* CTournamentFactory::Find(int32_t code) const {
  const auto it = m_formats.find(code);
  return it != m_formats.end() ? &it->second : nullptr;
}

std::unique_ptr<CTournament> CTournamentFactory::Create(CGara* competition, int32_t code) const {
  const CFormatEntry* entry = Find(code);
  if (entry == nullptr) return nullptr;
  std::unique_ptr<CTournament> format = entry->create();
  if (!format) throw std::runtime_error("unable to create new tournament");
  format->SetCompetition(competition);
  return format;
}

int CTournamentFactory::GetMinEntrants(const CFormatParams& params) const {
  // Checked before the lookup, so freshly initialized parameters, with group size -1, give -1
  // whatever the code; 0 goes on to the format.
  if (params.groupSize < 0) return -1;
  const CFormatEntry* entry = Find(params.formatCode);
  return entry != nullptr ? entry->minimum(params) : 0;
}

int CTournamentFactory::GetMaxEntrants(const CFormatParams& params) const {
  if (params.groupSize < 0) return -1;
  const CFormatEntry* entry = Find(params.formatCode);
  return entry != nullptr ? entry->maximum(params) : 0;
}

int CTournamentFactory::QueryExtraLimit(const CFormatParams& params) const {
  if (params.flexibleGroupCount < 0) return -1;
  if (params.flexibleGroupCount == 0) return 0;
  const CFormatEntry* entry = Find(params.formatCode);
  if (entry == nullptr || !entry->flexibleGroupLimit) return 0;
  return entry->flexibleGroupLimit(params);
}

bool CTournamentFactory::AllowsBelowMinimum(const CFormatParams& params, int entrants) const {
  const CFormatEntry* entry = Find(params.formatCode);
  // Calling an empty std::function throws, hence the test before the call.
  return entry != nullptr && entry->belowMinimum && entry->belowMinimum(entrants, params);
}

std::string CTournamentFactory::GetFormatName(int32_t code) const {
  const CFormatEntry* entry = Find(code);
  return entry != nullptr ? entry->name() : std::string();
}

}  // namespace qorn
