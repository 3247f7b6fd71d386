/*
 * Decides whether a picture's size is accepted, and gives the refusal message and the JSON the
 * same wording of the limits.
 */
#include "PageLimits.h"

namespace {

std::string LimitWords()
{
    return "網頁版最多處理 4096 × 4096 = 16,777,216 像素，每邊最多 16384 像素";
}

} // namespace

std::string RefusedSize(std::int64_t width, std::int64_t height)
{
    // The sides are tested first, so positive sizes reach the product at 16384 × 16384 at most.
    if (width <= PageMaxSide && height <= PageMaxSide && width * height <= PageMaxPixels) return "";
    return "這張圖有 " + std::to_string(width) + " × " + std::to_string(height) + " 像素，太大了：" + LimitWords() +
        "。請先把圖縮小。";
}

std::string LimitsJson()
{
    return "{\"max_pixels\":" + std::to_string(PageMaxPixels) + ",\"max_side\":" + std::to_string(PageMaxSide) +
        ",\"words\":\"" + LimitWords() + "\"}";
}
