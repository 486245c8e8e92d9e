// Moved to helpers/autocorrelation.h; kept until every branch includes the new path.
#pragma once

#include "helpers/autocorrelation.h"
