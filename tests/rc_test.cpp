// The resource compiler. Fixture scripts (tests/rc/) and the program's own
// scripts are compiled into this binary by zorkel_add_resources() and
// checked through the Win32Module they define; faulty scripts are given to
// zorkel-rc as a process, for its exact "file:line: message", its exit
// status and the absence of any output file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <windows.h>
#include <win32_module.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "resource.h"

extern const Win32Module kRcControls;
extern const Win32Module kRcExpressions;
extern const Win32Module kRcPreprocess;
extern const Win32Module kRcAbout;
extern const Win32Module Win32ProgramModule;

namespace {

namespace fs = std::filesystem;

constexpr unsigned long kChild = WS_CHILD | WS_VISIBLE;

// Reads the whole file in binary mode, so icon bytes and generated source compare byte for byte. A
// file that cannot be opened yields an empty string, because the iterator range over a failed
// stream is empty.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)),
                     std::istreambuf_iterator<char>());
}

// Creates the parent folders first, so a case can name a nested file such as "res/bad.ico" or
// "scripts/sub/near.ico" without setting up its folder.
void WriteFile(const std::string& path, const std::string& content) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// Searches the module's dialogs one by one by id. On a miss it records a nonfatal failure and
// returns a static empty template whose itemCount is zero, so the caller keeps running and
// ExpectItems fails on the count instead of indexing missing items.
const Win32DialogTemplate& Dialog(const Win32Module& module, int id) {
  for (int i = 0; i < module.dialogCount; ++i) {
    if (module.dialogs[i].id == id) return module.dialogs[i];
  }
  ADD_FAILURE() << "no dialog " << id << " in " << module.name;
  static const Win32DialogTemplate none{};
  return none;
}

// Copies `size` bytes of the icon's data into a string, so it can be compared with a file read by
// ReadFile. An unknown id records a failure and gives an empty string.
std::string IconBytes(const Win32Module& module, int id) {
  for (int i = 0; i < module.iconCount; ++i) {
    if (module.icons[i].id == id) {
      return std::string(reinterpret_cast<const char*>(module.icons[i].data),
                         module.icons[i].size);
    }
  }
  ADD_FAILURE() << "no icon " << id << " in " << module.name;
  return "";
}

// One expected control of a dialog, with fields in the order ExpectItems compares them. In these
// tests iconId is nonzero only for SS_ICON statics, whose text is then empty.
struct Item {
  const char* className;
  const char* text;
  int iconId;
  int id;
  unsigned long style;
  unsigned long exStyle;
  short x, y, cx, cy;
};

// Compares the items in order, so the order of the script's statements is part of what is checked.
// The ASSERT on the count returns from this helper alone when it fails, so no item past the end of
// the array is read.
void ExpectItems(const Win32DialogTemplate& dialog,
                 const std::vector<Item>& expected) {
  ASSERT_EQ(dialog.itemCount, static_cast<int>(expected.size()));
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Win32DialogItem& got = dialog.items[i];
    const Item& want = expected[i];
    // Names the index and the expected text, so a failure shows which control differs.
    SCOPED_TRACE("item " + std::to_string(i) + " \"" + want.text + "\"");
    EXPECT_STREQ(got.className, want.className);
    EXPECT_STREQ(got.text, want.text);
    EXPECT_EQ(got.iconId, want.iconId);
    EXPECT_EQ(got.id, want.id);
    // On failure the style is printed in hex, because style values are sums of flag bits.
    EXPECT_EQ(got.style, want.style) << std::hex << got.style;
    EXPECT_EQ(got.exStyle, want.exStyle) << std::hex << got.exStyle;
    EXPECT_EQ(got.x, want.x);
    EXPECT_EQ(got.y, want.y);
    EXPECT_EQ(got.cx, want.cx);
    EXPECT_EQ(got.cy, want.cy);
  }
}

