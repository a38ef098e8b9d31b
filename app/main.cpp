// The program's entry: the libraries are wired first, then the application object runs the
// start-up, the main window and the shut-down; a document named on the command line opens once
// the program has started.
#include "app/program_wiring.h"
#include "shell/qorn_app.h"

int main(int argc, char** argv) {
  qorn::WireProgram();
  return qorn::RunQornProgram(argc, argv);
}
