// Moved to helpers/internal_error.h; kept until every branch includes the new path.
#pragma once

#include "helpers/internal_error.h"
