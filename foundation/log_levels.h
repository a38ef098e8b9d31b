// The levels of log lines. A line goes out when its level is at most its destination's maximum
// (the process log's comes from the DebugLevel setting; a logger's from its owner).
#pragma once

namespace qorn {

inline constexpr int kLogError = 1;     // failures, and what a person must find in the log
inline constexpr int kLogInfo = 3;      // the ordinary progress and diagnostic lines
inline constexpr int kLogTrace = 9;     // detailed traces
inline constexpr int kLogDetail = 10;   // each step of a long job
inline constexpr int kLogDump = 12;     // whole structures written out
inline constexpr int kLogWire = 19;     // each line exchanged with a peer
inline constexpr int kLogVerbose = 20;  // each file written

}  // namespace qorn
