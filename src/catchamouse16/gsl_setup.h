// Moved: GSL set-up lives in helpers/gsl.h.
#pragma once

#include "helpers/gsl.h"
