// Moved to helpers/numeric.h; kept until every branch includes the new path.
#pragma once

#include "helpers/numeric.h"
