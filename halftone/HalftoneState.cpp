/*
 * Defines the halftone passes' shared state, null and zero at start.
 */
#include "HalftoneState.h"

std::uint8_t* CurrentRow = nullptr;
int QuantError = 0;
