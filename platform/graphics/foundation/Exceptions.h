// The failure family of the picture layer. Every failure the program reports
// is one of these; what the user sees is Message(), shaped by ErrorBoxText().
#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

class Exception : public std::exception {
public:
    explicit Exception(std::string message)
        : message_(std::move(message))
    {
    }
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

class EInvalidGraphic : public Exception {
    using Exception::Exception;
};
// A picture above the loader's size limits. Its message is the loader's
// ("Bitmap image is not valid"); the size it declared lets the command-line
// tool name the limit beside it.
class EPictureTooLarge : public EInvalidGraphic {
public:
    EPictureTooLarge(std::string message, std::int64_t width, std::int64_t height)
        : EInvalidGraphic(std::move(message))
        , width_(width)
        , height_(height)
    {
    }
    std::int64_t Width() const noexcept { return width_; }
    std::int64_t Height() const noexcept { return height_; }

private:
    std::int64_t width_;
    std::int64_t height_;
};
class EInvalidOperation : public Exception {
    using Exception::Exception;
};
class EOSError : public Exception {
    using Exception::Exception;
};
class EStreamError : public Exception {
    using Exception::Exception;
};
class EFOpenError : public EStreamError {
    using EStreamError::EStreamError;
};
class EReadError : public EStreamError {
    using EStreamError::EStreamError;
};
class EFCreateError : public EStreamError {
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
    using EStreamError::EStreamError;
};
class EOutOfMemory : public Exception {
    using Exception::Exception;
};
class EOutOfResources : public EOutOfMemory {
    using EOutOfMemory::EOutOfMemory;
};
