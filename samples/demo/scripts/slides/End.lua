-- The end of a video of the show: activated after the last content slide, it ends the program,
-- which finishes the video file.
function CreateSlide(slide)
    FreezeSlide(slide)
end

function Activate()
    Exit()
end
