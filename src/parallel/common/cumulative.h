// Moved to parallel/cumulative.h; kept until every branch includes the new path.
#pragma once

#include "parallel/cumulative.h"
