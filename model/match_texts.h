// Helpers of the match texts that are not operations of one match.
#pragma once

#include <string>
#include <vector>

#include "model/live_score.h"

namespace qorn {

class CTMatch;

// Appends " %d-%d" for every set (points of side 0, then of side 1), with "," between sets.
void AppendSetList(const std::vector<CSetScore>& sets, std::string& text);

// Always true: the predicate that takes every match when the matches of a phase are collected
// for the hub.
bool ReturnTrue(const CTMatch* match);

}  // namespace qorn
