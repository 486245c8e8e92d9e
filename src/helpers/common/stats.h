// Moved to helpers/stats.h; kept until every branch includes the new path.
#pragma once

#include "helpers/stats.h"
