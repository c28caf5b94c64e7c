// The sample books are a library of their own (samplebooks/); this name is
// kept for the callers that still include it here.
#pragma once

#include "samplebooks/sample_books.h"
