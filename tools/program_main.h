#pragma once

// The entry of a command-line program, defined by the program. The platform's own entry point
// calls it with the arguments as UTF-8 on every system (Windows hands them over as UTF-16) and
// with standard output and error passing bytes unchanged.
int ProgramMain(int argc, char** argv);
