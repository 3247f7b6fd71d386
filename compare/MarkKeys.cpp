/*
 * Builds the lists of key entries for the wrap view and the per-pixel difference, joining the
 * table's colour, shape and word for each mark to the phrases of key_words, with the plain grounds
 * last.
 */
#include "MarkKeys.h"

#include "KeyWords.h"

namespace {

KeyEntry MarkEntry(Mark mark, const std::string& after)
{
    return {MarkOf(mark).color, MarkOf(mark).shape, KeyEntryWords(mark, after), mark};
}

} // namespace

std::vector<KeyEntry> WrapKeyLines(const WrapMarkCounts* counts)
{
    // Without counts the share is empty and the entry keeps only its words. Arguments are
    // evaluated before this test, so the calls below must check counts themselves before reading a
    // field.
    const auto share = [&](std::int64_t count, const char* close = key_words::ShareClose) {
        if (!counts) return std::string();
        return std::string(key_words::ShareOpen) + MarkShareText(count, counts->pixels) + close;
    };
    return {
        MarkEntry(Mark::Borrow,
                  key_words::WrapBorrowed + share(counts ? counts->lighter : 0, key_words::ShareOnlyClose)),
        MarkEntry(Mark::Carry, key_words::WrapCarried + share(counts ? counts->darker : 0, key_words::ShareOnlyClose)),
        MarkEntry(Mark::CarryAndBorrow, share(counts ? counts->both : 0)),
        MarkEntry(Mark::Negative, key_words::WrapNegative + share(counts ? counts->negative : 0)),
        {FadedBlack, MarkShape::None, key_words::WrapFaded, std::nullopt},
    };
}

std::vector<KeyEntry> DifferenceKeyLines()
{
    return {
        MarkEntry(Mark::Lighter, key_words::DifferenceLighter),
        MarkEntry(Mark::Darker, key_words::DifferenceDarker),
        {RgbWhite, MarkShape::None, key_words::DifferenceBothWhite, std::nullopt},
        {RgbBlack, MarkShape::None, key_words::DifferenceBothBlack, std::nullopt},
    };
}
