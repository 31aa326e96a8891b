// Writes a PNG of each screen as it renders headless, so anyone can look at them:
//   build/tools/screenshots/horavel_shots [folder]   (default: shots/)
// Each screen is written at 1x and, as NAME@2x.png, at a device pixel ratio of 2.
#include "AssetLibrary.h"
#include "Data.h"
#include "MainTimeline.h"
#include "Stage.h"
#include "StagePorts.h"
#include "screens/projects/ProjectList.h"
#include "screens/projects/Scrollbar.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

namespace {

using namespace horavel;

// One object serves as clock, host and sound output. Time moves only when Shooter raises now, and
// the date is fixed, so the pictures do not depend on when the tool runs.
struct Quiet final : Clock, HostChannel, SoundSink {
    std::int64_t now = 0;
    std::int64_t getTimer() override { return now; }
    LocalDateTime localDateTime() override { return {2026, 12, 16, 9, 30}; }
    void sendCommand(const Text&, const Text&) override {}
    void play(const std::string&) override {}
};

// Start-up text for n projects: blocks joined by div_block, each holding name, start date, total
// and paused milliseconds joined by div. For i = 10 that is "Client call notes 10", "11/02/2026 10
// 40", 77777777 and 180000. The remainders keep each varying date digit to one character, so the
// fields stay two digits wide. The total is int arithmetic and fits up to i = 280.
Text projects(int n)
{
    static const char16_t* names[] = {u"Website redesign", u"Client call notes", u"Quarterly report",
                                      u"Bug triage",       u"Invoice #2041",     u"Garden shed plans",
                                      u"Reading: Dune",    u"Tax return 2026",   u"Podcast editing"};
    if (n == 0)
        return u"input=void";
    Text t = u"input=";
    for (int i = 0; i < n; ++i) {
        if (i)
            t += Data::div_block;
        t += Text(names[i % 9]) + (i >= 9 ? Text(u" ") + asciiText(std::to_string(i)) : Text()) +
             Text(Data::div) + u"1" + asciiText(std::to_string(i % 3)) + u"/0" +
             asciiText(std::to_string(1 + i % 9)) + u"/2026 1" + asciiText(std::to_string(i % 10)) + u" 4" +
             asciiText(std::to_string(i % 10)) + Text(Data::div) +
             asciiText(std::to_string(1234567 + 7654321 * i)) + Text(Data::div) +
             asciiText(std::to_string(60000 * (i % 7)));
    }
    return t;
}

// One run of the interface with its own stage and clock, so every block in main starts afresh
// while the loaded assets are shared.
class Shooter {
  public:
    Shooter(std::shared_ptr<app::AssetLibrary> assets, const Text& startup, QString folder)
        : m_folder(std::move(folder)), m_assets(std::move(assets))
    {
        m_stage = std::make_unique<Stage>(m_assets->library(), m_ports, m_ports, m_ports);
        m_stage->setStartupText(startup);
        m_stage->start(app::makeMainTimeline(*m_assets));
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i) {
            // Advances before the tick, so the tick sees the new time; 42 ms is about one frame at
            // 24 a second.
            m_ports.now += 42;
            m_stage->tick();
        }
    }
    // Each screen at the stage's pixels and again at twice as many device pixels
    // (name@2x.png), so the two can be looked at side by side.
    void shoot(const char* name)
    {
        // No tick runs between the two renderings, so both sizes show the same moment.
        for (const auto& [ratio, suffix] : {std::pair{1.0, ""}, std::pair{2.0, "@2x"}}) {
            const QString path = m_folder + "/" + name + suffix + ".png";
            m_stage->renderImage(ratio).save(path);
            std::printf("%s\n", path.toLocal8Bit().constData());
        }
    }
    Stage& stage() { return *m_stage; }

  private:
    // Declared before m_stage so that it is destroyed after it: the stage is built on these ports.
    Quiet m_ports;
    QString m_folder;
    std::shared_ptr<app::AssetLibrary> m_assets;
    std::unique_ptr<Stage> m_stage;
};

} // namespace

