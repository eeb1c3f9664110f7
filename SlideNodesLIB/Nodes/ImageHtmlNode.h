// GAME::IMAGE_HTML_NODE (type 15, "ImageHTML"): the slide's place for a web page shown as a w x h
// rectangle. It keeps what a page renderer would need (the address, the content size in pixels,
// whether the page may refresh) and draws the page texture once one is set. The player has no page
// renderer, so nothing sets it: the item is never drawn or picked. It still takes the pointer
// events on its rectangle, with or without actions, so the items below it on its layer do not
// receive them.
#pragma once

#include <string>

#include "SlideNodesLIB/Nodes/ImageExBase.h"

namespace GAME {

class IMAGE_HTML_NODE : public IMAGE_EX_BASE_NODE {
public:
    // The page's zoom in percent: there is no page, so it never changes.
    static constexpr int32_t ZOOM_PERCENT = 100;

    IMAGE_HTML_NODE(const std::string& name, const std::string& url, float width, float height, int32_t contentWidth,
                    int32_t contentHeight, NODE_OWNER* owner);
    // The same, the image crop set to the four values.
    IMAGE_HTML_NODE(const std::string& name, const std::string& url, float width, float height, int32_t contentWidth,
                    int32_t contentHeight, float cropLeft, float cropTop, float cropRight, float cropBottom,
                    NODE_OWNER* owner);
    // A blank item "temp" without quad, to be filled by CopyFrom.
    explicit IMAGE_HTML_NODE(NODE_OWNER* owner);
    ~IMAGE_HTML_NODE() override;

    void DrawSelf() override;
    void DrawPickSelf() override;
    void Update(const GEOMETRY::MATRIX& parentWorld, double step, double time) override;
    // The item-level handlers without the need of a mouse interest.
    void OnMouseDown(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseUp(int32_t layer, float x, float y, bool& handled) override;
    void OnMouseMove(int32_t layer, float x, float y, bool& handled) override;
    // The quad, the page texture unloaded when there is one, then the image base.
    void ReleaseResources() override;
    void GetTexture(RENDER::TEXTURE*& texture) override;
    // The URL, sizes and allow-update flag, and a quad of its own.
    void CopyFrom(NODE* source, NODE* newParent, const std::string& newName, const std::string& copySlideName) override;
    void CreateInstance(REF_PTR<NODE>& out) override;
    void AcceptSelf(NODE_VISITOR& visitor) override;
    void UpdateShaderData() override;

    // A page renderer's way in: the texture the item draws (null: nothing).
    void SetPageTexture(RENDER::TEXTURE* texture);
    int32_t GetHTMLWidth() const { return ContentWidth; }
    int32_t GetHTMLHeight() const { return ContentHeight; }
    void SetAllowHTMLUpdate(bool allow) { bAllowUpdate = allow; }

    REF_PTR<RENDER::TEXTURE> pPageTexture;
    std::string Url;
    bool bAllowUpdate = true;
    int32_t ContentWidth = 0;
    int32_t ContentHeight = 0;
};

} // namespace GAME
