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

bool BackendChooseFile(const BackendFileRequest&, BackendFileAnswer& answer) {
  if (files.empty()) return false;
  answer.path = files.front();
  answer.filterIndex = 0;
  files.pop_front();
  return true;
}

int BackendMessageBox(const char*, const char*, UINT) {
  if (boxes.empty()) return IDCANCEL;
  const int id = boxes.front();
  boxes.pop_front();
  return id;
}
