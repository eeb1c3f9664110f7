// The sound and HTML functions, run as Lua text on a started headless show: play requests by
// delay and by the sound setting, the loop flag, the HTML item's content size, zoom and update
// flag, and every name on a missing item or an item of another class.
#include <gtest/gtest.h>

#include "ScriptShow.h"
#include "SlideNodesLIB/Manager/SlideManager.h"
#include "SlideNodesLIB/Media/SoundPlayer.h"
#include "SlideNodesLIB/Nodes/ImageHtmlNode.h"
#include "SlideNodesLIB/Nodes/ProgramFlags.h"
#include "SlideNodesLIB/Nodes/Sound3DNode.h"

namespace {

class SoundHtmlFunctions : public testing::Test {
protected:
    SoundHtmlFunctions()
        : show(TESTS::SCRIPT_FILES{{"scripts\\slides\\S.lua", "function CreateSlide(name) end"},
                                   {"sounds\\a.wav", "RIFF"}})
    {
        Run("CreateSlideR('S', 0, 0, 0) CreateSound('S', 'snd', 'sounds\\\\a.wav', 0, 0, 1, false, false) "
            "Create3DSound('S', 'snd3', 'sounds\\\\a.wav') CreateHTMLImage('S', 5, 'about:blank', 2, 1, '640', 480)");
    }
    ~SoundHtmlFunctions() override { GAME::SetSoundEnabled(true); }

    void Run(const std::string& text) { ASSERT_EQ(show.Run(text), "") << text; }
    double Number(const char* name) { return show.script.Number(name); }
    GAME::NODE_SOUND_PLAYER& Sound()
    {
        return dynamic_cast<GAME::NODE_SOUND_PLAYER&>(*show.Manager().Registries.OffScreenItems().at("Ssnd"));
    }
    GAME::SOUND3D_NODE& Sound3D() { return dynamic_cast<GAME::SOUND3D_NODE&>(*show.Item("Ssnd3")); }
    GAME::IMAGE_HTML_NODE& Html() { return dynamic_cast<GAME::IMAGE_HTML_NODE&>(*show.Item("S5")); }

