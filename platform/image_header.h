// The header of a picture file (PNG, JPEG, GIF, BMP): its kind and dimensions, read before any
// decoder sees the bytes, so that a file that is no picture of these kinds, or one that would
// decode into more pixels than a screen may hold, is refused first.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace qv {

// A picture is refused: what() says why, in the shop's words (Portuguese, no full stop).
class ImageHeaderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class ImageKind { Png, Jpeg, Gif, Bmp };

struct ImageHeader {
    ImageKind kind;
    std::uint32_t width;
    std::uint32_t height;
};

struct ImageLimits {
    std::uint32_t maxSide;        // width and height, each
    std::uint64_t maxPixels;      // width × height
};

// The kind and dimensions of `bytes`. Raises ImageHeaderError when the bytes are not a picture of
// an accepted kind (PNG: signature and IHDR with a valid bit depth and colour type; JPEG: SOI and
// a frame header before the scan; GIF: 87a/89a screen descriptor; BMP: file header and a DIB
// header with one plane and a valid bit count), when a dimension is 0, or when it passes `limits`.
ImageHeader readImageHeader(std::string_view bytes, const ImageLimits& limits);

} // namespace qv
