// The two halftone commands keep their working data program-wide
// (HalftoneState.h, Matrices.h), so no two runs may overlap. The window runs
// its commands on the main thread; work that halftones flat patches off that
// thread (the spectra of the flat patches) runs the very same commands. Every
// run therefore holds this lock from its working bitmap to its hand-over
// (RunHalftoneFrame takes it), and the runs of all threads follow one another.
#pragma once

#include <mutex>

// Held for the whole of one halftone run, never across two.
std::mutex& HalftoneCommandLock();
