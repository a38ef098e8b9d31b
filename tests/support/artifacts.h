// Where the tests keep what a person should look at (pictures of windows and PDF pages).
#pragma once

#include <string>

namespace test {

// <build tree>/artifacts (created on demand); the system's temporary folder when the test binary
// does not run from a build tree. QORN_TEST_ARTIFACTS names another folder: runs of the same tree
// side by side keep their pictures apart, where one run's half-written picture would be read by
// the other's check.
std::string ArtifactsFolder();

}  // namespace test
