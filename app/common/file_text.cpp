/*
 * Passes the path on unchanged, with the content files' size cap as the limit.
 */
#include "app/common/file_text.h"

#include "platform/content/content_files.h"
#include "platform/storage/text_file.h"

namespace app {

bool readFileAsGiven(const std::string& path, std::string* out, std::string* error) {
  return engine::readTextFileExactPath(path, out, error, engine::content::kMaxTextFileBytes);
}

}  // namespace app
