// The error box and the notice box. The error box goes through a seam so
// that tests can record it instead of showing it.
#pragma once

#include <functional>
#include <string>

using MessageBoxHandler = std::function<void(const std::string& caption, const std::string& text)>;

// Installs the handler that ShowErrorBox calls (empty: the standard box) and
// returns the previous one.
MessageBoxHandler SetErrorBoxHandler(MessageBoxHandler handler);

// Shows text under caption with the stop icon and one OK button, modal to the
// whole application; returns when the user has closed it.
void ShowErrorBox(const std::string& caption, const std::string& text);

// The standard boxes themselves. The error box returns the activation to the
// window that was active before; the notice box, without icon, stands in the
// middle of the screen.
void ShowStandardErrorBox(const std::string& caption, const std::string& text);
void ShowStandardNoticeBox(const std::string& caption, const std::string& text);
