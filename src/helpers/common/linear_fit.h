// Moved to helpers/linear_fit.h; kept until every branch includes the new path.
#pragma once

#include "helpers/linear_fit.h"
