// The process's resident memory, as the kernel counts it: for the soak run's
// growth check and the window bench's memory figures.
#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// VmRSS of this process in KiB, or -1 when it cannot be read.
inline long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}
