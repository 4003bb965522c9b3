// The choosers' filter patterns and typed paths: which names a filter shows
// (whatever the case of the letters) and what path a typed name stands for.
#include <gtest/gtest.h>

#include <string>

#include "file_choosers.h"

namespace {

struct Match {
  const char* name;
  const char* patterns;
  bool shown;
};

TEST(FilePatterns, AFilterShowsItsNamesWhateverTheCase) {
  const Match cases[] = {
      {"a.txt", "*.txt", true},
      {"A.TXT", "*.txt", true},
      {"notes.TxT", "*.txt", true},
      {"a.txt.bak", "*.txt", false},
      {"txt", "*.txt", false},
      {".txt", "*.txt", true},
      {"a.md", "*.txt", false},
      {"a.md", "*.txt;*.MD", true},
      {"a.md", "*.txt; *.md ", true},
      {"Makefile", "*.*", true},  // every name, with or without a dot
      {"a.b.c", "*.*", true},
      {"a1.txt", "a?.txt", true},
      {"a12.txt", "a?.txt", false},
      {"abcabd", "*abd", true},  // a star that must give back characters
      {"caf\xc3\xa9.txt", "*.TXT", true},
      {"a.txt", "", false},
  };
  for (const Match& c : cases)
    EXPECT_EQ(MatchesFilter(c.name, c.patterns), c.shown)
        << c.name << " under " << c.patterns;
}

struct Typed {
  const char* folder;
  const char* typed;
  const char* path;
};

TEST(FilePatterns, ATypedNameIsAPathFromTheFolderShown) {
  const Typed cases[] = {
      {"/home/u/t", "quux.txt", "/home/u/t/quux.txt"},
      {"/home/u/t", "/tmp/x/y.txt", "/tmp/x/y.txt"},  // absolute as typed
      {"/home/u/t", "sub/a.txt", "/home/u/t/sub/a.txt"},
      {"/home/u/t", "../a.txt", "/home/u/a.txt"},
      {"/home/u/t", "./a.txt", "/home/u/t/a.txt"},
      {"/home/u/t", "//tmp///a.txt", "/tmp/a.txt"},
      {"/", "a.txt", "/a.txt"},
      {"/", "../..", "/"},
      {"/home/u/t", "sub/", "/home/u/t/sub"},
  };
  for (const Typed& c : cases)
    EXPECT_EQ(ResolveTypedPath(c.folder, c.typed), c.path)
        << c.typed << " in " << c.folder;
}

}  // namespace
