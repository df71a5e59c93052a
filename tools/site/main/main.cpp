/*
 * Hands the arguments and standard streams to RunSiteCommandLine, returning its result.
 */
#include <iostream>

#include "tools/site/CommandLine.h"

int main(int argc, char** argv) { return lotus::site::RunSiteCommandLine(argc, argv, std::cout, std::cerr); }
