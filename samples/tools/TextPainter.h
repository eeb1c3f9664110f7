// Lines of text drawn into a CANVAS through FreeType, for the few captions baked into the demo's
// pictures (the splash, the start dialog's preview, the button's label).
#pragma once

#include <string>

#include "Canvas.h"

namespace SAMPLES {

enum class ALIGN { LEFT, CENTRE, RIGHT };

class TEXT_PAINTER {
public:
    // Opens the font file; throws std::runtime_error when FreeType cannot.
    explicit TEXT_PAINTER(const std::string& fontPath);
    ~TEXT_PAINTER();
    TEXT_PAINTER(const TEXT_PAINTER&) = delete;
    TEXT_PAINTER& operator=(const TEXT_PAINTER&) = delete;

    // One line of ASCII text whose baseline passes through (x, y); size is the em height. All
    // in the canvas's logical units; the glyphs are rendered at the canvas's own pixel scale in
    // each direction, so they stay crisp on a stretched canvas.
    void Draw(CANVAS& canvas, const std::string& text, float x, float y, float size, const PAINT& paint,
              ALIGN align = ALIGN::CENTRE);
    // The advance width of the line, in logical units.
    float Measure(const CANVAS& canvas, const std::string& text, float size);

private:
    void SetSize(const CANVAS& canvas, float size);

    struct FREETYPE;
    FREETYPE* freetype;
};

} // namespace SAMPLES
