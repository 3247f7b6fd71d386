// A private X server for one test: Xvfb on a display number it picks itself.
#pragma once

#include <sys/types.h>

#include <string>

class VirtualDisplay {
public:
    VirtualDisplay(int width, int height);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    bool Running() const { return !name_.empty(); }
    // ":N", or "" when the server did not start; then Problem() says why.
    const std::string& Name() const { return name_; }
    const std::string& Problem() const { return problem_; }

private:
    pid_t pid_ = -1;
    std::string name_;
    std::string problem_;
};
