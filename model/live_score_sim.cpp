// The random model of one point and of one game between players of given ranking points.
#include "foundation/bits.h"
#include "foundation/prng.h"
#include "model/live_score.h"

namespace qorn {

double SimulatedPointProbability(int rankingA, int rankingB) {
  const double mean = (static_cast<double>(rankingA) + rankingB) * 0.5;
  double scale;
  if (mean < 1000) {
    scale = 2096;
  } else if (mean > 6500) {
    scale = 1105;
  } else {
    // A straight line from 2096 at 1000 points to 1105 at 6500 points.
    scale = 2096 - (mean - 1000) * 0.18018181818181817;
  }
  return ErfProbability((static_cast<double>(rankingA) - rankingB) / scale);
}

int SimulatePoint(int rankingA, int rankingB) {
  CPRNG* random = CPRNG::GetInstance();
  if (random == nullptr) return -1;
  const double p = SimulatedPointProbability(rankingA, rankingB);
  const double u = random->Uniform();
  const unsigned r = random->Modulo(100);
  if (static_cast<int64_t>(r) >= PointsAwareThreshold())
    return (random->NextByte() & 1) != 0 ? 0 : 1;
  return p > u ? 0 : 1;
}

int CSetScore::Simulate(int gameKind, int rankingA, int rankingB, std::string* text, bool restart) {
  if (restart) {
    pointsA = 0;
    pointsB = 0;
  }
  SetFlag(false);
  // A kind the program does not know, or a deciding game to 6 where both sides already passed
  // 5 points, has no end: nothing is played.
  if (gameKind < kLiveKindTo11 || gameKind > kLiveKindByFlag) return 0;
  if (gameKind == kLiveKindDecidingTo6 && pointsA > 5 && pointsB > 5) return 0;
  int count = 0;
  if (gameKind == kLiveKindByFlag) {
    CPRNG* random = CPRNG::GetInstance();
    count = (random != nullptr ? random->Poisson(12.0) : 0) + 1;
  }
  while (Winner(gameKind) == 0) {
    const int point = SimulatePoint(rankingA, rankingB);
    if (point == 0) {
      ++pointsA;
      if (text != nullptr) text->push_back('0');
    } else {
      ++pointsB;
      if (text != nullptr) text->push_back('1');
    }
    if (gameKind == kLiveKindByFlag) {
      if (count > 0) {
        --count;
      } else if (pointsA != pointsB) {
        SetFlag(true);
        if (text != nullptr) text->push_back('2');
      }
    }
  }
  return Winner(gameKind);
}

}  // namespace qorn
