// CSetQInterface: how the set-quorum dialogs change the number of sets to win per level of a
// phase (the rounds of a draw sheet, or the stages of a Top X play). The dialogs show the values
// as "2 set su 3", "3 set su 5" and "4 set su 7".
#pragma once

#include <string>

namespace qorn {

class CSetQInterface {
 public:
  virtual ~CSetQInterface() = default;

  // The short name of a level; true when there is one.
  virtual bool GetLevelName(int level, std::string& name) = 0;
  // Whether the sets to win of a level may still be changed.
  virtual bool IsLevelChangeable(int level) = 0;
  // Sets the sets to win (2, 3 or 4) of every match of a level; alsoThirdPlace extends it to
  // the third-place match at level 0. 1 done, 0 refused.
  virtual int SetLevelSetsToWin(int level, int setsToWin, bool alsoThirdPlace) = 0;
  // The common sets to win of a level into value (-1 when unknown); the number of matches, or a
  // negative code.
  virtual int GetLevelSetsToWin(int level, int& value) = 0;
  virtual int GetFirstLevel() = 0;
  virtual int GetLevelCount() = 0;
};

}  // namespace qorn
