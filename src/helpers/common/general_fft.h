// Moved to helpers/general_fft.h; kept until every branch includes the new path.
#pragma once

#include "helpers/general_fft.h"
