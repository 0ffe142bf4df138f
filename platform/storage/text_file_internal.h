// Test seam for the atomic write: makes one step of the next write fail with a chosen errno,
// as a full disk or a failing device would. Production code never sets it.
#pragma once

namespace engine::detail {

enum class WriteStep { CreateTemporary, Write, Flush, Close, Rename };

// The next write fails at `step` with `errnoValue`; cleared once it has fired.
void failNextWriteAt(WriteStep step, int errnoValue);
void clearWriteFault();

}  // namespace engine::detail
