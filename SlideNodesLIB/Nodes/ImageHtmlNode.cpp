/*
 * Implements the web-page image item, a quad that draws pPageTexture once SetPageTexture supplies
 * one. Until then, Update leaves it not ready to draw, because it needs both a quad and a page
 * texture. Pointer events go straight to the base handlers with their last argument set to true,
 * so the item takes them on its rectangle. The URL, content size and update flag are only stored
 * here and copied by CopyFrom. ReleaseResources unloads the page texture through the renderer
 * before dropping the quad.
 */
#include "SlideNodesLIB/Nodes/ImageHtmlNode.h"

#include "Core/NewBug/NewBug.h"
#include "Render/RenderInterface.h"
#include "SlideNodesLIB/Nodes/NodeOwner.h"
#include "SlideNodesLIB/Nodes/NodeTypes.h"
#include "SlideNodesLIB/Nodes/NodeVisitor.h"

namespace GAME {

IMAGE_HTML_NODE::IMAGE_HTML_NODE(const std::string& name, const std::string& url, float width, float height,
                                 int32_t contentWidth, int32_t contentHeight, NODE_OWNER* owner)
    : IMAGE_EX_BASE_NODE(NODE_TYPE_IMAGE_HTML, name, owner, width, height), Url(url), ContentWidth(contentWidth),
      ContentHeight(contentHeight)
{
    RebuildQuad();
    UpdateShaderData();
}

IMAGE_HTML_NODE::IMAGE_HTML_NODE(const std::string& name, const std::string& url, float width, float height,
                                 int32_t contentWidth, int32_t contentHeight, float cropLeft, float cropTop,
                                 float cropRight, float cropBottom, NODE_OWNER* owner)
    : IMAGE_HTML_NODE(name, url, width, height, contentWidth, contentHeight, owner)
{
    ImageLayer.SetCrop(cropLeft, cropTop, cropRight, cropBottom);
    UpdateShaderData();
}

IMAGE_HTML_NODE::IMAGE_HTML_NODE(NODE_OWNER* owner)
    : IMAGE_EX_BASE_NODE(NODE_TYPE_IMAGE_HTML, "temp", owner, 0.0f, 0.0f)
{
    UpdateShaderData();
}

IMAGE_HTML_NODE::~IMAGE_HTML_NODE() = default;

void IMAGE_HTML_NODE::Update(const GEOMETRY::MATRIX& parentWorld, double step, double time)
{
    if (bFrozen)
        return;
    // No page texture means not ready, whatever the quad, so an item never given one is never
    // drawn.
    SetReadyToDraw(HasQuad() && pPageTexture);
    IMAGE_EX_BASE_NODE::Update(parentWorld, step, time);
}

void IMAGE_HTML_NODE::DrawSelf()
{
    DrawQuad(Quad);
}

void IMAGE_HTML_NODE::DrawPickSelf()
{
    DrawQuadPick(Quad);
}

void IMAGE_HTML_NODE::UpdateShaderData()
{
    FillQuadShaderData(Quad, pPageTexture.get());
}

void IMAGE_HTML_NODE::OnMouseDown(int32_t layer, float x, float y, bool& handled)
{
    HandleMouseDown(layer, x, y, handled, true);
}

void IMAGE_HTML_NODE::OnMouseUp(int32_t layer, float x, float y, bool& handled)
{
    HandleMouseUp(layer, x, y, handled, true);
}

void IMAGE_HTML_NODE::OnMouseMove(int32_t layer, float x, float y, bool& handled)
{
    HandleMouseMove(layer, x, y, handled, true);
}

void IMAGE_HTML_NODE::SetPageTexture(RENDER::TEXTURE* texture)
{
    // Each new texture, null included, refills the blocks at once, so the next draw uses it.
    pPageTexture.reset(texture);
    UpdateShaderData();
}

void IMAGE_HTML_NODE::GetTexture(RENDER::TEXTURE*& texture)
{
    // Hands out the page texture through TakeRef; the reference stays with this item as well.
    texture = TakeRef(pPageTexture.get());
}

void IMAGE_HTML_NODE::CopyFrom(NODE* source, NODE* newParent, const std::string& newName,
                               const std::string& copySlideName)
{
    CopyQuadFrom(source, newParent, newName, copySlideName);
    auto* html = dynamic_cast<IMAGE_HTML_NODE*>(source);
    CORE_ASSERT(html);
    // The page texture is not copied: a copy stays undrawn until SetPageTexture is called on it.
    Url = html->Url;
    bAllowUpdate = html->bAllowUpdate;
    ContentWidth = html->ContentWidth;
    ContentHeight = html->ContentHeight;
    UpdateShaderData();
}

void IMAGE_HTML_NODE::CreateInstance(REF_PTR<NODE>& out)
{
    out.reset(new IMAGE_HTML_NODE(pOwner));
}

void IMAGE_HTML_NODE::AcceptSelf(NODE_VISITOR& visitor)
{
    visitor.VisitImageHtml(this);
}

// Unloads only when a page texture is set; the quad is released in both cases.
void IMAGE_HTML_NODE::ReleaseResources()
{
    // The renderer's unload drops the item's reference too.
    if (pPageTexture)
        pOwner->GetRenderInterface()->UnloadTexture(pPageTexture.Holder());
    ReleaseQuad();
}

} // namespace GAME
