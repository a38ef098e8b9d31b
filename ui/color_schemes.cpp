/*
 * Keeps the grid colour schemes in one object built on demand; SchemeIndexFor picks an index and
 * Get turns it into a scheme.
 */
#include "ui/color_schemes.h"

#include <memory>
#include <mutex>
#include <new>

namespace qorn {
namespace {

// The order must match kPrinting, kScreen and kScreenAlternate; the two screen schemes differ only
// in entries 0 and 12.
constexpr ColorScheme kBuiltIn[3] = {
    {0xFFFFFF, 0, 0, 0xFFFFFF, 0, 0, 0, 0, 0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF},
    {0x009000, 0x00FFFF, 0xFF9000, 0xFFFFFF, 0x00FFFF, 0x00D0D0, 0, 0x00FFFF, 0x00FFFF, 0xC06000,
     0xA0A0A0, 0xC0C000, 0x00A800, 0x0070C0},
    {0x851000, 0x00FFFF, 0xFF9000, 0xFFFFFF, 0x00FFFF, 0x00D0D0, 0, 0x00FFFF, 0x00FFFF, 0xC06000,
     0xA0A0A0, 0xC0C000, 0xE06000, 0x0070C0},
};

std::mutex& InstanceMutex() {
  static std::mutex mutex;
  return mutex;
}

std::unique_ptr<CColorSchemes>& Instance() {
  static std::unique_ptr<CColorSchemes> instance;
  return instance;
}

}  // namespace

CColorSchemes::CColorSchemes() : m_schemes(std::begin(kBuiltIn), std::end(kBuiltIn)) {}

CColorSchemes* CColorSchemes::GetInstance() {
  std::lock_guard<std::mutex> lock(InstanceMutex());
  std::unique_ptr<CColorSchemes>& instance = Instance();
  // make_unique could not reach the private constructor; a failed allocation of the object gives
  // null.
  if (!instance) instance.reset(new (std::nothrow) CColorSchemes());
  return instance.get();
}

bool CColorSchemes::DestroyInstance() {
  std::lock_guard<std::mutex> lock(InstanceMutex());
  std::unique_ptr<CColorSchemes>& instance = Instance();
  const bool existed = instance != nullptr;
  // Pointers from GetInstance and Get dangle after this, and added schemes are lost.
  instance.reset();
  return existed;
}

const ColorScheme* CColorSchemes::Get(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  // Points into the vector, so an Add that reallocates it invalidates the pointer.
  return &m_schemes[static_cast<size_t>(index)];
}

int CColorSchemes::Add(const ColorScheme& scheme) {
  m_schemes.push_back(scheme);
  return Count() - 1;
}

int CColorSchemes::SchemeIndexFor(bool printing, bool alternateMode) {
  if (printing) return kPrinting;
  return alternateMode ? kScreenAlternate : kScreen;
}

}  // namespace qorn
