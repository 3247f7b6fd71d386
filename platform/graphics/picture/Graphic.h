// The common face of the picture kinds a picture container can hold.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

class ByteSource;

class TGraphic {
public:
    virtual ~TGraphic() = default;
    TGraphic(const TGraphic&) = delete;
    TGraphic& operator=(const TGraphic&) = delete;

    virtual bool Empty() const = 0;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Reads the whole file's bytes; a failure leaves the object unusable, and
    // the caller discards it.
    virtual void LoadFromBytes(std::span<const std::uint8_t> bytes) = 0;
    // Reads the picture from a file: the bytes it needs only. By default the
    // whole file (up to MaxPictureFileBytes) through LoadFromBytes.
    virtual void LoadFromSource(const ByteSource& file);
    virtual std::unique_ptr<TGraphic> Clone() const = 0;

protected:
    TGraphic() = default;
};
