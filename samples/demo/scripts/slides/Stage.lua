-- The stage slide: a landscape picture grows into place beside a chart card, under a caption
-- that eases in from the left.
dofile("scripts\\slides\\common.lua")

function CreateSlide(slide)
    CreateBackground(slide, "images\\stage_bg.jpg")
    CreateImage(slide, "landscape", "images\\landscape.jpg", "", 560, 315, 0, 0, 1, 1)
    Link(slide, "landscape", slide)
    SetPosition(slide, "landscape", -270, 0, 0)
    CreateImage(slide, "chart", "images\\chart.png", "", 370, 370, 0, 0, 1, 1)
    Link(slide, "chart", slide)
    SetPosition(slide, "chart", 320, 0, 0)
    AddTextLine(slide, "caption", "Pictures, text and motion", 56, "bold", 250, 236, 240, 255)
end

function Activate()
    ComeTo("Stage")
    EaseIn("Stage", "caption", 0, 250, -700, 0, 1.2, 1.0)
    FadeIn("Stage", "caption", 0.8, 1.0)
    SetScale("Stage", "landscape", 0.5, 0.5, 0.5)
    Scale("Stage", "landscape", 1, 1, 1, 1.0, 1.4)
    FadeIn("Stage", "chart", 1.0, 1.8)
    MoveOnInVideo(5.5)
end
