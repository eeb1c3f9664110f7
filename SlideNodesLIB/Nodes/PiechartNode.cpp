/*
 * Makes a 3D object item show a pie chart. The named constructor lets the 3D object base load the
 * model, sets the chart type and gives the chart one material per mesh record. The blank
 * constructor only sets the type and leaves SetUpChart to CopyFrom, which calls it once the base
 * copy has loaded the model anew.
 */
#include "SlideNodesLIB/Nodes/PiechartNode.h"

#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {

PIECHART_NODE::PIECHART_NODE(const std::string& name, const std::string& objectFile, NODE_OWNER* owner)
    : OBJ3D_NODE(name, objectFile, owner)
{
    TakeChartType();
    SetUpChart();
}

PIECHART_NODE::PIECHART_NODE(BLANK, NODE_OWNER* owner) : OBJ3D_NODE("temp", "", owner)
{
    TakeChartType();
}

PIECHART_NODE::~PIECHART_NODE() = default;

void PIECHART_NODE::TakeChartType()
{
    Type = NODE_TYPE_PIECHART;
}

void PIECHART_NODE::SetUpChart()
{
    std::vector<RENDER::SHADERDATA*> materials;
    materials.reserve(MeshRecords.size());
    for (const OBJ3D_MESH_RECORD& record : MeshRecords)
        materials.push_back(record.Material.get());
    Chart.SetUp(pOwner, materials);
}

void PIECHART_NODE::ReleaseResources()
{
    OBJ3D_NODE::ReleaseResources();
    Chart.Release(pOwner);
}

void PIECHART_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName,
                             const std::string& copySlideName)
{
    OBJ3D_NODE::CopyFrom(source, newParent, newName, copySlideName);
    // This runs after the base copy, so the chart binds to the meshes of the newly loaded model
    // rather than to none.
    SetUpChart();
}

void PIECHART_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new PIECHART_NODE(BLANK{}, pOwner));
}

void PIECHART_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitPiechart(this);
}

} // namespace GAME
