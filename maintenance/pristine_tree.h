// The pristine tree is laid out by the sample-books library (samplebooks/);
// this name is kept for the callers that still include it here.
#pragma once

#include "samplebooks/pristine_tree.h"