// The expected items follow dialog 200 statement by statement. Each style is the statement's
// default bits ORed with what the script adds or removes, so an item lacking a bit of kChild, such
// as WS_VISIBLE on the centred button or the custom class, shows a default that was taken away.
TEST(RcControls, EachStatementHasItsDefaultsPlusTheScriptsStyle) {
  // Every LTEXT/CTEXT/RTEXT-style static here expects WS_GROUP on top of kChild, so that
  // combination is folded once into `text`.
  const unsigned long text = kChild | WS_GROUP;
  ExpectItems(
      Dialog(kRcControls, 200),
      {
          {"EDIT", "", 0, 10, kChild | WS_TABSTOP | WS_BORDER | ES_LEFT, 0, 1,
           2, 3, 4},
          {"EDIT", "", 0, 11, kChild | WS_BORDER | ES_MULTILINE, 0x200, 1, 2, 3,
           4},
          {"BUTTON", "Push", 0, 12, kChild | WS_TABSTOP | BS_PUSHBUTTON, 0, -5,
           -6, 50, 14},
          {"BUTTON", "Push &centred", 0, 13, WS_CHILD | WS_TABSTOP | BS_CENTER,
           0x4, 0, 0, 1, 1},
          {"BUTTON", "Default", 0, IDOK, kChild | WS_TABSTOP | BS_DEFPUSHBUTTON,
           0, 0, 0, 1, 1},
          {"STATIC", "Left", 0, -1, text | SS_LEFT, 0, 0, 0, 1, 1},
          {"STATIC", "Centre", 0, -1, text | SS_CENTER | SS_NOPREFIX, 0, 0, 0,
           1, 1},
          {"STATIC", "From a macro", 0, 0xFFFF, text | SS_RIGHT, 0, 0, 0, 1, 1},
          {"BUTTON", "Check", 0, 20, kChild | WS_TABSTOP | BS_CHECKBOX, 0, 0, 0,
           1, 1},
          {"BUTTON", "Auto", 0, 21, kChild | WS_GROUP | BS_AUTOCHECKBOX, 0, 0,
           0, 1, 1},
          {"BUTTON", "Group", 0, 22, kChild | BS_GROUPBOX, 0, 0, 0, 1, 1},
          {"STATIC", "", 300, 23, kChild | SS_ICON, 0, 7, 8, 0, 0},
          {"STATIC", "", 300, 24, kChild | SS_ICON, 0, 7, 8, 21, 20},
          {"BUTTON", "Generic", 0, 25, kChild | BS_AUTOCHECKBOX | WS_TABSTOP, 0,
           1, 2, 3, 4},
          {"EDIT", "", 0, 26, kChild | ES_LEFT, 0x200, 1, 2, 3, 4},
          {"MSCTLS_CUSTOM", "Hidden", 0, 27, WS_CHILD, 0, 1, 2, 3, 4},
          // Set then cleared, cleared then set: the order counts.
          {"EDIT", "", 0, 28, kChild | WS_TABSTOP | WS_BORDER, 0, 1, 2, 3, 4},
      });
}

// Dialog 200 gives every dialog statement explicitly, while dialog 201 gives none. DS_SETFONT
// appears only in the dialog that names a font.
TEST(RcControls, DialogStatementsAndDefaults) {
  const Win32DialogTemplate& full = Dialog(kRcControls, 200);
  EXPECT_EQ(full.style, DS_MODALFRAME | WS_POPUP | WS_CAPTION | DS_SETFONT);
  EXPECT_EQ(full.exStyle, 0x8ul);
  EXPECT_EQ(full.x, 1);
  EXPECT_EQ(full.y, 2);
  EXPECT_EQ(full.cx, 300);
  EXPECT_EQ(full.cy, 200);
  // "" is a quote, the C escapes are decoded, and bytes above 127 (here
  // e-acute and the euro sign of Windows-1252) pass through unchanged.
  EXPECT_EQ(std::string(full.caption),
            "Caf\xe9 \"quoted\" \\ \t?? RAW:\xe9\x80");
  EXPECT_STREQ(full.fontFace, "Tahoma");
  EXPECT_EQ(full.fontPointSize, 9);

  // With no STYLE, CAPTION or FONT, the expectations are the default style WS_POPUP | WS_BORDER |
  // WS_SYSMENU, an empty caption and face, and a point size of zero.
  const Win32DialogTemplate& bare = Dialog(kRcControls, 201);
  EXPECT_EQ(bare.style, WS_POPUP | WS_BORDER | WS_SYSMENU);
  EXPECT_EQ(bare.exStyle, 0ul);
  EXPECT_EQ(bare.x, 10);
  EXPECT_EQ(bare.cy, 40);
  EXPECT_STREQ(bare.caption, "");
  EXPECT_STREQ(bare.fontFace, "");
  EXPECT_EQ(bare.fontPointSize, 0);
  EXPECT_EQ(bare.itemCount, 0);
}

// The module must hold exactly one icon, and its bytes must be the fixture file unchanged.
TEST(RcControls, IconIsTheFileItNames) {
  ASSERT_EQ(kRcControls.iconCount, 1);
  EXPECT_EQ(IconBytes(kRcControls, 300), ReadFile(RC_FIXTURE_ICON));
  EXPECT_STREQ(kRcControls.name, "controls");
}

