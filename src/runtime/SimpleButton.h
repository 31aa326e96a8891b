#pragma once
// A button with a hit area and its own sounds; silent and deaf while disabled. Its
// hooks play its sound and call the handler set for them, if any.
#include "InteractiveObject.h"
#include "Picture.h"

#include <functional>
#include <string>

namespace horavel {

class SimpleButton final : public InteractiveObject {
  public:
    SimpleButton(QRectF hitArea, PictureRef picture, std::string rollOverSound, std::string pressSound);

    struct Handlers {
        std::function<void()> press;
        std::function<void()> release;
        std::function<void()> releaseOutside;
        std::function<void()> rollOver;
        std::function<void()> rollOut;
    };
    Handlers on;

    void onPress() override;
    void onRelease() override { call(on.release); }
    void onReleaseOutside() override { call(on.releaseOutside); }
    void onRollOver() override;
    void onRollOut() override { call(on.rollOut); }

    const std::string& rollOverSound() const { return m_rollOverSound; }
    const std::string& pressSound() const { return m_pressSound; }
    QRectF contentBounds() const override;
    bool hitsLocal(QPointF p) const override { return m_hitArea.contains(p); }
    bool isInteractive() const override { return true; }
    // Around what the pointer can press, which may be all there is of it.
    QRectF focusRingArea() const override;
    PointerAnswer answerPointer(QPointF local, PointerUse) const override
    {
        return enabled() && hitsLocal(local) ? PointerAnswer::Takes : PointerAnswer::Passes;
    }
    void render(Renderer& r, const RenderState& state) const override;

  private:
    static void call(const std::function<void()>& handler)
    {
        if (handler)
            handler();
    }
    void playSound(const std::string& linkageName) const;

    QRectF m_hitArea;
    PictureRef m_picture;
    std::string m_rollOverSound;
    std::string m_pressSound;
};

} // namespace horavel
