#pragma once
// A library picture on the display list.
#include "DisplayObject.h"
#include "Picture.h"

namespace horavel {

class Bitmap final : public DisplayObject {
  public:
    explicit Bitmap(PictureRef picture) : m_picture(std::move(picture)) {}
    const PictureRef& picture() const { return m_picture; }
    QRectF contentBounds() const override { return m_picture ? m_picture->bounds() : QRectF(); }
    void render(Renderer& r, const RenderState& state) const override;

  private:
    PictureRef m_picture;
};

// A filled rectangle; as a mask it only opens a window.
class ShapeRect final : public DisplayObject {
  public:
    ShapeRect(QRectF rect, QRgb color) : m_rect(rect), m_color(color) {}
    QRectF contentBounds() const override { return m_rect; }
    void render(Renderer& r, const RenderState& state) const override;

  private:
    QRectF m_rect;
    QRgb m_color;
};

} // namespace horavel
