// Where tests answer the file dialog: the runner stands in for the dialog's
// own modal loop and returns its result (QDialog::Accepted or Rejected).
#pragma once

#include <functional>

class QFileDialog;

using FileDialogRunner = std::function<int(QFileDialog& dialog)>;

// Installs runner (empty: the dialog runs modally for the user) and returns
// the previous one.
FileDialogRunner SetFileDialogRunner(FileDialogRunner runner);
