/*
 * Hands the command line to start_program and exits with its result.
 */
#include "app/start_up.h"

int main(int argc, char** argv) { return brevano::start_program(argc, argv); }
