// The local services' records (services/*.jsonl in the data folder) kept short in the
// browser's storage, where every byte is written again to IndexedDB and nobody reads them
// off the device: a record file that grows past a limit is cut to its newest whole lines.
#pragma once

#include <cstddef>
#include <string>

namespace app::web {

// A record file may grow to 16 KiB; it is then cut to its newest 8 KiB of lines, so a cut
// happens once in a long while, not at every line.
inline constexpr std::size_t kServiceRecordLimitBytes = 16 * 1024;
inline constexpr std::size_t kServiceRecordKeepBytes = 8 * 1024;

// True for a services' record file (<dataDir>/services/NAME.jsonl).
bool isServiceRecord(const std::string& path, const std::string& dataDir);

// When the file at `path` is larger than `limitBytes`, rewrites it (through a temporary file
// beside it, renamed over it) with its newest whole lines that fit in `keepBytes`. Returns
// true when the file is within the limit afterwards, untouched or cut; false with a message
// naming the file when it could not be read or written (the file is then left as it was).
bool trimRecordFile(const std::string& path, std::size_t limitBytes, std::size_t keepBytes, std::string* error);

}  // namespace app::web
