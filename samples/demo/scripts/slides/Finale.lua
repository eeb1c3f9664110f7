-- The closing slide: a ringed planet turning slowly over the finale background, and the thanks.
dofile("scripts\\slides\\common.lua")

function CreateSlide(slide)
    CreateBackground(slide, "images\\finale_bg.jpg")
    CreateImage(slide, "planet", "images\\planet.png", "", 420, 420, 0, 0, 1, 1)
    Link(slide, "planet", slide)
    SetPosition(slide, "planet", 0, 0, 90)
    RotateLoopYStart(slide, "planet", 90)
    AddTextLine(slide, "thanks", "Thank you for watching", 64, "bold", -165, 236, 240, 255)
end

function Activate()
    ComeTo("Finale")
    FadeIn("Finale", "planet", 1.2, 1.2)
    EaseIn("Finale", "thanks", 0, -165, 0, -60, 1.2, 1.6)
    FadeIn("Finale", "thanks", 1.0, 1.6)
    MoveOnInVideo(4.0)
end
