// Built into the window program under AddressSanitizer only. The system's
// D-Bus library, which the window system loads to talk to the desktop,
// keeps memory of its own until the process ends; LeakSanitizer would count
// that as a leak of ours at every normal close and turn the exit code into 1.
// It is named here by its library, so that a leak in our own code still counts.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
