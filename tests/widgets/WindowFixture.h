// Builds the main window off screen with the boxes recorded and the file
// dialog answered by the test, as a person would answer it.
#pragma once

#include "ui/Unit1.h"

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct RecordedBox {
    std::string caption;
    std::string text;
    friend bool operator==(const RecordedBox&, const RecordedBox&) = default;
};

// What the test types into the dialog's name field before confirming, or
// nothing to cancel.
using DialogAnswer = std::optional<std::string>;

// What the dialog showed when it opened.
struct DialogSeen {
    std::string typedName; // the name field's text
    std::string fileType;  // the file type shown
    std::string folder;    // the folder shown
};

class WindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs between the window's creation and its first showing.
    virtual void BeforeShow() { }

    // Queues the answer for the next opening of the dialog.
    void Answer(DialogAnswer answer) { answers_.push_back(std::move(answer)); }
    // A file in this test's own folder.
    std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }

    std::vector<RecordedBox> errorBoxes_;
    std::vector<std::string> notices_;
    std::vector<DialogSeen> dialogs_;

private:
    std::deque<DialogAnswer> answers_;
    std::filesystem::path folder_;
};

// A 24-bit picture file of the given size: a colour ramp.
void WritePicture(const std::string& path, int width, int height);
