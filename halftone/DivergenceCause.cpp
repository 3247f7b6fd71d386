#include "DivergenceCause.h"

#include "platform/graphics/foundation/Exceptions.h"

#include <algorithm>
#include <vector>

namespace {

CauseKind KindOf(bool differs, bool ownWrap, bool wrapUpstream)
{
    if (!differs) return CauseKind::Same;
    if (ownWrap) return CauseKind::OwnWrap;
    return wrapUpstream ? CauseKind::UpstreamWrap : CauseKind::History;
}

bool Wrapped(const WrapObservation& wraps, int x, int y)
{
    return wraps.MarksAt(x, y) != 0;
}

// The nearest upstream pixel that received a wrapped share. The upstream
// pixels at Chebyshev distance d form the row d above (columns x - d to
// x + d, every one upstream) and the column d to the left below that row
// (rows y - d + 1 to y); the right column at distance d is not upstream,
// since k rows up reach only k columns to the right. The row comes first in
// the commands' order, then the column from the top, so the first found is
// the first in that order.
std::optional<RasterPlace> NearestWrapUpstream(const WrapObservation& wraps, RasterPlace at)
{
    const int farthest = std::max(at.x, at.y);
    for (int d = 1; d <= farthest; ++d) {
        if (const int y = at.y - d; y >= 0)
            for (int x = std::max(at.x - d, 0); x <= std::min(at.x + d, wraps.width - 1); ++x)
                if (Wrapped(wraps, x, y)) return RasterPlace{x, y};
        if (const int x = at.x - d; x >= 0)
            for (int y = std::max(at.y - d + 1, 0); y <= at.y; ++y)
                if (Wrapped(wraps, x, y)) return RasterPlace{x, y};
    }
    return std::nullopt;
}

} // namespace

const char* CauseWord(CauseKind kind)
{
    switch (kind) {
    case CauseKind::Same: return "same";
    case CauseKind::OwnWrap: return "own_wrap";
    case CauseKind::UpstreamWrap: return "upstream_wrap";
    case CauseKind::History: return "history";
    }
    return "";
}

DivergenceCause CauseAt(const WrapObservation& wraps, RasterPlace at, bool matrixWhite, bool pixelColorWhite)
{
    if (at.x < 0 || at.y < 0 || at.x >= wraps.width || at.y >= wraps.height)
        throw Exception("Pixel outside the picture whose wraps were observed");
    const bool differs = matrixWhite != pixelColorWhite;
    const bool own = Wrapped(wraps, at.x, at.y);
    const std::optional<RasterPlace> upstream =
        differs && !own ? NearestWrapUpstream(wraps, at) : std::optional<RasterPlace>();
    DivergenceCause cause;
    cause.kind = KindOf(differs, own, upstream.has_value());
    if (cause.kind == CauseKind::UpstreamWrap) cause.wrapped = upstream;
    return cause;
}

CauseCounts CountCauses(const OneBitPicture& matrix, const OneBitPicture& pixelColor, const WrapObservation& wraps)
{
    const int width = wraps.width, height = wraps.height;
    if (matrix.Width() != width || matrix.Height() != height || pixelColor.Width() != width ||
        pixelColor.Height() != height)
        throw Exception("The halftones and the wraps counted are of different sizes");
    CauseCounts counts;
    // reached[x]: a wrapped share was received at (x, row) or upstream of it.
    // Upstream of (x, y) and (x, y) itself are (x, y), what is upstream or at
    // (x - 1, y), and what is upstream or at (x + 1, y - 1), the last column
    // standing for anything beyond it.
    std::vector<std::uint8_t> above(static_cast<std::size_t>(width)), here(static_cast<std::size_t>(width));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool upstream = (x > 0 && here[static_cast<std::size_t>(x - 1)]) ||
                (y > 0 && above[static_cast<std::size_t>(std::min(x + 1, width - 1))]);
            const bool own = Wrapped(wraps, x, y);
            here[static_cast<std::size_t>(x)] = own || upstream;
            switch (KindOf(matrix.White(x, y) != pixelColor.White(x, y), own, upstream)) {
            case CauseKind::Same: ++counts.same; break;
            case CauseKind::OwnWrap: ++counts.ownWrap; break;
            case CauseKind::UpstreamWrap: ++counts.upstreamWrap; break;
            case CauseKind::History: ++counts.history; break;
            }
        }
        std::swap(above, here);
    }
    return counts;
}
