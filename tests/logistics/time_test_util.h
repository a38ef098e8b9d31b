// The times of the logistics tests: seconds since midnight.
#pragma once

namespace qorn::test {

// h:m as seconds since midnight.
inline int At(int h, int m) { return h * 3600 + m * 60; }

}  // namespace qorn::test
