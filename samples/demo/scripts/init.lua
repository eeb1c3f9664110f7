-- Builds the demo's slides during the loading frames, one a frame, and opens the show on the
-- title at the last one. The content slides stand 1000 units ahead of the camera; the Nav slide,
-- a little nearer and lower, holds the Next button over all of them. The End slide shows nothing:
-- a video of the show reaches it after the last content slide, and it ends the program.
DemoSlides = {"Title", "Stage", "Finale"}
DemoCurrent = 1

function Initialize(step)
    local slide = DemoSlides[step + 1]
    if slide then
        CreateSlideR(slide, 0, 1000, 0)
    elseif step == #DemoSlides then
        CreateSlideR("Nav", 0, 990, -125)
    elseif step == #DemoSlides + 1 then
        CreateSlideR("End", 0, 1000, 0)
    elseif step == 99 then
        ActivateSlide("Title")
    end
end
