// How the engine matches names of tables, queries and fields: letter case ignored, in every
// script ("Größe" finds "GRÖSSE" only where the letters themselves match case-insensitively).
#pragma once

#include <string_view>

namespace quorvane::database {

bool same_name(std::string_view a, std::string_view b);

}  // namespace quorvane::database
