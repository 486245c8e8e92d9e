// Moved to helpers/gsl.h; kept until every branch includes the new path.
#pragma once

#include "helpers/gsl.h"
