// Gives the memory the heap keeps free back to the system, after a large
// picture has gone.
#pragma once

void ReturnFreeMemory();
