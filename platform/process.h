// Starting programs with an argument vector (never through a shell) and opening files or
// addresses with their default application.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace qorn {

// Starts argv[0] (searched in PATH when it holds no "/") with argv as its arguments and this
// process's environment. Returns the process id, or -1 with *error set (also when the program
// cannot be found or run).
pid_t StartProgram(const std::vector<std::string>& argv, std::string* error = nullptr);

// Waits for a process started by StartProgram. True with *exitCode when it exited; false with
// *error set when it was ended by a signal or cannot be waited for.
bool WaitForProgram(pid_t pid, int* exitCode, std::string* error = nullptr);

// Starts and waits.
bool RunProgram(const std::vector<std::string>& argv, int* exitCode, std::string* error = nullptr);

// Starts without waiting; the process is reaped in the background when it ends.
bool StartDetachedProgram(const std::vector<std::string>& argv, std::string* error = nullptr);

// Starts, without waiting, the program of the file open as fd (read-only) with argv as its
// arguments: the file itself, never a name looked up again, so that what was checked through
// fd is what runs (a script too: its interpreter reads it through the descriptor, which the
// program keeps). False with *error set ("<argv[0]>: <reason>") and errno the system's error
// number when it cannot be started.
bool StartDetachedProgramFromFile(int fd, const std::vector<std::string>& argv,
                                  std::string* error = nullptr);

// Opens a file or an address ("scheme:...") with its default application: runs the opener
// (xdg-open) with it as one argument. A local file that does not exist fails at once with *error
// set; so does an opener that ends with a failure code within a few seconds (no application for
// the file). An opener still running by then counts as done and is reaped in the background.
bool OpenWithDefaultApplication(const std::string& pathOrUrl, std::string* error = nullptr);

// Replaces the opener (program and leading arguments; the path is added last). Empty restores
// xdg-open; ResetPlatformGlobals() restores it too.
void SetDefaultApplicationOpener(std::vector<std::string> programAndArguments);

}  // namespace qorn
