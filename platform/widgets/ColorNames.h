// The colour names a form description may use.
#pragma once

#include "platform/graphics/foundation/Colors.h"

#include <optional>
#include <string_view>

std::optional<TColor> ColorFromName(std::string_view name);
