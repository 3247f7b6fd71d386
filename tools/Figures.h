// How halftone-cli prints its figures: numbers in JSON with enough digits,
// and the words of compare, wraps, inspect and steps.
#pragma once

#include "compare/DifferenceMap.h"
#include "compare/DifferenceSpots.h"
#include "compare/FlatPatchSpectra.h"
#include "compare/ToneErrors.h"
#include "compare/ToneResponse.h"
#include "halftone/DecisionTrace.h"
#include "halftone/DiffusionSteps.h"
#include "halftone/DivergenceCause.h"
#include "halftone/Wraps.h"

#include <string>
#include <vector>

// A fraction or other real number in JSON, to 9 significant digits.
std::string JsonNumber(double value);

// The spots are those the window's 到最大差異處 visits, in its order.
void AddComparisonFigures(const HalftoneComparison& counts, const ToneErrors& errors,
                          const std::vector<ToneSpot>& spots, std::string& words, std::string& jsonMembers);
void AddWrapFigures(const WrapObservation& wraps, std::string& words, std::string& jsonMembers);
void AddDecisionFigures(const DecisionsAtPixel& at, std::string& words, std::string& jsonMembers);
// Why the two decisions at a pixel differ, or that they agree.
void AddCauseFigures(const DivergenceCause& cause, std::string& words, std::string& jsonMembers);
// The first pixel in the commands' order where the decisions differ.
void AddFirstDivergence(const std::optional<RasterPlace>& first, std::string& words, std::string& jsonMembers);
// Of the pixels where the decisions differ, how many differ by each cause.
void AddCauseCounts(const CauseCounts& counts, std::string& words, std::string& jsonMembers);
// One step of both diffusions: a paragraph of words, and a whole JSON object
// on a line of its own.
void AddStepFigures(const DiffusionStep& step, std::string& words, std::string& jsonLines);
// The measured curves, and the untruncated reference, 256 values each.
void AddToneResponseFigures(const ToneResponse& response, std::string& jsonMembers);
// The spectra of one source value's flat patch; the low-frequency shares of
// every source value and where the commands differ most.
void AddSpectrumFigures(const FlatPatchSpectra& spectra, std::string& words, std::string& jsonMembers);
void AddLowFrequencyCurveFigures(const LowFrequencyCurve& curve, std::string& words, std::string& jsonMembers);
