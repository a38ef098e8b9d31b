// The GTK stack keeps some memory for the life of the process by design. A sanitizer build of a
// window program (the window tests' own binaries, the built "qorn" and the frames a test or a
// benchmark starts) overlooks those libraries only, so that a leak in QORN's own code still fails.
#pragma once

namespace qorn::test {

inline constexpr const char* kLeakSuppressions =
    "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgio-2.0.so\nleak:libgtk-3.so\n"
    "leak:libgdk-3.so\nleak:libpango-1.0.so\nleak:libpangocairo-1.0.so\nleak:libpangoft2-1.0.so\n"
    "leak:libcairo.so\nleak:libfontconfig.so\nleak:libdbus-1.so\nleak:libX11.so\n"
    "leak:libatk-1.0.so\nleak:libatk-bridge-2.0.so\nleak:libgdk_pixbuf-2.0.so\n"
    "leak:libharfbuzz.so\nleak:libepoxy.so\n";

}  // namespace qorn::test
