// 到最大差異處: the walk through the spots of largest difference, one a
// press and round to the first after the last, and what the status bar says
// of it. A press before the figures are worked out waits for them.
#pragma once

#include "compare/DifferenceSpots.h"

#include <QString>

#include <optional>
#include <vector>

class SpotWalk {
public:
    // The spot a press goes to: the next of spots (null while the figures
    // are worked out: the press then waits for them); nothing, with a note
    // saying why, when there is none.
    std::optional<ToneSpot> Next(bool bothResults, const std::vector<ToneSpot>* spots);
    // The note of the spot gone to, once it is on screen.
    void NoteShown(const std::vector<ToneSpot>& spots);
    // The spot gone to last (-1: none yet).
    int Index() const { return index_; }
    bool Waiting() const { return waiting_; }
    // What the status bar says of the walk, until another view is chosen.
    const std::optional<QString>& Note() const { return note_; }

    // Another view chosen: the note goes, and a press still waiting is put off.
    void PutOff();
    // A new load or result: the walk starts again.
    void Forget();

private:
    int index_ = -1;
    std::optional<QString> note_;
    bool waiting_ = false;
};
