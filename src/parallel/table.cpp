/*
 * Merges tables and looks up outputs by name.
 */
#include "parallel/table.h"

#include "helpers/internal_error.h"

namespace tessaly {

void Table::append(const Table& other) {
  const auto offset = static_cast<std::uint32_t>(calls.size());
  calls.insert(calls.end(), other.calls.begin(), other.calls.end());
  // Calls are appended after the existing ones, so each output's call index shifts by their count:
  // with 3 calls already held, an output of call 1 becomes call 4.
  for (const Output& o : other.outputs) outputs.push_back({o.name, o.call + offset, o.slot});
}

std::uint32_t Table::index_of(std::string_view name) const {
  for (std::size_t i = 0; i < outputs.size(); ++i)
    if (outputs[i].name == name) return static_cast<std::uint32_t>(i);
  throw InternalError("no table output named " + std::string(name));
}

}  // namespace tessaly
