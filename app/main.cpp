// The program's entry: the application object runs the start-up, the main window and the
// shut-down; a document named on the command line opens once the program has started.
#include "shell/qorn_app.h"

int main(int argc, char** argv) { return qorn::RunQornProgram(argc, argv); }
