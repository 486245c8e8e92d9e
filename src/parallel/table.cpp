#include "parallel/table.h"

namespace tessaly {

void Table::append(const Table& other) {
  const auto offset = static_cast<std::uint32_t>(calls.size());
  calls.insert(calls.end(), other.calls.begin(), other.calls.end());
  for (const Output& o : other.outputs) outputs.push_back({o.name, o.call + offset, o.slot});
}

}  // namespace tessaly
