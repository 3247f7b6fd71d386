/*
 * Finds where two one-bit pictures disagree by XORing their packed rows a byte at a time, so eight
 * pixels are passed over at once when they agree. ReplayDecisions fills the pair that both
 * searches then read without changing it. CauseStep works apart from them, on the replayed state
 * of one pixel.
 */
#include "DivergenceSearch.h"

#include "platform/graphics/foundation/Exceptions.h"

namespace {

void RequireInside(const TracedDecisions& decisions, RasterPlace place)
{
    if (place.x < 0 || place.y < 0 || place.x >= decisions.matrix.Width() || place.y >= decisions.matrix.Height())
        throw Exception("Pixel outside the picture searched");
}

// The bits where the two decisions of row y differ, byte i.
std::uint8_t Differing(const TracedDecisions& decisions, int y, std::size_t i)
{
    return decisions.matrix.Row(y)[i] ^ decisions.pixelColor.Row(y)[i];
}

// The giver of a share received in direction, at to.
RasterPlace Giver(RasterPlace to, ShareDirection direction)
{
    // Undoes the share's offset: a LowerLeft share received at (5, 3) was given by (6, 2).
    switch (direction) {
    case ShareDirection::Right: return {to.x - 1, to.y};
    case ShareDirection::LowerLeft: return {to.x + 1, to.y - 1};
    case ShareDirection::Below: return {to.x, to.y - 1};
    case ShareDirection::LowerRight: return {to.x - 1, to.y - 1};
    }
    return to;
}

// The first (last) pixel of a byte's set bits, the leftmost in the high bit
// (the web page's library lacks <bit>).
int FirstSet(std::uint8_t bits)
{
    // bits must not be zero, or the loop finds no bit to stop at; callers test the byte first.
    int i = 0;
    while (!(bits & (0x80 >> i))) ++i;
    return i;
}

int LastSet(std::uint8_t bits)
{
    int i = 7;
    while (!(bits & (0x80 >> i))) --i;
    return i;
}

} // namespace

TracedDecisions ReplayDecisions(const DecisionTrace& trace)
{
    TracedDecisions decisions{OneBitPicture(trace.Width(), trace.Height()),
                              OneBitPicture(trace.Width(), trace.Height())};
    ReplayDecisionRows(trace, decisions.matrix, decisions.pixelColor);
    return decisions;
}

std::optional<RasterPlace> NextDifference(const TracedDecisions& decisions, RasterPlace place)
{
    RequireInside(decisions, place);
    const int width = decisions.matrix.Width();
    const std::size_t bytes = decisions.matrix.PixelBytes();
    for (int y = place.y; y < decisions.matrix.Height(); ++y) {
        const int from = y == place.y ? place.x + 1 : 0;
        if (from >= width) continue;
        for (std::size_t i = static_cast<std::size_t>(from) >> 3; i < bytes; ++i) {
            // With place.x = 10, from is 11: byte 1 is masked with 0xFF >> 3 = 0x1F, keeping
            // pixels 11 to 15. Bits beyond the width are not masked, so both pictures must hold
            // the same padding there.
            std::uint8_t differing = Differing(decisions, y, i);
            // Leftmost pixel in the high bit; drop those before from.
            if (i == static_cast<std::size_t>(from) >> 3) differing &= static_cast<std::uint8_t>(0xFF >> (from & 7));
            if (differing) return RasterPlace{static_cast<int>(i * 8) + FirstSet(differing), y};
        }
    }
    return std::nullopt;
}

std::optional<RasterPlace> PreviousDifference(const TracedDecisions& decisions, RasterPlace place)
{
    RequireInside(decisions, place);
    const int width = decisions.matrix.Width();
    for (int y = place.y; y >= 0; --y) {
        const int to = y == place.y ? place.x - 1 : width - 1; // the last pixel that may count
        if (to < 0) continue;
        for (std::size_t i = static_cast<std::size_t>(to) >> 3;; --i) {
            std::uint8_t differing = Differing(decisions, y, i);
            // With place.x = 10, to is 9: the cast cuts 0xFF << 6 to 0xC0, keeping pixels 8 and 9.
            if (i == static_cast<std::size_t>(to) >> 3) differing &= static_cast<std::uint8_t>(0xFF << (7 - (to & 7)));
            if (differing) return RasterPlace{static_cast<int>(i * 8) + LastSet(differing), y};
            // i is unsigned, so the loop must leave before --i would wrap round from 0.
            if (i == 0) break;
        }
    }
    return std::nullopt;
}

std::optional<RasterPlace> CauseStep(const StepState& state, const DivergenceCause& cause)
{
    if (cause.kind == CauseKind::UpstreamWrap) return cause.wrapped;
    // The received shares stand in the order given, so the first wrapped one names the earliest
    // giver.
    for (const PixelColorShare& share : state.pixelColorReceived)
        if (share.wrap != WrapKind::None) return Giver(share.to, share.direction);
    return std::nullopt;
}
