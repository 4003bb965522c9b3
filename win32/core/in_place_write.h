// Writing new bytes into an existing file in place without ever losing its
// old bytes, for ReplaceFileA when renaming over the file would change what
// it is (another hard link, a bind mount, an owner the caller may not give).
// Internal.
//
// The old bytes are first copied whole into a hidden file beside the target
// (".NAME~", flushed, given its name only once whole); room for the new
// bytes is reserved before any old byte changes, where the file system
// offers that; then the new bytes are written and flushed. If that fails,
// the old bytes are put back from the copy. The copy is removed, unless
// putting back failed too: then it is all that holds the old bytes.
#pragma once

#include <string>
#include <vector>

struct InPlaceOutcome {
  int error = 0;        // errno of the first failure; 0: written
  bool asItWas = true;  // on failure: the target holds its old bytes
};

// Writes the bytes of `source` (from its start to its end) into the regular
// file open for writing as `target`, named `targetPath`. The copy goes into
// the first of `copyFolders` that takes a new file.
InPlaceOutcome WriteInPlace(int target, const std::string& targetPath,
                            int source,
                            const std::vector<std::string>& copyFolders);
