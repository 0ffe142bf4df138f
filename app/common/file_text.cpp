#include "app/common/file_text.h"

#include <fstream>
#include <sstream>

namespace app {

bool readFileAsGiven(const std::string& path, std::string* out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  *out = ss.str();
  return true;
}

}  // namespace app
