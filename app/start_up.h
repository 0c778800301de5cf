#pragma once

namespace brevano {

// The program's entry: checks its own file name, binds the libraries and
// runs the command-line build with the first word after the program name as
// the settings file. Answers the process's exit status.
int start_program(int argc, char** argv);

}  // namespace brevano