// The i-th case is the id of the i-th item of dialog 1. The values check precedence. In "4 | 2 &
// 1", & binds first: 2&1 is 0, and 4|0 is 4. In "6 & 3 + 1", + binds first: 3+1 is 4, and 6&4 is
// 4. "-7 / 2" truncates toward zero to give -3. A macro is substituted as text: with SUM defined
// as 2 + 1, "SUM * 2" becomes 2 + 1*2, which is 4, while PAREN's own parentheses give 9*... no, (2
// + 1)*2, which is 6.
TEST(RcExpressions, ValuesFollowCPrecedenceAndMacroSubstitution) {
  // In the order of tests/rc/expressions.rc.
  const struct {
    const char* expression;
    int value;
  } cases[] = {
      {"0x10 | 0x01", 17},
      {"6 & 3", 2},
      {"1 + 2 * 3", 7},
      {"(1 + 2) * 3", 9},
      {"10 - 2 - 3", 5},
      {"4 | 2 & 1", 4},
      {"6 & 3 + 1", 4},
      {"-(5)", -5},
      {"~0", -1},
      {"~0xFFFFFFF0", 15},
      {"100 / 7", 14},
      {"-7 / 2", -3},
      {"0xFFFFFFFFUL", -1},
      {"10L + 5U + 1ul + 0x2Lu", 18},
      {"BASE + 1 (BASE 0x10)", 17},
      {"SUM * 2 (SUM 2 + 1)", 4},
      {"PAREN * 2 (PAREN (2 + 1))", 6},
      {"CHAIN * 2 (CHAIN SUM)", 4},
      {"NEGATIVE ((-1))", -1},
      {"007 (decimal)", 7},
  };
  // Checking the count first keeps the loop from indexing past the items.
  const Win32DialogTemplate& dialog = Dialog(kRcExpressions, 1);
  ASSERT_EQ(dialog.itemCount, static_cast<int>(std::size(cases)));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(dialog.items[i].id, cases[i].value) << cases[i].expression;
  }
}

// Each id marks a preprocessor branch that must have been taken; an id missing or in the wrong
// place shows a branch evaluated wrongly or an include not read.
TEST(RcPreprocessor, BranchesIncludesAndHeaders) {
  // The ids the taken branches define; see tests/rc/preprocess.rc.
  const int expected[] = {1, 4, 5, 6, 7, 8, 42, WM_USER + 4};
  const Win32DialogTemplate& dialog = Dialog(kRcPreprocess, 250);
  ASSERT_EQ(dialog.itemCount, static_cast<int>(std::size(expected)));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(dialog.items[i].id, expected[i]) << "item " << i;
  }
  // The statement spanning a comment and a continued line.
  EXPECT_EQ(dialog.cx, 10);
  EXPECT_EQ(dialog.cy, 20);
}

// The main window's script is checked through the program's own module, with the same resource ids
// the program uses.
TEST(RcProgramScripts, MainWindow) {
  const Win32DialogTemplate& main = Dialog(Win32ProgramModule, IDD_MAIN);
  EXPECT_EQ(main.style, DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION |
                            WS_SYSMENU | WS_MINIMIZEBOX);
  EXPECT_EQ(main.cx, 304);
  EXPECT_EQ(main.cy, 172);
  EXPECT_STREQ(main.caption, "Zorkel DeziVere0d v1.0 by Murkwin / Tolvag");
  EXPECT_STREQ(main.fontFace, "MS Sans Serif");
  EXPECT_EQ(main.fontPointSize, 8);
  // These are the two styles shared by several buttons. The order of the OR in `check` differs
  // from the others but gives the same bits.
  const unsigned long push = kChild | WS_TABSTOP | BS_PUSHBUTTON;
  const unsigned long check = kChild | BS_AUTOCHECKBOX | WS_TABSTOP;
  ExpectItems(
      main,
      {
          {"EDIT", "", 0, IDC_TEXT,
           kChild | WS_TABSTOP | WS_BORDER | ES_MULTILINE | WS_VSCROLL |
               WS_HSCROLL,
           0, 6, 7, 230, 152},
          {"BUTTON", "Rand mode", 0, IDC_RAND_MODE, check, 0, 245, 7, 49, 10},
          {"BUTTON", "Hard mode", 0, IDC_HARD_MODE, check, 0, 245, 22, 49, 10},
          {"BUTTON", "Load file...", 0, IDC_LOAD, push, 0, 247, 36, 50, 14},
          {"BUTTON", "Translate !", 0, IDC_TRANSLATE,
           kChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 247, 56, 50, 14},
          {"BUTTON", "Save file...", 0, IDC_SAVE, push, 0, 247, 77, 50, 14},
          {"BUTTON", "Quit", 0, IDC_QUIT, push, 0, 247, 96, 50, 14},
          {"BUTTON", "About...", 0, IDC_ABOUT, push, 0, 247, 117, 50, 14},
          {"BUTTON", "Clear", 0, IDC_CLEAR, push, 0, 6, 159, 230, 8},
          {"STATIC", "", IDI_MAIN, IDC_STATIC, kChild | SS_ICON, 0, 259, 139,
           21, 20},
      });
  // The icon compiled in must equal the icon file byte for byte.
  EXPECT_EQ(IconBytes(Win32ProgramModule, IDI_MAIN), ReadFile(ZORKEL_ICON_FILE));
}

