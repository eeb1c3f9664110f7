// GAME::PIECHART_NODE (type 18, "Piechart"): a 3D object item whose meshes show a pie chart the
// item draws itself (GAME::PIECHART). The model is typically a flat plate whose texture
// coordinates cover the chart; drawing, picking, clips, colour and mask are the 3D object's.
//
//   auto pie = app.Make<GAME::PIECHART_NODE>("share", "models\\plate.slim");
//   pie->AddPie(50, 1, 0, 0);
//   pie->AddPie(0, 0, 0, 1);    // the last slice takes what the others leave: 50
//   pie->BuildPiechart();
//
// The chart is bound to the meshes once the model is loaded (and again for a copy). A model the
// loader reloads shows its own textures again: the chart is not bound anew.
#pragma once

#include "SlideNodesLIB/Nodes/Obj3DNode.h"
#include "SlideNodesLIB/Nodes/Piechart.h"

namespace GAME {

class PIECHART_NODE : public OBJ3D_NODE {
public:
    // Loads the model, then makes the chart texture, shows it in every mesh and builds it empty.
    PIECHART_NODE(const std::string& name, const std::string& objectFile, NODE_OWNER* owner);
    ~PIECHART_NODE() override;

    // A slice of `percent` in the colour (0 to 1); nothing is drawn until BuildPiechart.
    void AddPie(float percent, float r, float g, float b) { Chart.AddPie(percent, r, g, b); }
    void BuildPiechart() { Chart.BuildPiechart(); }
    // The slices removed and the image emptied.
    void ClearPiechart() { Chart.ClearPiechart(); }
    const PIECHART& GetChart() const { return Chart; }

    // The 3D object's resources, then the chart texture given back when the item holds it alone.
    void ReleaseResources() override;
    // The 3D object's part (its model loaded anew), then a chart of its own: the slices are not
    // copied.
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    // A blank pie chart: no model, no slices, no texture.
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;

private:
    struct BLANK {};
    PIECHART_NODE(BLANK, NODE_OWNER* owner);

    // Type 18 in place of the 3D object's 9; both count as drawing items.
    void TakeChartType();
    void SetUpChart();

    PIECHART Chart;
};

} // namespace GAME
