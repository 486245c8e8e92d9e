// Moved to helpers/coarse_grain.h; kept until every branch includes the new path.
#pragma once

#include "helpers/coarse_grain.h"
