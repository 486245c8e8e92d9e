// Moved to helpers/fft.h; kept until every branch includes the new path.
#pragma once

#include "helpers/fft.h"
