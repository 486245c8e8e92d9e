// Moved to parallel/worker_pool.h; kept until every branch includes the new path.
#pragma once

#include "parallel/worker_pool.h"
