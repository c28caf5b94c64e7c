// The seeded program folder of the tests belongs to the sample-books library
// (samplebooks/tests/); this name is kept for the tests that still include
// it here.
#pragma once

#include "samplebooks/tests/seeded_folder.h"
