-- The closing slide: the ringed planet over the finale background.
dofile("scripts\\slides\\common.lua")

function CreateSlide(slide)
    CreateBackground(slide, "images\\finale_bg.jpg")
    CreateImage(slide, "planet", "images\\planet.png", "", 220, 220, 0, 0, 1, 1)
    Link(slide, "planet", slide)
    FreezeSlide(slide)
end

function Activate()
    ShowOnly("Finale")
    MoveOnInVideo(3)
end
