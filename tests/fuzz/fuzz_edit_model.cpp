// The edit control's model under random edit sequences: every input is a
// sequence of edits (set the text, select, move, type, Backspace, Delete,
// replace, undo, ...) applied to the chunked model and to a plain
// byte-string model, which must agree after each one (tests/support/
// edit_sequence.h reads the bytes). Any difference aborts with where.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/edit_sequence.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string difference = RunEditSequence(data, size);
  if (!difference.empty()) {
    std::fprintf(stderr, "fuzz_edit_model: the models differ %s\n",
                 difference.c_str());
    std::abort();
  }
  return 0;
}
