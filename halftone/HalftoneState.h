// The program-wide working data that the two halftone commands share. No two
// runs overlap: each holds HalftoneCommandLock (CommandLock.h).
#pragma once

#include <cstdint>

// The row being read or written by the current pass over the bitmap's rows.
// A program-wide value because the halftone frame defines it so: the grey and
// output passes fetch each row into it, and after a command it holds the
// last row the single-threaded order would have fetched.
extern std::uint8_t* CurrentRow;

// The quantisation error of the pixel decided last; always a whole number.
extern int QuantError;
