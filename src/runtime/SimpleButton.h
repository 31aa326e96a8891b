#pragma once
// A button with a hit area and its own sounds; silent and deaf while disabled.
#include "DisplayObject.h"
#include "Picture.h"

#include <functional>
#include <string>

namespace horavel {

class SimpleButton final : public DisplayObject {
  public:
    SimpleButton(QRectF hitArea, PictureRef picture, std::string rollOverSound, std::string pressSound);

    bool enabled = true;
    bool useHandCursor = true;
    bool tabEnabled = true;
    std::function<void()> onPress;
    std::function<void()> onRelease;
    std::function<void()> onReleaseOutside;
    std::function<void()> onRollOver;
    std::function<void()> onRollOut;

    const std::string& rollOverSound() const { return m_rollOverSound; }
    const std::string& pressSound() const { return m_pressSound; }
    QRectF contentBounds() const override;
    bool hitsLocal(QPointF p) const override { return m_hitArea.contains(p); }
    bool isInteractive() const override { return true; }
    void render(Renderer& r, const RenderState& state) const override;

  private:
    QRectF m_hitArea;
    PictureRef m_picture;
    std::string m_rollOverSound;
    std::string m_pressSound;
};

} // namespace horavel
