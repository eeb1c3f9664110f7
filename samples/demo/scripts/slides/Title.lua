-- The title slide: the Orvanta title picture over the title background.
dofile("scripts\\slides\\common.lua")

function CreateSlide(slide)
    CreateBackground(slide, "images\\title_bg.jpg")
    CreateImage(slide, "title", "Splash.jpg", "", 520, 260, 0, 0, 1, 1)
    Link(slide, "title", slide)
end

function Activate()
    ShowOnly("Title")
    MoveOnInVideo(3)
end