// The about box comes from its own module, kRcAbout, not from Win32ProgramModule.
TEST(RcProgramScripts, AboutBox) {
  const Win32DialogTemplate& about = Dialog(kRcAbout, IDD_ABOUT);
  EXPECT_EQ(about.style,
            DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU);
  EXPECT_STREQ(about.caption, "About...");
  EXPECT_STREQ(about.fontFace, "MS Sans Serif");
  EXPECT_EQ(about.fontPointSize, 8);
  const unsigned long text = kChild | WS_GROUP | SS_LEFT;
  ExpectItems(
      about,
      {
          {"BUTTON", "OK", 0, IDOK,
           kChild | WS_TABSTOP | BS_DEFPUSHBUTTON | BS_CENTER, 0, 63, 98, 50,
           14},
          {"EDIT", "", 0, IDC_CREDITS,
           kChild | WS_TABSTOP | WS_BORDER | ES_MULTILINE | ES_AUTOHSCROLL |
               ES_READONLY,
           0, 7, 34, 165, 56},
          {"STATIC", "", IDI_MAIN, IDC_STATIC, kChild | SS_ICON, 0, 7, 7, 21,
           20},
          {"STATIC", "Zorkel DuvaDazodo v1.0 by Murkwin / Tolvag", 0,
           IDC_STATIC, text, 0, 33, 10, 135, 8},
          {"STATIC", "some text", 0, IDC_STATIC, text, 0, 29, 19, 143, 8},
      });
}

// zorkel-rc as a process.

struct RcRun {
  // Stays -1 when the process cannot be started or ends by a signal.
  int status = -1;  // exit status, or -1 if it did not exit normally
  std::string err;
};

// `all` owns the argument strings and argv only points into them, so `all` must outlive the spawn.
// The null pointer ends the list, as posix_spawn requires.
RcRun RunRc(const std::vector<std::string>& args, const std::string& errFile) {
  std::vector<std::string> all = {ZORKEL_RC_PATH};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Descriptor 2 is reopened onto errFile with O_TRUNC, so the file holds only this run's standard
  // error. Standard output is inherited.
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  RcRun run;
  // argv[0] is used as a path, not searched for in PATH. The child gets this process's
  // environment.
  const int spawned =
      posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error number instead of setting errno, which is why strerror takes
  // `spawned`.
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << argv[0] << ": "
                  << std::strerror(spawned);
    return run;
  }
  int status = 0;
  // Blocks until the child ends, so errFile is complete before it is read.
  waitpid(pid, &status, 0);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  run.err = ReadFile(errFile);
  return run;
}

// Gives each test its own temporary folder. The cases write scripts and icons there, and the
// compiler writes under out/. TearDown removes all of it, including after failures.
class RcProcess : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the XXXXXX in place, which is why it is given the string's own buffer.
    std::string pattern = testing::TempDir() + "rc_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // The path is normalised because expected error messages are built from Path(), and they must
    // equal the paths the compiler prints.
    dir_ = fs::path(pattern).lexically_normal().string();
    // out/ exists from the start, so OutputFiles can list it even when nothing was written.
    fs::create_directories(dir_ + "/out");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  // Compiles `script` (a path under the temporary folder) with the usual
  // options; extra options go before the script.
  RcRun Compile(const std::string& script,
                const std::vector<std::string>& extra = {}) {
    // Every compile writes its source to out/out.cpp and its depfile to out/out.d under the symbol
    // kTest, and finds icons in res/ as the search path beyond the script's folder.
    std::vector<std::string> args = {"-I",
                                     ZORKEL_WIN32_INCLUDE_DIR,
                                     "--resource-dir",
                                     Path("res"),
                                     "--depfile",
                                     Path("out/out.d"),
                                     "-o",
                                     Path("out/out.cpp"),
                                     "--symbol",
                                     "kTest"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(Path(script));
    return RunRc(args, Path("stderr.txt"));
  }

  // Both the generated source and the depfile land in out/, so an empty list means neither was
  // written.
  std::vector<std::string> OutputFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_ + "/out")) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  // The normalised path of this test's temporary folder, set in SetUp.
  std::string dir_;
};

// One faulty script and what the compiler must report for it. `files` maps paths relative to the
// temporary folder to their contents. The content "fixture" is replaced by the real fixture icon
// before writing.
struct BadScript {
  const char* name;
  std::map<std::string, std::string> files;  // test.rc is compiled
  const char* errorFile;                     // where the error is reported
  int line;
  const char* message;
};

