/*
 * Hands the arguments and standard streams to RunCommandLine and returns its result.
 */
#include <iostream>

#include "tools/host/CommandLine.h"

int main(int argc, char** argv) { return lotus::host::RunCommandLine(argc, argv, std::cout, std::cerr); }
