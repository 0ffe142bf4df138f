/*
 * Recognises service record files and cuts oversized ones. isServiceRecord() judges the path's
 * text alone, without touching the disk, and trimRecordFile() does not repeat that check. The
 * shortened text goes to a temporary file first, so the old record stays in place until the
 * rename.
 */
#include "app/web/service_records.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>
#include <sys/stat.h>

namespace app::web {

bool isServiceRecord(const std::string& path, const std::string& dataDir) {
  const std::string folder = dataDir + "/services/";
  constexpr std::string_view kExtension = ".jsonl";
  // The size test demands at least one character of name, and keeps the subtraction below from
  // wrapping.
  if (path.size() <= folder.size() + kExtension.size() || path.compare(0, folder.size(), folder) != 0) return false;
  if (path.find('/', folder.size()) != std::string::npos) return false;
  return path.compare(path.size() - kExtension.size(), kExtension.size(), kExtension) == 0;
}

bool trimRecordFile(const std::string& path, std::size_t limitBytes, std::size_t keepBytes, std::string* error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // A record not yet created is within the limit.
    if (errno == ENOENT) return true;
    if (error) *error = "cannot look at the service record '" + path + "': " + std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    if (error) *error = "the service record '" + path + "' is not a file";
    return false;
  }
  if (static_cast<std::size_t>(st.st_size) <= limitBytes) return true;

  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A length other than the one stat() gave means a partial read or a changed file; cutting from
  // it could lose records.
  if (!in.is_open() || in.bad() || text.size() != static_cast<std::size_t>(st.st_size)) {
    if (error) *error = "cannot read the service record '" + path + "'";
    return false;
  }
  // The newest lines that fit: from the first line start at or after size - keepBytes. A line
  // still being written (no newline yet) is not a record and is dropped with the cut.
  std::size_t end = text.rfind('\n');
  end = end == std::string::npos ? 0 : end + 1;
  std::size_t from = end > keepBytes ? end - keepBytes : 0;
  // A cut inside a line moves on to the next one. For "aa\nbbb\ncc\n" (10 bytes), keeping 5 starts
  // at 5, inside "bbb", and moves to 7; keeping 7 starts at 3, already a line start. A last line
  // longer than keepBytes leaves an empty file.
  if (from > 0 && text[from - 1] != '\n') {
    std::size_t next = text.find('\n', from);
    from = next == std::string::npos || next + 1 > end ? end : next + 1;
  }

  const std::string temporary = path + ".trim";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(text.data() + from, static_cast<std::streamsize>(end - from));
    out.close();
    // Tested after the close, since buffered bytes may fail only when flushed.
    if (!out) {
      std::remove(temporary.c_str());
      if (error) *error = "cannot write the shortened service record '" + temporary + "'";
      return false;
    }
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    // Saved first, because remove() may overwrite errno.
    const int why = errno;
    std::remove(temporary.c_str());
    if (error) *error = "cannot replace the service record '" + path + "': " + std::strerror(why);
    return false;
  }
  return true;
}

}  // namespace app::web
