// The bench's own answers to the file dialogs, so that Load and Save run
// with the desktop's backend and no person. This file's BackendChooseFile
// takes the place of the backend's: the linker uses the first definition it
// meets, the bench's object files'.
#pragma once

#include <string>

void BenchAnswerNextFileDialog(const std::string& path);
