// The step view's facts as JSON for the page: a step as halftone-cli steps
// --json prints it (the same function writes both), and the state of the
// view's area around the pixel in turn.
#pragma once

#include "halftone/DiffusionSteps.h"
#include "halftone/DivergenceCause.h"

#include <optional>
#include <string>

// One line of halftone-cli steps --json, its newline included.
std::string StepJsonLine(const DiffusionStep& step);

// {"step":…,"index":…,"pixels":…,"area":{…},"cells":[…],"matrix_received":[…],
//  "pixel_color_received":[…],"cause":{…},"first_divergence":…}
std::string StepStateJson(const StepState& state, const DivergenceCause& cause,
                          const std::optional<RasterPlace>& divergence, int width, int height);
