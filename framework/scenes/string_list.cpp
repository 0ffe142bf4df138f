/*
 * Gives bounds-checked access by position and a linear search over the list.
 */
#include "framework/scenes/string_list.h"

#include <algorithm>
#include <stdexcept>

namespace Plumvane {

const std::string& StringList::operator[](int index) const {
  // Negative positions must be refused before the cast below, which would turn -1 into a huge
  // index.
  if (index < 0 || index >= Count())
    throw std::out_of_range("StringList: index " + std::to_string(index) + " is outside the list of " +
                            std::to_string(Count()) + " texts");
  return strings[static_cast<std::size_t>(index)];
}

bool StringList::Contains(const std::string& text) const {
  return std::find(strings.begin(), strings.end(), text) != strings.end();
}

}  // namespace Plumvane
