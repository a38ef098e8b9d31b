#include "engines/tree_table.h"

namespace qorn {

CTreeTable::CTreeTable(int32_t* matchCounter, int32_t sheetIndex)
    : CAsciiParser(kTreeTableLineBufferSize), m_sheetIndex(sheetIndex), m_matchCounter(matchCounter) {}

CTreeTable::~CTreeTable() { DestroyTree(); }

void CTreeTable::DestroyTree() {
  delete m_thirdPlace;
  m_thirdPlace = nullptr;
  delete m_root;
  m_root = nullptr;
  m_rounds.clear();
  m_slots.clear();
  m_leaves.clear();
  m_openingPairs.clear();
}

bool CTreeTable::GetLevelName(int, std::string&) { return false; }
bool CTreeTable::IsLevelChangeable(int) { return false; }
int CTreeTable::SetLevelSetsToWin(int, int, bool) { return 0; }
int CTreeTable::GetLevelSetsToWin(int, int& value) {
  value = -1;
  return -1;
}
int CTreeTable::ProcessLine(char*) { return 1; }

}  // namespace qorn
