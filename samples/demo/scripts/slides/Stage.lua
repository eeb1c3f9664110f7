-- The stage slide: a landscape picture over the stage background.
dofile("scripts\\slides\\common.lua")

function CreateSlide(slide)
    CreateBackground(slide, "images\\stage_bg.jpg")
    CreateImage(slide, "landscape", "images\\landscape.jpg", "", 400, 225, 0, 0, 1, 1)
    Link(slide, "landscape", slide)
    FreezeSlide(slide)
end

function Activate()
    ShowOnly("Stage")
    MoveOnInVideo(3)
end
