-- The navigation slide: the Next button (four state frames side by side in its picture), which
-- shows the next content slide and comes back to the title after the last one.
function CreateSlide(slide)
    CreateButton(slide, "next", "images\\button_next.png", "", 90, 45)
    Link(slide, "next", slide)
    SetPressAction(slide, "next", "OnNext")
end

function OnNext()
    DemoCurrent = DemoCurrent % #DemoSlides + 1
    ActivateSlide(DemoSlides[DemoCurrent])
end
