// Holds the test programs' shared precompiled header: built with their flags, never run.
#include <gtest/gtest.h>
