// The export's Save As as the window runs it: asked for by the store from inside a tick,
// open while the ticks go on, and written through the command bridge once answered.
#include "AppHarness.h"
#include "CommandBridge.h"
#include "DrivenStage.h"
#include "ExportDialog.h"
#include "TempDir.h"
#include "Windows1252.h"

#include <QFileDialog>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace horavel::host;

namespace horavel::test {
namespace {

// What the window gives the export: a top-level widget with the stage's widget in it,
// and the bridge that hands the store's bytes to the dialog and writes its answer.
struct ExportWindow {
    ExportWindow()
    {
        dialog.emplace(window, *stage, [this](const std::string& path, const std::string& csv) {
            results.push_back(bridge.writeExport(path, csv));
        });
    }
    QWidget window;
    QWidget* stage = new QWidget(&window);
    CommandBridge bridge{[this](std::string csv) { dialog->ask(std::move(csv)); }};
    std::optional<ExportDialog> dialog;
    std::vector<FileResult> results; // of every write, in order
};

TEST(ExportDialog, TheTickThatAsksReturnsAndTheStageGoesOnUntilTheAnswer)
{
    TempDir out;
    AppHarness h(startupWithProjects(3));
    DrivenStage d(h);
    ExportWindow w;
    std::optional<long> askedAt;
    std::string sent;
    h.host.onCommand = [&](const Text& name) {
        if (name != u"export")
            return;
        askedAt = h.stage->ticks();
        sent = toWindows1252(h.host.commands.back().argument);
        w.bridge.onCommand("export", sent);
    };
    // Only an event loop run inside the tick could fire this; it then rejects the
    // dialog, so that such a loop ends.
    bool loopRan = false;
    QTimer probe;
    probe.setSingleShot(true);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        loopRan = true;
        if (auto* open = w.window.findChild<QFileDialog*>())
            open->reject();
    });
    d.runUntil(5000);
    probe.start(0);
    d.at(d.h.clock.now + 10, [&](Stage&) { h.click(40, 189 + 20); }); // Export
    d.runUntil(d.h.clock.now + 2000);

    ASSERT_TRUE(askedAt) << "the export was sent";
    EXPECT_FALSE(loopRan) << "an event loop ran inside the tick";
    QFileDialog* open = w.dialog->pending();
    ASSERT_TRUE(open);
    EXPECT_TRUE(open->isVisible());
    EXPECT_EQ(open->windowModality(), Qt::WindowModal);
    EXPECT_FALSE(w.stage->isEnabled()) << "the stage takes input behind the dialog";
    EXPECT_GT(h.stage->ticks(), *askedAt + 24) << "the ticks stood still while the dialog was open";
    EXPECT_TRUE(w.results.empty());
    EXPECT_EQ(out.entries(), 0u);

    // The typed name gets ".csv"; the file holds the very bytes the store sent.
    open->selectFile(QString::fromStdString((out.path / "report").string()));
    static_cast<QDialog*>(open)->accept(); // QFileDialog's own checks the name
    EXPECT_EQ(w.results, std::vector<FileResult>{FileResult{}});
    EXPECT_EQ(std::count(sent.begin(), sent.end(), '\n'), 3) << sent;
    EXPECT_EQ(out.read("report.csv"), sent);
    EXPECT_EQ(out.entries(), 1u);
    EXPECT_TRUE(w.stage->isEnabled());
    EXPECT_FALSE(w.dialog->pending());
}

// How a question ends, and what it leaves: the file written, if any, and the stage.
struct Ending {
    const char* name;
    std::function<void(ExportWindow&, const std::string& folder)> answer;
    bool written;
    bool stageBack; // the stage takes input again
};

void PrintTo(const Ending& e, std::ostream* os)
{
    *os << e.name;
}

class AnExportQuestion : public ::testing::TestWithParam<Ending> {};

TEST_P(AnExportQuestion, EndsAsTheUserLeavesIt)
{
    const Ending& e = GetParam();
    TempDir out;
    ExportWindow w;
    // Every byte sent is written, a zero byte in a name too.
    constexpr char kSent[] = "\"first\"\r\n\"\0rest\"\r\n";
    const std::string sent(kSent, sizeof kSent - 1);
    w.bridge.onCommand("export", sent);
    ASSERT_TRUE(w.dialog->pending());
    e.answer(w, out.path.string());

    const QList<QFileDialog*> dialogs = w.window.findChildren<QFileDialog*>();
    EXPECT_TRUE(std::none_of(dialogs.begin(), dialogs.end(), [](QFileDialog* f) { return f->isVisible(); }))
        << "a dialog is still open";
    EXPECT_FALSE(w.dialog && w.dialog->pending());
    if (e.written) {
        EXPECT_EQ(w.results, std::vector<FileResult>{FileResult{}});
        EXPECT_EQ(out.read("report.csv"), sent);
    } else {
        EXPECT_TRUE(w.results.empty());
    }
    EXPECT_EQ(out.entries(), e.written ? 1u : 0u);
    if (e.stageBack) {
        EXPECT_TRUE(w.stage->isEnabled());
    }
}

void accept(ExportWindow& w, const std::string& folder)
{
    QFileDialog* open = w.dialog->pending();
    open->selectFile(QString::fromStdString(folder + "/report"));
    static_cast<QDialog*>(open)->accept(); // QFileDialog's own checks the name
}

INSTANTIATE_TEST_SUITE_P(
    Table, AnExportQuestion,
    ::testing::Values(
        Ending{"Named", accept, true, true},
        Ending{"Cancelled", [](ExportWindow& w, const std::string&) { w.dialog->pending()->reject(); }, false,
               true},
        // A second request while one is open brings the open one to the front: one
        // dialog, and its answer writes what it was opened for.
        Ending{"AskedAgainThenNamed",
               [](ExportWindow& w, const std::string& folder) {
                   QFileDialog* first = w.dialog->pending();
                   w.bridge.onCommand("export", "\"second\"\r\n");
                   EXPECT_EQ(w.dialog->pending(), first);
                   EXPECT_EQ(w.window.findChildren<QFileDialog*>().size(), 1);
                   accept(w, folder);
               },
               true, true},
        // The window goes with the question open: nothing is written.
        Ending{"WindowClosed", [](ExportWindow& w, const std::string&) { w.dialog.reset(); }, false, false}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace horavel::test
