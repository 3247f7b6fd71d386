// The notice box seam. The window program routes notices to a modal box, the
// command-line tool to standard error, tests to a recorder.
#pragma once

#include <functional>
#include <string>

using NoticeHandler = std::function<void(const std::string& text)>;

// Installs the handler that ShowMessage calls and returns the previous one.
NoticeHandler SetNoticeHandler(NoticeHandler handler);

// Shows text in the notice box (through the installed handler, if any) and
// returns when the user has closed it.
void ShowMessage(const std::string& text);
