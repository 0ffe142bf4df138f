// Runs a shell command line (the real program) and collects what it writes to stdout, for the
// tests that check the program from the outside.
#pragma once

#include <cstdio>
#include <string>

namespace e2e {

struct ProgramOutput {
  int status = -1;  // as pclose gives it; -1 when the command could not start
  std::string out;
};

inline ProgramOutput runCommand(const std::string& command) {
  ProgramOutput o;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return o;
  char buffer[65536];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) o.out.append(buffer, n);
  o.status = pclose(pipe);
  return o;
}

}  // namespace e2e
