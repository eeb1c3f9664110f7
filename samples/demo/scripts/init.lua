-- Builds the demo's slides during the loading frames, one a frame, then shows the title.
-- The content slides stand 1000 units ahead of the camera; the Nav slide, a little nearer and
-- lower, holds the Next button over all of them.
DemoSlides = {"Title", "Stage", "Finale"}
DemoCurrent = 1

function Initialize(step)
    local slide = DemoSlides[step + 1]
    if slide then
        CreateSlideR(slide, 0, 1000, 0)
    elseif step == #DemoSlides then
        CreateSlideR("Nav", 0, 990, -125)
    end
end
