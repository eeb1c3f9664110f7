-- Shared by the content slides: a background filling the view, and the activation that shows
-- one content slide and hides the others.
function CreateBackground(slide, file)
    CreateImage(slide, "background", file, "", 1100, 620, 0, 0, 1, 1)
    Link(slide, "background", slide)
end

function ShowOnly(slide)
    for _, name in ipairs(DemoSlides) do
        if name == slide then
            UnfreezeSlide(name)
        else
            FreezeSlide(name)
        end
    end
end
