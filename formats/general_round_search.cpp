#include "formats/general_round_search.h"

namespace qorn {

CGeneralRoundSearch::CGeneralRoundSearch() = default;
CGeneralRoundSearch::~CGeneralRoundSearch() = default;

bool CGeneralRoundSearch::SetKeyStart(int keyStart) {
  if (keyStart < 0 || keyStart > 2) return false;
  m_keyStart = keyStart;
  return true;
}

bool CGeneralRoundSearch::SetPersonCount(int persons) {
  if (persons != 1 && persons != 2) return false;
  m_persons = persons;
  return true;
}

void CGeneralRoundSearch::SetProgressCallback(DrawProgressCallback callback, void* user) {
  m_callback = callback;
  m_callbackUser = user;
}

int CGeneralRoundSearch::Init(int, int) { return 0; }
CGeneralRoundSearch::CCell* CGeneralRoundSearch::GetCell(int, int) { return nullptr; }
const CGeneralRoundSearch::CCell* CGeneralRoundSearch::GetCell(int, int) const { return nullptr; }
int CGeneralRoundSearch::Run() { return -1; }
int CGeneralRoundSearch::Conflict(const CCell&, const CCell&) const { return 0; }
int CGeneralRoundSearch::RecomputeTotals() { return 0; }
int CGeneralRoundSearch::GetRowTotal(int) const { return 0; }
const CGeneralRoundSearch::CRow* CGeneralRoundSearch::GetRow(int) const { return nullptr; }

}  // namespace qorn
