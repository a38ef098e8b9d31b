/*
 * Hands the command line to UpdaterMain and returns its exit code.
 */
#include "updater/updater.h"

int main(int argc, char** argv) { return qorn::UpdaterMain(argc, argv); }
