// Scripted answers for the common dialogs; see scripted_dialogs.h.
#include "scripted_dialogs.h"

#include <deque>

#include "backend.h"

namespace {
std::deque<std::string> files;
std::deque<int> boxes;
}  // namespace

void BenchAnswerNextFileDialog(const std::string& path) {
  files.push_back(path);
}
void BenchAnswerNextMessageBox(int id) { boxes.push_back(id); }

bool BackendChooseFile(const BackendFileRequest&,
                       const BackendAcceptFile& accept,
                       BackendFileAnswer& answer) {
  while (!files.empty()) {
    answer.path = files.front();
    files.pop_front();
    if (accept(answer)) return true;
  }
  return false;
}

int BackendMessageBox(const char*, const char*, UINT) {
  if (boxes.empty()) return IDCANCEL;
  const int id = boxes.front();
  boxes.pop_front();
  return id;
}
