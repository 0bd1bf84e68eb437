#pragma once

#include <cstdio>
#include <cstdlib>

namespace mnemora::fuzz {

// A property that does not hold is a finding like a crash: libFuzzer keeps the
// input that broke it.
inline void Check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property does not hold: %s\n", property);
  std::abort();
}

}  // namespace mnemora::fuzz
