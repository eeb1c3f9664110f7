-- The navigation slide, which goes with the camera: the Next button (four state frames side by
-- side in its picture), the right arrow key and the space bar show the next content slide, and
-- come back to the title after the last; the left arrow key shows the one before, and goes from
-- the title to the last.
function CreateSlide(slide)
    CreateButton(slide, "next", "images\\button_next.png", "", 200, 100)
    Link(slide, "next", slide)
    SetPressAction(slide, "next", "OnNext")
    BindKey(0x27, slide, "OnNext")
    BindKey(0x20, slide, "OnNext")
    BindKey(0x25, slide, "OnPrevious")
end

function OnNext()
    local slide = DemoSlides[DemoCurrent % #DemoSlides + 1]
    PrintMessage("next: " .. slide)
    ActivateSlide(slide)
end

function OnPrevious()
    local slide = DemoSlides[(DemoCurrent - 2) % #DemoSlides + 1]
    PrintMessage("previous: " .. slide)
    ActivateSlide(slide)
end
