// "Save file...": the text area's bytes written to a file. The new text
// never takes the place of the old one before it is whole on disk: it goes
// into a temporary file beside the target, which then replaces the target
// (ReplaceFileA, which keeps what the target is and puts the old bytes back
// if anything fails) or takes its name (MoveFileExA). A device or a pipe
// takes the text as it comes.
#include <commdlg.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "resource.h"
#include "file_dialog_record.h"
#include "file_messages.h"
#include "text_file.h"

namespace {

// WriteFile takes a DWORD count: a larger text goes in pieces.
constexpr SIZE_T kLargestWrite = SIZE_T{1} << 30;

bool WriteWhole(HANDLE file, const char* text, SIZE_T length) {
  while (length > 0) {
    const DWORD piece =
        static_cast<DWORD>(length < kLargestWrite ? length : kLargestWrite);
    DWORD written = 0;
    if (!WriteFile(file, text, piece, &written, nullptr)) return false;
    text += piece;
    length -= piece;
  }
  return true;
}

// The folder of `path`, ending with its separator.
std::string FolderOf(const char* path) {
  const char* const slash = std::strrchr(path, '/');
  return slash ? std::string(path, static_cast<size_t>(slash - path) + 1)
               : std::string("./");
}

// A new temporary file in `folder`, which nobody sees until it takes its
// place; its name goes to `name` (kFileNameBufferSize bytes).
HANDLE CreateTemporaryFile(const char* folder, char* name) {
  for (UINT unique = 1; unique <= 0xFFFF; ++unique) {
    if (!GetTempFileNameA(folder, ".zk", unique, name)) break;
    const HANDLE file =
        CreateFileA(name, GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                    FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
      return file;
  }
  return INVALID_HANDLE_VALUE;
}

// The text into a temporary file, flushed, then in the target's place.
// `exists`: the target is a disk file already, which is replaced; else the
// new file takes the name. On failure, the reason is returned and the
// temporary file is gone.
bool WriteThroughTemporaryFile(const char* path, const char* text,
                               SIZE_T length, bool exists, char* temporary,
                               std::string& reason, DWORD& failure) {
  HANDLE file = CreateTemporaryFile(FolderOf(path).c_str(), temporary);
  if (file == INVALID_HANDLE_VALUE && exists &&
      GetLastError() == ERROR_ACCESS_DENIED) {
    // A folder that takes no new file, holding a file the person may write:
    // the text waits in the temporary folder, and ReplaceFileA writes it
    // into the file in place.
    char folder[kFileNameBufferSize];
    const DWORD n = GetTempPathA(sizeof folder, folder);
    if (n > 0 && n < sizeof folder)
      file = CreateTemporaryFile(folder, temporary);
  }
  if (file == INVALID_HANDLE_VALUE) {
    failure = GetLastError();
    reason = LastErrorText();
    return false;
  }
  bool written = WriteWhole(file, text, length) && FlushFileBuffers(file);
  if (!written) {
    failure = GetLastError();
    reason = LastErrorText();
  }
  if (!CloseHandle(file) && written) {
    written = false;
    failure = GetLastError();
    reason = LastErrorText();
  }
  if (written) {
    const BOOL placed =
        exists
            ? ReplaceFileA(path, temporary, nullptr, 0, nullptr, nullptr)
            : MoveFileExA(temporary, path,
                          MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
    if (placed) return true;
    failure = GetLastError();
    reason = LastErrorText();
  }
  DeleteFileA(temporary);
  return false;
}

void WriteText(HWND mainWindow, const char* path, const char* text,
               SIZE_T length) {
  // The target as it is: one the person may not write is refused as it is,
  // as creating it over would be.
  const HANDLE target =
      CreateFileA(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (target == INVALID_HANDLE_VALUE &&
      GetLastError() != ERROR_FILE_NOT_FOUND) {
    std::string reason = LastErrorText();
    if (GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
      reason += " The file is as it was.";
    ShowSaveError(mainWindow, path, reason.c_str());
    return;
  }
  const bool exists = target != INVALID_HANDLE_VALUE;
  if (exists && GetFileType(target) != FILE_TYPE_DISK) {
    // A device or a pipe: written straight, to the end of the text.
    std::string reason;
    if (!WriteWhole(target, text, length)) reason = LastErrorText();
    if (!CloseHandle(target) && reason.empty()) reason = LastErrorText();
    if (!reason.empty()) ShowSaveError(mainWindow, path, reason.c_str());
    return;
  }
  if (exists) CloseHandle(target);  // opened only to see what it is

  char* temporary = static_cast<char*>(std::calloc(kFileNameBufferSize, 1));
  std::string reason = "There is not enough memory.";
  DWORD failure = ERROR_NOT_ENOUGH_MEMORY;
  if (temporary && WriteThroughTemporaryFile(path, text, length, exists,
                                             temporary, reason, failure)) {
    std::free(temporary);
    return;
  }
  std::free(temporary);
  if (exists) {
    reason += failure == ERROR_UNABLE_TO_MOVE_REPLACEMENT_2
                  ? " It could not be put back as it was: a copy of its old "
                    "text is kept in a hidden file beside it."
                  : " The file is as it was.";
  }
  ShowSaveError(mainWindow, path, reason.c_str());
}

}  // namespace

void SaveTextFile(HWND mainWindow) {
  char* fileName = static_cast<char*>(std::calloc(kFileNameBufferSize, 1));
  if (!fileName) return;
  OPENFILENAMEA ofn;
  FillFileDialogRecord(ofn, mainWindow, fileName);
  if (!GetSaveFileNameA(&ofn)) {
    if (const DWORD error = CommDlgExtendedError())
      ShowDialogError(mainWindow, error);
    std::free(fileName);
    return;
  }

  const LRESULT length =
      SendDlgItemMessageA(mainWindow, IDC_TEXT, WM_GETTEXTLENGTH, 0, 0);
  char* text = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
  if (!text) {
    ShowSaveError(mainWindow, fileName, "There is not enough memory.");
  } else {
    SendDlgItemMessageA(mainWindow, IDC_TEXT, WM_GETTEXT,
                        static_cast<WPARAM>(length) + 1,
                        reinterpret_cast<LPARAM>(text));
    WriteText(mainWindow, fileName, text, static_cast<SIZE_T>(length));
    std::free(text);
  }
  std::free(fileName);
}