// Names the case in test names and failure messages.
void PrintTo(const BadScript& bad, std::ostream* os) { *os << bad.name; }

// Dialog boilerplate for the cases about controls.
std::string InDialog(const std::string& body) {
  return "1 DIALOG 0, 0, 10, 10\nBEGIN\n" + body + "\nEND\n";
}

// `count` copies of `text` in a row, for scripts nested far too deep.
std::string Repeated(const std::string& text, std::size_t count) {
  // Nothing is output for a count of zero; the string grows by `text` once per count.
  std::string out;
  for (std::size_t i = 0; i < count; ++i) out += text;
  return out;
}

// Four short definitions: D expands to 64000 nested parentheses.
std::string MacrosNestedTooDeeply() {
  return "#define A ((((((((((((((((((((\n#define B " + Repeated("A ", 20) +
         "\n#define C " + Repeated("B ", 20) + "\n#define D " +
         Repeated("C ", 8) + "\n";
}

// 1 inside `depth` pairs of parentheses.
std::string Parenthesised(std::size_t depth) {
  // For example, Parenthesised(2) is "((1))".
  return std::string(depth, '(') + "1" + std::string(depth, ')');
}

const BadScript kBadScripts[] = {
    {"UnsupportedType",
     {{"test.rc", "1 MENU\nBEGIN\nEND\n"}},
     "test.rc",
     1,
     "unsupported resource type 'MENU'"},
    {"UnknownType",
     {{"test.rc", "\n1 WIDGET \"x\"\n"}},
     "test.rc",
     2,
     "unknown resource type 'WIDGET'"},
    {"UnsupportedStatement",
     {{"test.rc", "LANGUAGE 9, 1\n"}},
     "test.rc",
     1,
     "unsupported statement 'LANGUAGE'"},
    {"StringName",
     {{"test.rc", "\"MAIN\" DIALOG 0, 0, 1, 1\n"}},
     "test.rc",
     1,
     "expected a resource id, found a string"},
    {"IdZero",
     {{"test.rc", "0 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n"}},
     "test.rc",
     1,
     "resource id 0 out of range (1 to 65535)"},
    {"UnsupportedControl",
     {{"test.rc", InDialog("LISTBOX 5, 0, 0, 1, 1")}},
     "test.rc",
     3,
     "unsupported control 'LISTBOX'"},
    {"NotAControl",
     {{"test.rc", InDialog("BUTTON \"a\", 5, 0, 0, 1, 1")}},
     "test.rc",
     3,
     "expected a control or END, found 'BUTTON'"},
    {"UndefinedName",
     {{"test.rc", InDialog("PUSHBUTTON \"a\", IDC_NOPE, 0, 0, 1, 1")}},
     "test.rc",
     3,
     "undefined name 'IDC_NOPE'"},
    {"MissingComma",
     {{"test.rc", InDialog("PUSHBUTTON \"a\" 1, 0, 0, 1, 1")}},
     "test.rc",
     3,
     "expected ',', found '1'"},
    {"MissingBegin",
     {{"test.rc", "1 DIALOG 0, 0, 1, 1\nLTEXT \"\", 1\n"}},
     "test.rc",
     2,
     "expected BEGIN, found 'LTEXT'"},
    {"UnsupportedDialogStatement",
     {{"test.rc", "1 DIALOG 0, 0, 1, 1\nMENU 5\nBEGIN\nEND\n"}},
     "test.rc",
     2,
     "unsupported dialog statement 'MENU'"},
    {"BeginWithoutEnd",
     {{"test.rc", "1 DIALOG 0, 0, 1, 1\nBEGIN\nLTEXT \"\", 1, 0, 0, 1, 1\n"}},
     "test.rc",
     2,
     "BEGIN without END"},
    {"CoordinateOutOfRange",
     {{"test.rc", InDialog("LTEXT \"\", 1, 40000, 0, 1, 1")}},
     "test.rc",
     3,
     "value 40000 out of range (-32768 to 32767)"},
    {"NumberTooLarge",
     {{"test.rc", InDialog("LTEXT \"\", 0x100000000, 0, 0, 1, 1")}},
     "test.rc",
     3,
     "number too large"},
    {"DivisionByZero",
     {{"test.rc", InDialog("LTEXT \"\", 1 / 0, 0, 0, 1, 1")}},
     "test.rc",
     3,
     "division by zero"},
    {"NotOutsideStyle",
     {{"test.rc", InDialog("LTEXT \"\", NOT 1, 0, 0, 1, 1")}},
     "test.rc",
     3,
     "NOT is only allowed in a style"},
    {"NotWithAnd",
     {{"test.rc", InDialog("LTEXT \"\", 1, 0, 0, 1, 1, NOT 1 & 3")}},
     "test.rc",
     3,
     "NOT can only be combined with |"},
    {"UnevaluableDefineUsed",
     {{"test.rc", "#include <windows.h>\n" +
                      InDialog("LTEXT \"\", 1, CW_USEDEFAULT, 0, 1, 1")}},
     "test.rc",
     4,
     "cannot evaluate 'CW_USEDEFAULT': undefined name 'int'"},
    {"FunctionLikeMacroUsed",
     {{"test.rc", "#include <windows.h>\n" +
                      InDialog("LTEXT \"\", LOWORD(5), 0, 0, 1, 1")}},
     "test.rc",
     4,
     "cannot use function-like macro 'LOWORD'"},
    {"SelfReference",
     {{"test.rc",
       "#define LOOP LOOP + 1\n" + InDialog("LTEXT \"\", LOOP, 0, 0, 1, 1")}},
     "test.rc",
     4,
     "cannot evaluate 'LOOP': 'LOOP' refers to itself"},
    {"UnterminatedString",
     {{"test.rc", "1 DIALOG 0, 0, 1, 1\nCAPTION \"abc\nBEGIN\nEND\n"}},
     "test.rc",
     2,
     "unterminated string"},
    {"UnknownEscape",
     {{"test.rc", "1 DIALOG 0, 0, 1, 1\nCAPTION \"a\\qb\"\nBEGIN\nEND\n"}},
     "test.rc",
     2,
     "unknown escape '\\q'"},
    {"ZeroByte",
     {{"test.rc", "1 DIALOG 0, 0, 1, 1\nCAPTION \"a\\x00\"\nBEGIN\nEND\n"}},
     "test.rc",
     2,
     "a string cannot hold a zero byte"},
    {"UnterminatedComment",
     {{"test.rc", "1 DIALOG 0, 0, 1, 1\n/* open\n\n"}},
     "test.rc",
     2,
     "unterminated comment"},
    {"LineAfterCommentAndContinuation",
     {{"test.rc",
       "/* a\nb */ 1 DIALOG 0, 0, \\\n 1, 1\nBEGIN\n"
       "  LTEXT \"\", NOPE, 0, 0, 1, 1\nEND\n"}},
     "test.rc",
     5,
     "undefined name 'NOPE'"},
    {"MissingIconFile",
     {{"test.rc", "1 ICON \"nope.ico\"\n"}},
     "test.rc",
     1,
     "cannot find icon file 'nope.ico'"},
    {"NotAnIcon",
     {{"test.rc", "1 ICON \"bad.ico\"\n"}, {"res/bad.ico", "not an icon"}},
     "test.rc",
     1,
     "'bad.ico' is not an icon file"},
    {"UndefinedIcon",
     {{"test.rc", InDialog("ICON 9, 5, 0, 0")}},
     "test.rc",
     3,
     "undefined icon 9"},
    {"DuplicateDialog",
     {{"test.rc",
       "5 DIALOG 0, 0, 1, 1\nBEGIN\nEND\n"
       "5 DIALOGEX 0, 0, 1, 1\nBEGIN\nEND\n"}},
     "test.rc",
     4,
     "duplicate dialog id 5"},
    {"DuplicateIcon",
     {{"test.rc", "7 ICON \"a.ico\"\n7 ICON \"a.ico\"\n"},
      {"res/a.ico", "fixture"}},
     "test.rc",
     2,
     "duplicate icon id 7"},
    {"MissingQuotedInclude",
     {{"test.rc", "#include \"missing.h\"\n"}},
     "test.rc",
     1,
     "cannot find include file 'missing.h'"},
    {"MissingAngleInclude",
     {{"test.rc", "\n#include <missing.h>\n"}},
     "test.rc",
     2,
     "cannot find include file 'missing.h'"},
    {"EndifWithoutIf",
     {{"test.rc", "#endif\n"}},
     "test.rc",
     1,
     "#endif without #if"},
    {"ElseAfterElse",
     {{"test.rc", "#if 1\n#else\n#else\n#endif\n"}},
     "test.rc",
     3,
     "#else after #else"},
    {"UnterminatedIfInHeader",
     {{"test.rc", "#include \"open.h\"\n"}, {"open.h", "// x\n#ifdef A\n"}},
     "open.h",
     2,
     "unterminated #ifdef"},
    {"ErrorDirective",
     {{"test.rc", "#if 1\n#error stop here\n#endif\n"}},
     "test.rc",
     2,
     "#error stop here"},
    {"UnknownDirective",
     {{"test.rc", "#warning x\n"}},
     "test.rc",
     1,
     "unknown directive '#warning'"},
    // Nesting deep enough to overflow the stack of a recursive evaluator:
    // a clear error instead.
    {"ParenthesesNestedTooDeeply",
     {{"test.rc",
       InDialog("LTEXT \"\", " + Parenthesised(100000) + ", 0, 0, 1, 1")}},
     "test.rc",
     3,
     "expression nested too deeply"},
    {"UnaryMinusNestedTooDeeplyInIf",
     {{"test.rc", "#if " + Repeated("-", 100000) + "1\n#endif\n"}},
     "test.rc",
     1,
     "expression nested too deeply"},
    {"NotNestedTooDeeply",
     {{"test.rc", "1 DIALOG 0, 0, 1, 1\nSTYLE " + Repeated("NOT ", 100000) +
                      "1\nBEGIN\nEND\n"}},
     "test.rc",
     2,
     "expression nested too deeply"},
    {"NestedTooDeeplyThroughMacros",
     {{"test.rc",
       MacrosNestedTooDeeply() + InDialog("LTEXT \"\", D 1, 0, 0, 1, 1")}},
     "test.rc",
     7,
     "cannot evaluate 'D': expression nested too deeply"},
    {"ErrorInIncludedScript",
     {{"test.rc", "#include \"part.rc\"\n"}, {"part.rc", "\n1 WIDGET\n"}},
     "part.rc",
     2,
     "unknown resource type 'WIDGET'"},
};

