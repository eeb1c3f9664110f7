// The pictures of the demo presentation, drawn from shapes, gradients and a few captions.
// Screen-filling pictures are drawn in the 1280 x 720 of the show and stored at power-of-two
// sizes, as textures want them; the sizes below are the stored ones.
#pragma once

#include "Canvas.h"
#include "TextPainter.h"

namespace SAMPLES {

struct FONTS {
    TEXT_PAINTER& bold;
    TEXT_PAINTER& regular;
};

// The loading screen: the splash (1024 x 512, shown at its own size in the middle of the black
// window, with the load bar 46 pixels below the middle) and the bar's track and fill (512 x 16).
CANVAS Splash(const FONTS& fonts);
CANVAS LoadbarBackground();
CANVAS Loadbar();
// The start dialog's preview of the show (176 x 88), beside its description.
CANVAS Preview(const FONTS& fonts);

// Slide backgrounds (1024 x 512, stretched over the 16:9 screen).
CANVAS TitleBackground();
CANVAS StageBackground();
CANVAS FinaleBackground();

// Pictures placed on the slides: a landscape (512 x 256), and with transparent surroundings a
// chart card and a ringed planet (512 x 512).
CANVAS Landscape();
CANVAS Chart();
CANVAS Planet();

// The button's strip (1024 x 128): four frames of 256 x 128, left to right normal, pressed,
// inactive and hover, each with a transparent margin so that filtering never mixes two frames.
CANVAS NextButton(const FONTS& fonts);

} // namespace SAMPLES