    TESTS::SCRIPT_SHOW show;
};

// Every name on an item that does not exist and on one of another class ('snd3' for the sound
// and HTML functions, 'snd' for the 3D sound ones, which look on screen): the getters give 0, the
// zoom 100, the rest nothing; no registry changes.
TEST_F(SoundHtmlFunctions, MissingItemsAndOtherClassesGiveTheirDefaults)
{
    struct CASE {
        const char* call;
        int results;
        double value;
    };
    const CASE cases[] = {
        {"PlaySound(S, I, 1)", 0, 0},
        {"Play3DSound(S, I, 1)", 0, 0},
        {"SetLoopSound(S, I, true)", 0, 0},
        {"GetSoundLength(S, I)", 1, 0},
        {"GetSoundPosition(S, I)", 1, 0},
        {"StopSound(S, I)", 0, 0},
        {"EndSound(S, I)", 0, 0},
        {"HomeSound(S, I)", 0, 0},
        {"SetSoundPosition(S, I, 3)", 0, 0},
        {"SetSoundVolume(S, I, 0, 50)", 0, 0},
        {"SetSoundVolumeAllSounds(S, I, 50)", 0, 0},
        {"PlayLoop3DSound(S, I, 1)", 0, 0},
        {"Stop3DSound(S, I, 1)", 0, 0},
        {"End3DSound(S, I)", 0, 0},
        {"Home3DSound(S, I)", 0, 0},
        {"Set3DSoundConeAngles(S, I, 30, 60)", 0, 0},
        {"Set3DSoundConeOutsideVolume(S, I, 0.5)", 0, 0},
        {"Set3DSoundDistance(S, I, 1, 10)", 0, 0},
        {"Set3DSoundVelocity(S, I, 1, 2, 3)", 0, 0},
        {"Set3DSoundConeOrientation(S, I, 1, 2, 3)", 0, 0},
        {"GetHTMLWidth(S, I)", 1, 0},
        {"GetHTMLHeight(S, I)", 1, 0},
        {"GetHTMLZoom(S, I)", 1, 100},
        {"ZoomHTMLIn(S, I)", 0, 0},
        {"ZoomHTMLOut(S, I)", 0, 0},
        {"ResetHTMLZoom(S, I)", 0, 0},
        {"SetHTMLZoom(S, I)", 0, 0},
        {"SetAllowHTMLUpdate(S, I, false)", 0, 0},
    };
    const size_t items = show.Manager().Registries.Items().size(),
                 offScreen = show.Manager().Registries.OffScreenItems().size();
    for (const char* item : {"'missing'", "'snd3'", "'snd'"}) {
        for (const CASE& c : cases) {
            const bool threeD = std::string(c.call).find("3DSound") != std::string::npos;
            if ((std::string(item) == "'snd'") != threeD)
                continue;
            SCOPED_TRACE(std::string(c.call) + " on " + item);
            Run(std::string("S, I = 'S', ") + item + " n = select('#', " + c.call + ") v = " + c.call);
            EXPECT_EQ(Number("n"), c.results);
            EXPECT_EQ(Number("v"), c.value);
        }
    }
    EXPECT_EQ(show.Manager().Registries.Items().size(), items);
    EXPECT_EQ(show.Manager().Registries.OffScreenItems().size(), offScreen);
    EXPECT_FALSE(Sound().bWaiting || Sound3D().bPlayRequested || Sound().bLoop);
    EXPECT_TRUE(Html().bAllowUpdate);
}

// A request needs a delay of at least 0.00001 and sound switched on; without either, nothing.
TEST_F(SoundHtmlFunctions, PlayRequestsFollowTheDelayAndTheSoundSetting)
{
    Run("PlaySound('S', 'snd') PlaySound('S', 'snd', 0) Play3DSound('S', 'snd3', 0.000001)");
    EXPECT_FALSE(Sound().bWaiting || Sound().PlayTask);
    EXPECT_FALSE(Sound3D().bPlayRequested || Sound3D().PlayTask);

    Run("SetSoundEnable(false) PlaySound('S', 'snd', 0.5) Play3DSound('S', 'snd3', 0.5)");
    EXPECT_FALSE(Sound().bWaiting || Sound3D().bPlayRequested);

    Run("SetSoundEnable(true) PlaySound('S', 'snd', '0.5') Play3DSound('S', 'snd3', 0.5) SetLoopSound('S', 'snd', 0)");
    EXPECT_TRUE(Sound().bWaiting && Sound().PlayTask);
    EXPECT_TRUE(Sound3D().bPlayRequested && Sound3D().PlayTask);
    EXPECT_TRUE(Sound().bLoop) << "0 is true";
}

// The HTML item gives its content size, not its drawn size, and a zoom of 100 whatever is
// called; navigation and the video-capture switches change nothing.
TEST_F(SoundHtmlFunctions, HtmlItemsGiveTheirContentSizeAndNeverZoom)
{
    Run("SetHTMLUrl('S', 5, 'http://example.org') SetHTMLZoom('S', 5, 200) ZoomHTMLIn('S', 5) "
        "SetHTMLContentSize('S', 5, 10, 10) StartMakeVideo('out.wmv') StopMakeVideo() "
        "w = GetHTMLWidth('S', '5') h = GetHTMLHeight('S', 5) z = GetHTMLZoom('S', 5) "
        "SetAllowHTMLUpdate('S', 5, nil)");
    EXPECT_EQ(Number("w"), 640);
    EXPECT_EQ(Number("h"), 480);
    EXPECT_EQ(Number("z"), 100);
    EXPECT_EQ(Html().Url, "about:blank");
    EXPECT_FALSE(Html().bAllowUpdate);
    EXPECT_FALSE(GAME::IsVideoMakerMode());
}

} // namespace
