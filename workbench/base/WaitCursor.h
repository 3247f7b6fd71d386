// The wait cursor for as long as a load, a command, a save or the building of
// a map runs; nested uses show it once. A dialog or box that opens meanwhile
// (the open dialog of the load command, an error box) shows the ordinary
// cursor, since it waits for the user, not the user for it.
#pragma once

class WaitCursor {
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};