// Combines the temporary folder of RcProcess with one BadScript per instantiated test.
class RcBadScript : public RcProcess,
                    public testing::WithParamInterface<BadScript> {};

TEST_P(RcBadScript, StopsWithFileLineAndMessageAndWritesNothing) {
  const BadScript& bad = GetParam();
  // Writes every file of the case before compiling, so includes and icons are found relative to
  // test.rc or in res/.
  for (const auto& [name, content] : bad.files) {
    // Any icon the case names is a real one unless it says otherwise.
    WriteFile(Path(name),
              content == "fixture" ? ReadFile(RC_FIXTURE_ICON) : content);
  }
  // test.rc is always the script compiled; any other file is reached only through it.
  const RcRun run = Compile("test.rc");
  EXPECT_EQ(run.status, 1);
  // The whole of standard error must be this single line. The file named is the full temporary
  // path of the file holding the error, so an error inside an included file names that file.
  EXPECT_EQ(run.err, Path(bad.errorFile) + ":" + std::to_string(bad.line) +
                         ": " + bad.message + "\n");
  // A failed compile must leave neither the source nor the depfile behind.
  EXPECT_TRUE(OutputFiles().empty());
}

// Each case's name becomes its test name. The names are distinct and contain only letters, as
// googletest requires for parameter names.
INSTANTIATE_TEST_SUITE_P(Cases, RcBadScript, testing::ValuesIn(kBadScripts),
                         [](const testing::TestParamInfo<BadScript>& info) {
                           return std::string(info.param.name);
                         });

