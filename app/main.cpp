// The program's entry: the libraries are wired first, then the application object runs the
// start-up, the main window and the shut-down; a document named on the command line opens once
// the program has started.
#include <csignal>

#include "app/program_wiring.h"
#include "shell/qorn_app.h"

int main(int argc, char** argv) {
  // A write past the file-size limit fails with EFBIG, which the save reports and cleans up,
  // rather than ending the program with the meeting open.
  std::signal(SIGXFSZ, SIG_IGN);
  qorn::WireProgram();
  return qorn::RunQornProgram(argc, argv);
}
