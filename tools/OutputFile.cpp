#include "OutputFile.h"

bool IsSupportedOutputExtension(std::string_view) { return false; }
void WritePictureFile(const TBitmap&, const std::string&) {}
