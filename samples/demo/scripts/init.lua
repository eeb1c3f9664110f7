-- Builds the demo's slides during the loading frames, one a frame, and opens the show on the
-- title at the last one. The content slides stand side by side ahead of the camera, which
-- travels from one to the next, at the distance where one unit is one pixel of the 1280 x 720
-- window; the Nav slide goes with the camera and holds the Next button below every view. The End
-- slide shows nothing: a video of the show reaches it after the last content slide, and it ends
-- the program.
DemoSlides = {"Title", "Stage", "Finale"}
DemoDistance = 2194
DemoSpacing = 1400
DemoCurrent = 1

function Initialize(step)
    local slide = DemoSlides[step + 1]
    if step == 0 then
        SetBackColor(6, 8, 28)
        SetMinDYBetweenCamAndSlide(DemoDistance)
    end
    if slide then
        CreateSlideR(slide, step * DemoSpacing, DemoDistance, 0)
    elseif step == #DemoSlides then
        CreateSlideLinkToCam("Nav", 0, DemoDistance - 4, -300)
    elseif step == #DemoSlides + 1 then
        CreateSlideR("End", 0, DemoDistance, 0)
    elseif step == 99 then
        ActivateSlide("Title")
    end
end
