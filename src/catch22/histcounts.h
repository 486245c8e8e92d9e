// Moved to helpers/histcounts.h; kept until every branch includes the new path.
#pragma once

#include "helpers/histcounts.h"
