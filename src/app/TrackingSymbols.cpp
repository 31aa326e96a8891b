// The tracking screen's symbols: the three status indicators with their 44-frame
// timelines, and the header with its fields.
#include "MainTimeline.h"
#include "screens/tracking/Header.h"
#include "screens/tracking/Icon.h"
#include "screens/tracking/TrackingButton.h"

#include "Blur.h"

namespace horavel::app {
namespace {

// An anonymous one-frame symbol around one piece of content, so that it can be placed
// as a named child clip.
SymbolRef symbolHolding(PlacementContent content, double x = 0, double y = 0)
{
    // The child sits in frame 1 with an empty instance name, so a caller names the holder it
    // places, not the content inside it.
    auto def = std::make_shared<SymbolDef>();
    def->frame(1).place.push_back(placement(1, std::move(content), {}, x, y));
    def->finalize();
    return def;
}

TextFieldDef whiteText(const Text& text, double width, double height, const Text& variable = {})
{
    // Callers give either a fixed text or a variable name: the header's bound fields pass an empty
    // text, its labels and the indicators' labels no variable.
    TextFieldDef def;
    def.width = width;
    def.height = height;
    def.text = text;
    def.format = TextFormat{u"Helvetica 55 Roman", 16, 0xFFFFFF};
    def.selectable = false;
    def.variable = variable;
    return def;
}

// Blurred both ways, with room for the blur to spread on every side.
PictureRef blurredAllRound(const PictureRef& sharp, int radius)
{
    // For the radius of 3 used below, the first two numbers passed are 9 and the last two 3.
    return blurredPicture(sharp, 3 * radius, 3 * radius, radius, radius);
}

} // namespace

void defineTrackingSymbols(Library& library, const std::map<std::string, PictureRef>& pictures)
{
    // A name that is not in the map gives a null picture; operator[] would insert an entry and so
    // cannot be used on a const map.
    auto picture = [&](const std::string& name) -> PictureRef {
        const auto it = pictures.find(name);
        return it == pictures.end() ? nullptr : it->second;
    };
    // The linkage strings must match those in bindTrackingClasses() letter for letter, since the
    // class is bound by that name.
    struct Indicator {
        const char* linkage;
        const char* icon;
        const char16_t* label;
    };
    for (const Indicator& ind : {Indicator{"RUNNING_MCL", "icon_running", u"Running"},
                                 Indicator{"PAUSED_MCL", "icon_paused", u"Paused"},
                                 Indicator{"STOPPED_MCL", "icon_stopped", u"Stopped"}}) {
        auto def = std::make_shared<SymbolDef>(ind.linkage);
        const PictureRef sharp = picture(ind.icon);
        auto& first = def->frame(1);
        first.place.push_back(placement(1, symbolHolding(sharp), u"normal_mcl"));
        first.place.push_back(placement(2, symbolHolding(blurredAllRound(sharp, 3)), u"blurred_mcl"));
        first.place.push_back(placement(3, symbolHolding(whiteText(ind.label, 80, 22)), u"label_mcl",
                                        ui::Icon::kLabelX, ui::Icon::kLabelY));
        using namespace ui::icon_frame;
        // Both ends are included, so the rest and hand-over frames get a script too. The frame
        // number is captured by value because the scripts run after this loop has ended.
        for (int frame = kRest; frame <= kHandOver; ++frame)
            def->frame(frame).script = [frame](Clip& self) {
                // The cast succeeds for a clip created through the ui::Icon binding, which then
                // decides what each frame does. Another kind of clip halts on the rest and settled
                // frames and plays through the others.
                if (auto* icon = dynamic_cast<ui::Icon*>(&self))
                    icon->frameScript(frame);
                else if (frame == kRest || frame == kSettled)
                    self.stop();
            };
        def->frame(kIn).sounds.push_back("ICON_IN_SND");
        def->frame(kLabelIn).sounds.push_back("LABEL_IN_SND");
        def->frame(kOut).sounds.push_back("ICON_OUT_SND");
        def->frame(kLabelOut).sounds.push_back("LABEL_OUT_SND");
        // The labels share their constants with the icon sounds, so a jump to "in" or "out" lands
        // on the frame that carries the matching sound.
        def->label("in", kIn);
        def->label("out", kOut);
        def->finalize();
        library.addSymbol(def);
    }
    // The header: four bound fields and two labels, white Helvetica at 16 px. Each
    // field's box begins 2 px left of and above where its text starts.
    auto header = std::make_shared<SymbolDef>("HEADER_MCL");
    auto& f = header->frame(1);
    f.place.push_back(placement(1, whiteText({}, 316.45, 22.9, u"project"), u"project_tf", 0, 0));
    f.place.push_back(placement(2, whiteText({}, 219, 23.1, u"started_on"), u"started_on_tf", 0, 21));
    // The boxes overlap slightly: this one ends at 369.1 + 46.4 = 415.5, while its value begins at
    // 411.75. The rows do too, as the first is 22.9 high and the second starts at 21.
    f.place.push_back(placement(3, whiteText(u"Total", 46.4, 22.9), {}, 369.1, 0));
    f.place.push_back(placement(4, whiteText({}, 66.5, 22.9, u"total"), u"total_tf", 411.75, 0));
    f.place.push_back(placement(5, whiteText(u"Paused", 63.6, 22.9), {}, 350.8, 21));
    f.place.push_back(placement(6, whiteText({}, 66.5, 22.9, u"paused"), u"paused_tf", 411.8, 21));
    header->finalize();
    library.addSymbol(header);
}

void bindTrackingClasses(Library& library)
{
    // Ids 0 to 3 give TRACKING_BTN_0_MCL to TRACKING_BTN_3_MCL. Each factory call makes a new
    // object, so no two clips share state through it.
    for (int id = 0; id < 4; ++id)
        library.bindClass("TRACKING_BTN_" + std::to_string(id) + "_MCL",
                          [] { return std::make_shared<ui::TrackingButton>(); });
    for (const char* name : {"RUNNING_MCL", "PAUSED_MCL", "STOPPED_MCL"})
        library.bindClass(name, [] { return std::make_shared<ui::Icon>(); });
    library.bindClass("HEADER_MCL", [] { return std::make_shared<ui::Header>(); });
}

} // namespace horavel::app
