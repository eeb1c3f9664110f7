// GAME::PIECHART: the chart of a pie chart item. The item is a 3D object item whose meshes are
// dressed with an image the chart draws itself: a 512 x 512 X8R8G8B8 texture named "piechart"
// with filled slices around (256, 256), radius 300 (so the disc is cut off at the image's
// edges). Slices are added with AddPie and only drawn by BuildPiechart.
//
// The chart is set up when the item has loaded its model (and again for a copy): the texture is
// made, becomes the current texture of every mesh material's diffuse frame, and is built. After
// a reload of the model the meshes show their own textures again; the chart is not bound anew.
//
//   GAME::PIECHART chart;
//   chart.SetUp(owner, materials);          // the materials of the item's mesh records
//   chart.AddPie(25.0f, 1.0f, 0.0f, 0.0f);
//   chart.AddPie(25.0f, 0.0f, 0.0f, 1.0f);  // the last slice takes what the others leave: 75
//   chart.BuildPiechart();
//   chart.Release(owner);                    // the item's ReleaseResources
//
// The item, GAME::PIECHART_NODE ("Piechart", type 18), is a 3D object item that holds one
// chart: it sets the chart up with the materials of its mesh records once its model is loaded
// (and again in CopyFrom, where the slices are not copied), hands AddPie, BuildPiechart and
// ClearPiechart to it, and calls Release after the 3D object item's ReleaseResources.
#pragma once

#include <cstdint>
#include <vector>

#include "ReferenceHelper.h"
#include "SlideNodesLIB/Nodes/PiechartCanvas.h"

namespace RENDER {
class SHADERDATA;
class TEXTURE2D;
} // namespace RENDER

namespace GAME {

class NODE_OWNER;

struct PIECHART_SLICE {
    float r, g, b, a; // 0 to 1; a is always 1
    float Percent;
};

class PIECHART {
public:
    static constexpr int32_t CENTER = 256;
    static constexpr int32_t RADIUS = 300;

    PIECHART() = default;
    // Drops the texture reference (Release gives the texture back to the renderer first).
    ~PIECHART();
    PIECHART(const PIECHART&) = delete;
    PIECHART& operator=(const PIECHART&) = delete;

    // Makes the chart texture (a texture held before is given back), shows it in the diffuse
    // frame of each material that has one, and builds the chart. When the texture cannot be
    // made, the frames are left alone and the chart draws nothing.
    void SetUp(NODE_OWNER* owner, const std::vector<RENDER::SHADERDATA*>& materials);
    // Appends a slice {r, g, b, 1, percent}; nothing is drawn.
    void AddPie(float percent, float r, float g, float b);
    // Draws every slice into the texture: none, an empty image; one, only its circle outline;
    // more, filled slices one after the other from angle 0, the last one's percent replaced by
    // 100 minus the sum of the others, each end held at 360 degrees.
    void BuildPiechart();
    // Removes the slices and empties the image.
    void ClearPiechart();
    // Gives the texture back to the renderer when the chart holds it alone, and drops it.
    void Release(NODE_OWNER* owner);

    const std::vector<PIECHART_SLICE>& GetSlices() const { return Slices; }
    RENDER::TEXTURE2D* GetTexture() const { return pTexture.get(); }

private:
    // The locked image handed to draw, then unlocked; nothing without a texture or a lock.
    template <class DRAW> void Paint(DRAW&& draw);
    void DrawSlices();

    std::vector<PIECHART_SLICE> Slices;
    REF_PTR<RENDER::TEXTURE2D> pTexture; // null when its creation failed
    PIECHART_CANVAS Canvas;
};

} // namespace GAME
