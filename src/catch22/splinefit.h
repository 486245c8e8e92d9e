// Moved to helpers/splinefit.h; kept until every branch includes the new path.
#pragma once

#include "helpers/splinefit.h"
