// Test seams for the text files: make one step of the next write, or the next read, fail with
// a chosen errno, as a full disk or a failing device would. Production code never sets them.
#pragma once

namespace engine::detail {

enum class WriteStep { CreateTemporary, Write, Flush, Close, Rename };

// The next write fails at `step` with `errnoValue`; cleared once it has fired.
void failNextWriteAt(WriteStep step, int errnoValue);
void clearWriteFault();

// The next readTextFileExactPath of an existing file fails as if the system refused it with
// `errnoValue` (EACCES, EIO): how a test meets a file it may not read while running as root.
// Cleared once it has fired, or by clearWriteFault().
void failNextReadWith(int errnoValue);

}  // namespace engine::detail
