// The commands of halftone-cli. Each takes the arguments after its name and
// returns the process's exit code: 0 done, 1 failure, 2 usage error.
#pragma once

#include <string>
#include <vector>

using Arguments = std::vector<std::string>;

int RunConvert(const Arguments& arguments);
int RunMatrix(const Arguments& arguments);
int RunPixel(const Arguments& arguments);
int RunCompare(const Arguments& arguments);