// These runs call RunRc directly, without Compile's options, so each case supplies exactly the
// arguments it tests. Usage errors expect status 2 and problems reading or writing expect 1. Only
// the first line of standard error is compared.
TEST_F(RcProcess, CommandLineProblems) {
  // The file is empty but exists, so the cases that name it reach the check they test instead of a
  // read error.
  WriteFile(Path("test.rc"), "");
  const struct {
    std::vector<std::string> args;
    int status;
    std::string firstLine;
  } cases[] = {
      {{}, 2, "zorkel-rc: no script given"},
      {{Path("test.rc")}, 2, "zorkel-rc: no output file given (-o)"},
      {{"-o", Path("out/x.cpp"), Path("test.rc")},
       2,
       "zorkel-rc: no symbol given (--symbol)"},
      {{"-o", Path("out/x.cpp"), "--symbol", "1abc", Path("test.rc")},
       2,
       "zorkel-rc: '1abc' is not a C++ identifier"},
      {{"--frob"}, 2, "zorkel-rc: unknown option '--frob'"},
      {{"-o", Path("out/x.cpp"), "--symbol", "k", Path("nothere.rc")},
       1,
       "zorkel-rc: cannot read '" + Path("nothere.rc") + "'"},
      {{"-o", Path("no/such/dir/x.cpp"), "--symbol", "k", Path("test.rc")},
       1,
       "zorkel-rc: cannot write '" + Path("no/such/dir/x.cpp") +
           "': No such file or directory"},
  };
  for (const auto& c : cases) {
    const RcRun run = RunRc(c.args, Path("stderr.txt"));
    EXPECT_EQ(run.status, c.status) << c.firstLine;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), c.firstLine);
  }
  // No case may write output, including the one whose output folder does not exist.
  EXPECT_TRUE(OutputFiles().empty());
}

