-- Shared by the content slides: a background filling the view, the activation that shows one
-- content slide and hides the others, and the walk of a video through the show.
function CreateBackground(slide, file)
    CreateImage(slide, "background", file, "", 1100, 620, 0, 0, 1, 1)
    Link(slide, "background", slide)
end

function ShowOnly(slide)
    for index, name in ipairs(DemoSlides) do
        if name == slide then
            DemoCurrent = index
            UnfreezeSlide(name)
        else
            FreezeSlide(name)
        end
    end
end

-- A video has no viewer to press Next: each slide moves on by itself after its time, and after
-- the last one the End slide ends the show.
function MoveOnInVideo(seconds)
    if IsVideoMakerMode() then
        ActivateSlide(DemoSlides[DemoCurrent + 1] or "End", seconds)
    end
end