int main(int argc, char** argv)
{
    // Has to come before QGuiApplication, which picks its platform when constructed. The final 0
    // leaves a value already in the environment alone.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication app(argc, argv);
    const QString folder = argc > 1 ? argv[1] : "shots";
    // Saving an image does not create folders, so the folder is made first.
    QDir().mkpath(folder);
    auto assets = app::AssetLibrary::load();

    { // start-up, then the empty large list
        Shooter s(assets, u"input=void", folder);
        // Taken before any tick, so it shows the state start() left.
        s.shoot("01-startup");
        s.ticks(40);
        s.shoot("02-projects-large-empty");
    }
    { // the large list with projects; hovered and selected rows
        Shooter s(assets, projects(9), folder);
        s.ticks(60);
        s.shoot("03-projects-large");
        // Row k is aimed at with y = 23 + 12 * k + 6, the middle of a 12-pixel row; k = 2 gives
        // 53.
        s.stage().mouseMove({200, 23 + 12 * 2 + 6});
        s.ticks(14);
        s.shoot("04-row-hovered");
        s.stage().mouseDown({200, 23 + 12 * 4 + 6});
        s.stage().mouseUp({200, 23 + 12 * 4 + 6});
        // The pointer goes back to row 2 after the click on row 4, so the selected row is shown
        // without the pointer on it.
        s.stage().mouseMove({200, 23 + 12 * 2 + 6});
        s.ticks(40);
        s.shoot("05-row-selected");
        s.stage().mouseMove({40, 40});
        s.stage().mouseDown({40, 40});
        s.stage().mouseUp({40, 40});
        s.ticks(30);
        // Typed one character at a time, with key code 0 and the character as the event's text.
        for (char16_t c : std::u16string(u"Write the manual"))
            s.stage().keyDown({0, Text(1, c), false, false});
        s.shoot("06-popup-new-task");
        s.stage().mouseMove({164, 189});
        s.ticks(12);
        s.shoot("07-popup-new-task-hover");
    }
    { // the scrolling list with 40 projects, scrolled a little
        Shooter s(assets, projects(40), folder);
        s.ticks(100);
        s.shoot("08-projects-scrolling");
        // If the root has no such scrollbar the scrolling is skipped and the shot is still taken.
        if (auto bar = s.stage().root().child<ui::Scrollbar>(u"scrollbar_mcl"))
            for (int i = 0; i < 6; ++i)
                bar->scroll_down();
        // The six scroll calls come without ticks between them; the list gets its ticks here,
        // before the picture.
        s.ticks(40);
        s.shoot("09-projects-scrolled");
        s.stage().mouseDown({200, 60});
        s.stage().mouseUp({200, 60});
        s.stage().mouseMove({40, 150});
        s.ticks(30);
        s.stage().mouseDown({40, 150});
        s.stage().mouseUp({40, 150});
        s.ticks(30);
        s.shoot("10-popup-delete");
    }
    { // the tracking screen, stopped then running
        Shooter s(assets, projects(3), folder);
        s.ticks(60);
        // Two clicks with no tick between them carry the same clock time and so count as a double
        // press, which opens the tracking screen.
        s.stage().mouseDown({200, 23 + 6});
        s.stage().mouseUp({200, 23 + 6});
        s.stage().mouseDown({200, 23 + 6});
        s.stage().mouseUp({200, 23 + 6});
        s.ticks(40);
        s.shoot("11-tracking-stopped");
        s.stage().mouseMove({75, 130});
        s.stage().mouseDown({75, 130});
        s.stage().mouseUp({75, 130});
        // Long enough for the whole change: the press acts after 20 ticks, the running indicator
        // comes in 22 later and the buttons are usable 19 after that, 61 in all.
        s.ticks(70);
        s.shoot("12-tracking-running");
    }
    return 0;
}
