#pragma once
// The three message boxes of the program, owned by the main window. Each returns the button
// pressed (kIdOk, kIdCancel, kIdYes, kIdNo).
#include <string>

#include "platform/prompts.h"

int ReportError(const std::string& text);                                         // "Error", hand icon, OK
int ReportWarning(const std::string& text, unsigned flags = kMbIconExclamation);  // "Warning"
int AskQuestion(const std::string& text, unsigned flags);                         // "Warning", question icon
