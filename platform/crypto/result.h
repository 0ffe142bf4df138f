// Outcome of a crypto operation on outside input (a decoder, a decipherment, the OS's
// random source): either a value or a message naming what was wrong with the input.
// Callers must look at it; the framework turns a failure into its own error kind.
#pragma once

#include <string>
#include <utility>

namespace engine::crypto {

template <class T>
struct [[nodiscard]] Result {
  T value{};
  std::string error;  // empty on success

  static Result success(T v) { return Result{std::move(v), {}}; }
  static Result failure(std::string message) { return Result{T{}, std::move(message)}; }
  bool ok() const { return error.empty(); }
};

struct [[nodiscard]] Status {
  std::string error;  // empty on success

  static Status success() { return Status{}; }
  static Status failure(std::string message) { return Status{std::move(message)}; }
  bool ok() const { return error.empty(); }
};

}  // namespace engine::crypto
