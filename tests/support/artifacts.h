// Where the tests keep what a person should look at (pictures of windows and PDF pages).
#pragma once

#include <string>

namespace test {

// <build tree>/artifacts (created on demand); the system's temporary folder when the test binary
// does not run from a build tree.
std::string ArtifactsFolder();

}  // namespace test