// both.ico exists next to the script and in res/, so the depfile must list only the copy next to
// the script. sub/near.ico resolves relative to the script's folder, and far.ico is found only in
// res/.
TEST_F(RcProcess, IconsAreSoughtNextToTheScriptThenInResourceDirs) {
  const std::string icon = ReadFile(RC_FIXTURE_ICON);
  WriteFile(Path("scripts/test.rc"),
            "1 ICON \"both.ico\"\n2 ICON \"sub/near.ico\"\n"
            "3 ICON \"far.ico\"\n");
  WriteFile(Path("scripts/both.ico"), icon);
  WriteFile(Path("scripts/sub/near.ico"), icon);
  WriteFile(Path("res/both.ico"), icon);
  WriteFile(Path("res/far.ico"), icon);

  const RcRun run = Compile("scripts/test.rc");
  ASSERT_EQ(run.status, 0) << run.err;
  // The depfile names the files read, so it shows which icon was taken.
  const std::string deps = ReadFile(Path("out/out.d"));
  EXPECT_NE(deps.find(Path("scripts/both.ico")), std::string::npos) << deps;
  EXPECT_EQ(deps.find(Path("res/both.ico")), std::string::npos) << deps;
  EXPECT_NE(deps.find(Path("scripts/sub/near.ico")), std::string::npos);
  EXPECT_NE(deps.find(Path("res/far.ico")), std::string::npos);
  // The depfile must begin with the output file as its target.
  EXPECT_EQ(deps.find(Path("out/out.cpp") + ":"), 0u) << deps;
}

// The #if applies 255 unary minuses to 1, which is an odd number, so the value is -1 and the
// #error is skipped. In the style, 254 minuses follow ~0xFFFFFFFB, which is 4. Negating 4 an even
// number of times leaves 4.
TEST_F(RcProcess, ExpressionsNestUpToTheLimit) {
  // 255 parentheses around a value, or 255 unary operators before it, are
  // the deepest nesting accepted; one more is the error of the cases above.
  WriteFile(
      Path("test.rc"),
      "#if " + Repeated("- ", 254) + "-1 != -1\n#error wrong\n#endif\n" +
          InDialog("LTEXT \"\", " + Parenthesised(255) + ", 0, 0, 1, 1, " +
                   Repeated("-", 254) + "~0xFFFFFFFB"));
  const RcRun ok = Compile("test.rc");
  EXPECT_EQ(ok.status, 0) << ok.err;
  // Id 1; style 4 (~0xFFFFFFFB negated an even number of times) on LTEXT's
  // default.
  const std::string out = ReadFile(Path("out/out.cpp"));
  // 0x50020004 is WS_CHILD | WS_VISIBLE | WS_GROUP with the evaluated 4 ORed in.
  EXPECT_NE(out.find("{\"STATIC\", \"\", 0, 1, 0x50020004UL, 0x00000000UL, "
                     "0, 0, 1, 1}"),
            std::string::npos)
      << out;

  // One pair more than the accepted maximum. The out/ folder still holds the first compile's
  // files, so this part checks only the status and the message.
  WriteFile(Path("test.rc"),
            InDialog("LTEXT \"\", " + Parenthesised(256) + ", 0, 0, 1, 1"));
  const RcRun deeper = Compile("test.rc");
  EXPECT_EQ(deeper.status, 1);
  EXPECT_EQ(deeper.err, Path("test.rc") + ":3: expression nested too deeply\n");
}

// The same script is compiled to two different output paths, and the second run writes no depfile.
// Identical results show that neither the output path nor the depfile option changes the generated
// source.
TEST_F(RcProcess, SameScriptGivesTheSameFileWhereverItIsWritten) {
  WriteFile(Path("test.rc"), ReadFile(RC_CONTROLS_SCRIPT));
  // The controls script names an icon; placing it in res/ lets the compile find it.
  WriteFile(Path("res/fixture.ico"), ReadFile(RC_FIXTURE_ICON));
  ASSERT_EQ(Compile("test.rc").status, 0);
  const std::string first = ReadFile(Path("out/out.cpp"));
  fs::create_directories(Path("elsewhere"));
  const RcRun again = RunRc(
      {"-I", ZORKEL_WIN32_INCLUDE_DIR, "--resource-dir", Path("res"), "-o",
       Path("elsewhere/other.cpp"), "--symbol", "kTest", Path("test.rc")},
      Path("stderr.txt"));
  ASSERT_EQ(again.status, 0) << again.err;
  // Guards against two empty reads comparing equal.
  EXPECT_FALSE(first.empty());
  EXPECT_EQ(ReadFile(Path("elsewhere/other.cpp")), first);
}

}  // namespace
