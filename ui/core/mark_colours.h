// The row colour of each mark that says the dumps differ here, for both faces: the desktop's
// tree paints it, and the browser's build writes it into a style sheet of custom properties
// (res/web/mark-colours.py reads this table). Same and unmarked rows stay plain.
#pragma once

#include "comparison.h"

#include <cstdint>
#include <optional>

namespace korvel::ui {

struct MarkColour {
    Mark mark = Mark::none;
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// Light enough that black text reads on each, whatever the palette.
inline constexpr MarkColour kMarkColours[] = {
    {.mark = Mark::differs, .red = 255, .green = 224, .blue = 160},
    {.mark = Mark::onlyHere, .red = 200, .green = 240, .blue = 200},
    {.mark = Mark::onlyThere, .red = 200, .green = 220, .blue = 255},
};

constexpr std::optional<MarkColour> ColourOfMark(Mark mark) {
    for (const MarkColour& colour : kMarkColours) {
        if (colour.mark == mark) {
            return colour;
        }
    }
    return std::nullopt;
}

}  // namespace korvel::ui
