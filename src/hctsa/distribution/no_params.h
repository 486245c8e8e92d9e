// The parameter struct of operations that take none.
#pragma once

namespace tessaly {

struct NoParams {};

}  // namespace tessaly
