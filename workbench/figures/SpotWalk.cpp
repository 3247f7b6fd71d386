/*
 * Walks an index round a list of spots and keeps the note and waiting flag beside it; Next moves
 * the index, and NoteShown then words the note from it.
 */
#include "SpotWalk.h"

#include "FigureTexts.h"

std::optional<ToneSpot> SpotWalk::Next(bool bothResults, const std::vector<ToneSpot>* spots)
{
    if (!bothResults) {
        Forget();
        note_ = NoSpotText(false);
        return std::nullopt;
    }
    if (!spots) {
        waiting_ = true;
        note_ = QString::fromUtf8("尋找差異處…");
        return std::nullopt;
    }
    if (spots->empty()) {
        Forget();
        note_ = NoSpotText(true);
        return std::nullopt;
    }
    // Starting from -1, the first press gives 0; with 3 spots, index 2 is followed by (2 + 1) % 3
    // = 0.
    index_ = (index_ + 1) % static_cast<int>(spots->size());
    return (*spots)[static_cast<std::size_t>(index_)];
}

void SpotWalk::NoteShown(const std::vector<ToneSpot>& spots)
{
    note_ = SpotText(index_, static_cast<int>(spots.size()), spots[static_cast<std::size_t>(index_)]);
}

void SpotWalk::PutOff()
{
    note_.reset();
    waiting_ = false;
}

void SpotWalk::Forget()
{
    index_ = -1;
    PutOff();
}
