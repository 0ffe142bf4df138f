// StringList: an authored list of texts, with exact (case-sensitive) membership.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace Plumvane {

class StringList : public engine::Component {
  ENGINE_COMPONENT(StringList)

 public:
  std::vector<std::string> strings;

  static void declareFields(engine::FieldList<StringList>& f) { f.add("strings", &StringList::strings); }

  int Count() const { return static_cast<int>(strings.size()); }
  // The text at `index`; a position outside the list raises std::out_of_range.
  const std::string& operator[](int index) const;
  bool Contains(const std::string& text) const;
};

}  // namespace Plumvane
