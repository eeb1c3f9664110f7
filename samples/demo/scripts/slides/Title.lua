-- The title slide: the name of the player slides down into place and fades in over the title
-- background, its line below follows.
dofile("scripts\\slides\\common.lua")

function CreateSlide(slide)
    CreateBackground(slide, "images\\title_bg.jpg")
    AddTextLine(slide, "title", "Orvanta", 150, "bold", 80, 236, 240, 255)
    AddTextLine(slide, "subtitle", "Interactive 3D presentations", 44, "", -40, 170, 190, 235)
    AddTextLine(slide, "hint", "A demo made for the player, drawn by its own build", 24, "", -120, 130, 150, 200)
end

function Activate()
    ComeTo("Title")
    EaseIn("Title", "title", 0, 80, 0, 160, 1.4, 0.3)
    FadeIn("Title", "title", 1.2, 0.3)
    FadeIn("Title", "subtitle", 1.0, 1.3)
    FadeIn("Title", "hint", 1.0, 1.8)
    MoveOnInVideo(3.5)
end
