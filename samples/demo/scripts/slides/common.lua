-- Shared by the content slides: their background and texts, the way the camera comes to a
-- slide, and the walk of a video through the show.
function CreateBackground(slide, file)
    CreateImage(slide, "background", file, "", 1300, 732, 0, 0, 1, 1)
    Link(slide, "background", slide)
end

-- A line of text in Arial, centred in a box as wide as the view, at height z on the slide.
function AddTextLine(slide, name, text, size, style, z, red, green, blue)
    CreateText(slide, name, "Arial", false, false, false, size, style, 1280, size * 1.5, "center", "center", text,
               red, green, blue)
    Link(slide, name, slide)
    SetPosition(slide, name, 0, 0, z)
end

-- Hidden now, faded in over the time after the delay.
function FadeIn(slide, item, time, delay)
    SetTransparency(slide, item, 0, 0)
    SetTransparency(slide, item, 1, time, delay)
end

-- Placed at (x, z) + (dx, dz) now, then slowing down into (x, z) over the time after the delay.
function EaseIn(slide, item, x, z, dx, dz, time, delay)
    SetPosition(slide, item, x + dx, 0, z + dz)
    Move(slide, item, x, 0, z, time, delay, 1, 2)
end

-- Makes the slide the current one: the camera travels to it from the one it shows, backing off
-- on the way.
function ComeTo(slide)
    for index, name in ipairs(DemoSlides) do
        if name == slide and index ~= DemoCurrent then
            DemoCurrent = index
            MoveCameraToSlide(slide, 700, 1.8)
        end
    end
end

-- A video has no viewer to press Next: the slide moves on by itself after its time, and after
-- the last one the End slide ends the show. In a window the viewer moves on.
function MoveOnInVideo(seconds)
    if IsVideoMakerMode() then
        ActivateSlide(DemoSlides[DemoCurrent + 1] or "End", seconds)
    end
end
