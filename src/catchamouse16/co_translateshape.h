// Circle-translation shape counts: for every 7-point window, how many points lie
// within radius 3.5 of the centre point in the (position, value) plane.
#pragma once

#include <span>

#include "helpers/series.h"

namespace tessaly {

// Two summaries of the counts: out[0] "statav4_m" (sliding-window mean/std over 4
// segments of the counts), out[1] "std" (their sample standard deviation). NaN for a
// series holding a NaN or of at most 6 values.
void co_translateshape_circle_35_pts(const Series& y, std::span<double> out);

}  // namespace tessaly
