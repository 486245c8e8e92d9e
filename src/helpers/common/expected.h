// Moved to helpers/expected.h; kept until every branch includes the new path.
#pragma once

#include "helpers/expected.h"
