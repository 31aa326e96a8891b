#include "MainTimeline.h"

#include "AssetLibrary.h"
#include "Data.h"
#include "Stage.h"
#include "screens/AppContext.h"
#include "screens/InstanceNames.h"
#include "screens/LayoutRule.h"
#include "screens/projects/List.h"
#include "screens/projects/MenuButton.h"
#include "screens/projects/ProjectList.h"
#include "screens/projects/ProjectsScreen.h"
#include "screens/tracking/Header.h"
#include "screens/tracking/TrackingScreen.h"

namespace horavel::app {
namespace {

constexpr int kBackgroundDepth = 1;
// The command buttons stand eight depths apart on both projects screens.
constexpr int kCommandButtonDepthStep = 8;

// The four command buttons in their column, the first at `firstDepth`.
std::vector<Placement> commandButtons(int firstDepth)
{
    std::vector<Placement> buttons;
    for (int id = 0; id < ui::MenuButton::kCount; ++id) {
        const std::string n = std::to_string(id);
        buttons.push_back(placement(firstDepth + kCommandButtonDepthStep * id, "BTN_" + n + "_MCL",
                                    ui::names::commandButton(id), ui::MenuButton::kStageX,
                                    ui::MenuButton::kStageY[id]));
    }
    return buttons;
}

// Either projects screen: its parts bound, then the list's reveal.
void enterProjects(Clip& root)
{
    if (const ui::ProjectsScreen* screen = ui::ProjectsScreen::attach(root))
        if (auto list = screen->list())
            list->init();
    root.stop();
}

// Frame 2: the controller, then the store from `input`, then the layout rule.
void startUp(Clip& root, const ReadAheadSource& source)
{
    Stage* stage = root.stage();
    if (!stage)
        return;
    const std::shared_ptr<ReadAhead> ahead = source ? source(*stage) : nullptr;
    ui::AppContext& app = ui::AppContext::make(*stage);
    const SharedText* input = root.findVariable(u"input");
    const bool readAlready = ahead && input && ahead->input.sameAs(*input);
    // The store takes the data file's text: nothing reads `input` after this, and the
    // root keeps the text once, as `debug`, not twice.
    std::optional<SharedText> taken = root.takeVariable(u"input");
    SharedText text = taken ? std::move(*taken) : SharedText(u"void");
    app.setStore(readAlready ? Data::create(std::move(text), std::move(ahead->records), app)
                             : Data::create(std::move(text), app));
    root.gotoAndStop(ui::projectsLayoutFor(app.store()->getNumberOfProjects()));
}

// A screen replaces the one before it: whatever that one placed goes, except its
// background, whose depth the new background takes over.
std::vector<int> leavingDepths(const Frame& previous)
{
    std::vector<int> depths;
    for (const Placement& p : previous.place)
        if (p.depth != kBackgroundDepth)
            depths.push_back(p.depth);
    return depths;
}

} // namespace

SymbolRef makeMainTimeline(const AssetLibrary& assets, ReadAheadSource readAhead)
{
    auto main = std::make_shared<SymbolDef>("main");
    // 1: the start-up background, for one tick.
    main->frame(1).place.push_back(placement(kBackgroundDepth, assets.picture("bg_startup")));
    // 2: the start-up script, which leaves at once.
    main->frame(2).script = [readAhead = std::move(readAhead)](Clip& root) { startUp(root, readAhead); };
    // 3: `projects_large`.
    {
        auto& f = main->frame(3);
        f.place = {placement(kBackgroundDepth, assets.picture("bg_projects_large")),
                   placement(2, std::string("LARGE_LIST_MCL"), ui::names::kList, ui::ProjectList::kStageX,
                             ui::ProjectList::kStageY)};
        for (Placement& button : commandButtons(4))
            f.place.push_back(std::move(button));
        f.place.push_back(placement(36, std::string("POPUP_NEW_TASK_MCL"), ui::names::kPopupNewTask));
        f.place.push_back(placement(51, std::string("POPUP_DELETE_MCL"), ui::names::kPopupDelete));
        f.script = enterProjects;
        main->label("projects_large", 3);
    }
    // 4: `projects`, the list behind a clipping window with the scrollbar.
    {
        auto& f = main->frame(4);
        f.remove = leavingDepths(main->frame(3));
        Placement mask = placement(2, ShapeDef{ui::List::kWindow}, u"");
        mask.clipDepth = 5;
        TextFieldDef debug;
        debug.width = 104;
        debug.height = 16.05;
        debug.text = u"Debugging";
        debug.format = TextFormat{u"DINMittelschrift", 10, 0xFFFFFF};
        debug.selectable = true;
        debug.variable = u"debug";
        f.place = {placement(kBackgroundDepth, assets.picture("bg_projects")), mask,
                   placement(3, std::string("LIST_MCL"), ui::names::kList, ui::ProjectList::kStageX,
                             ui::ProjectList::kStageY),
                   placement(6, std::string("SCROLLBAR_MCL"), ui::names::kScrollbar, 497, 11)};
        for (Placement& button : commandButtons(12))
            f.place.push_back(std::move(button));
        f.place.push_back(placement(44, std::string("POPUP_NEW_TASK_MCL"), ui::names::kPopupNewTask));
        f.place.push_back(placement(59, std::string("POPUP_DELETE_MCL"), ui::names::kPopupDelete));
        f.place.push_back(placement(72, debug, ui::names::kDebugField, 10, -4.35));
        f.script = enterProjects;
        main->label("projects", 4);
    }
    // 5: `tracking`.
    {
        auto& f = main->frame(5);
        f.remove = leavingDepths(main->frame(4));
        f.place = {placement(kBackgroundDepth, assets.picture("bg_tracking")),
                   placement(2, std::string("TRACKING_BTN_0_MCL"), ui::names::trackingButton(0), 11, 69),
                   placement(8, std::string("TRACKING_BTN_1_MCL"), ui::names::trackingButton(1), 140, 69),
                   placement(14, std::string("TRACKING_BTN_2_MCL"), ui::names::trackingButton(2), 269, 69),
                   placement(20, std::string("TRACKING_BTN_3_MCL"), ui::names::trackingButton(3), 381, 69),
                   placement(26, std::string("STOPPED_MCL"), ui::names::kStopped, 191, 196),
                   placement(32, std::string("PAUSED_MCL"), ui::names::kPaused, 191, 196),
                   placement(38, std::string("RUNNING_MCL"), ui::names::kRunning, 191, 196),
                   placement(44, std::string("HEADER_MCL"), ui::names::kHeader, 21, 14, 0)};
        f.script = [](Clip& root) {
            if (const ui::TrackingScreen* screen = ui::TrackingScreen::attach(root))
                if (auto header = screen->header())
                    header->enter();
        };
        main->label("tracking", 5);
    }
    // 16: the stopped indicator comes in; the timeline rests here.
    main->frame(16).script = [](Clip& root) {
        const ui::TrackingScreen* screen = ui::TrackingScreen::of(root);
        if (auto stopped = screen ? screen->indicator(ui::TrackingScreen::Indicator::Stopped) : nullptr)
            stopped->gotoAndPlay("in");
        root.stop();
    };
    main->finalize();
    return main;
}

} // namespace horavel::app
