#pragma once
// A headless stage for tests: a fake clock, recorded host commands and sounds, a fake
// clipboard, and helpers to step ticks and inject pointer and key events.
#include "Library.h"
#include "Stage.h"
#include "StagePorts.h"
#include "easing/EasingController.h"

#include <QImage>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace horavel::test {

class FakeClock final : public Clock {
  public:
    std::int64_t now = 0;
    LocalDateTime local{2026, 12, 16, 9, 30};
    std::int64_t getTimer() override { return now; }
    LocalDateTime localDateTime() override { return local; }
};

class RecordingHost final : public HostChannel {
  public:
    struct Command {
        Text name, argument;
    };
    std::vector<Command> commands;
    // Runs as each command arrives, as a host's handler would (a modal dialog among them).
    std::function<void(const Text& name)> onCommand;
    void sendCommand(const Text& name, const Text& argument) override
    {
        commands.push_back({name, argument});
        if (onCommand)
            onCommand(name);
    }
};

class RecordingSounds final : public SoundSink {
  public:
    std::vector<std::string> started;
    void play(const std::string& name) override { started.push_back(name); }
    int count(const std::string& name) const
    {
        int n = 0;
        for (const auto& s : started)
            n += s == name;
        return n;
    }
};

class FakeClipboard final : public Clipboard {
  public:
    Text content;
    Text text() override { return content; }
    void setText(const Text& t) override { content = t; }
};

// A solid picture for tests.
PictureRef solidPicture(int w, int h, QRgb argb, QPointF offset = {});
// The face files shipped in assets/.
std::shared_ptr<const Face> narrowFace();
std::shared_ptr<const Face> sansFace();

class StageHarness {
  public:
    explicit StageHarness(std::shared_ptr<Library> library = std::make_shared<Library>());
    std::shared_ptr<Library> library;
    FakeClock clock;
    RecordingHost host;
    RecordingSounds sounds;
    FakeClipboard clipboard;
    std::unique_ptr<Stage> stage;
    // Made by controller(); goes before the stage.
    std::shared_ptr<Easing::EasingController> easingController;

    // Starts the stage with a main timeline.
    void start(SymbolRef main);
    // Creates the easing controller on the root, as the start-up script does.
    Easing::EasingController& controller();
    // Steps ticks one by one; the clock moves 1000/24 ms a tick unless told otherwise.
    void ticks(int n, std::int64_t msPerTick = 42);
    void move(double x, double y) { stage->mouseMove({x, y}); }
    void press(double x, double y)
    {
        stage->mouseMove({x, y});
        stage->mouseDown({x, y});
    }
    void release(double x, double y) { stage->mouseUp({x, y}); }
    void click(double x, double y)
    {
        press(x, y);
        release(x, y);
    }
    void key(int qtKey, const Text& text = {}, bool ctrl = false, bool shift = false)
    {
        stage->keyDown({qtKey, text, ctrl, shift});
        stage->keyUp({qtKey, text, ctrl, shift});
    }
    void type(const Text& text)
    {
        for (char16_t c : text)
            key(0, Text(1, c));
    }
    QImage frame() { return stage->renderImage(); }
};

// How many pixels of two images differ; every pixel when their sizes differ.
int differingPixels(const QImage& a, const QImage& b);

} // namespace horavel::test
