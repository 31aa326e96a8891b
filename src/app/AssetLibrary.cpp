/*
 * Turns the files embedded in the executable into the library of pictures, faces, sounds and
 * symbols that a stage plays from. load() drives it in a fixed order: resources are registered,
 * pictures and sounds are read, symbols are composed from the pictures, and classes are bound to
 * the symbols' linkage names. The name-to-picture map is the state these steps share, and it has
 * to be full before symbols are defined, because an unknown name yields a null picture and no
 * error.
 */
#include "AssetLibrary.h"

#include "BakedPictures.h"
#include "Blur.h"
#include "MainTimeline.h"
#include "audio/Wav.h"
#include "screens/projects/LargeList.h"
#include "screens/projects/List.h"
#include "screens/projects/MenuButton.h"
#include "screens/projects/PopupDelete.h"
#include "screens/projects/PopupNewTask.h"
#include "screens/projects/Scrollbar.h"
#include "screens/projects/Scroller.h"

#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QResource>

// The resources live in this static library; they must be registered by name.
static void registerEmbeddedAssets()
{
    // Q_INIT_RESOURCE declares a function at the point of use and cannot be used inside a
    // namespace, so this function stays at global scope. Without these calls the linker may drop
    // the resource objects and the ":/" paths would find nothing.
    Q_INIT_RESOURCE(assets);
    Q_INIT_RESOURCE(baked);
    Q_INIT_RESOURCE(in_place);
}

namespace horavel::app {
namespace {

// The bytes of an embedded file, read where they lie when it is stored uncompressed.
QByteArray resource(const QString& path)
{
    // fromRawData copies nothing: the array points into the resource data and does not own it.
    const QResource r(path);
    if (r.isValid() && r.compressionAlgorithm() == QResource::NoCompression)
        return QByteArray::fromRawData(reinterpret_cast<const char*>(r.data()),
                                       static_cast<qsizetype>(r.size()));
    // Reached for compressed files, which readAll unpacks into an array of its own, and for
    // missing ones, which come back as an empty array.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A symbol of its own holding one picture, for children like `active_mcl`.
SymbolRef pictureSymbol(PictureRef picture)
{
    // The definition gets no linkage name and is not added to the library, so just the placements
    // that hold the reference can reach it. finalize() comes after the frame is filled.
    auto def = std::make_shared<SymbolDef>();
    def->frame(1).place.push_back(placement(1, std::move(picture)));
    def->finalize();
    return def;
}

// One row per command button. The id selects the "btn<id>_..." pictures and the entry in
// MenuButton::kStageY, so a new id needs both.
struct CommandButton {
    const char* linkage;
    int id;
    int pressedY; // the Delete button's press picture starts one pixel lower
};
// Read by defineSymbols and again by bindClasses, so a row added here gets its symbol and its
// class together.
const CommandButton kCommandButtons[] = {
    {"BTN_0_MCL", 0, 0}, {"BTN_1_MCL", 1, 0}, {"BTN_2_MCL", 2, 1}, {"BTN_3_MCL", 3, 0}};

} // namespace

const std::vector<std::string>& AssetLibrary::linkageNames()
{
    // Built on the first call and returned by reference from then on. The loading steps below do
    // not read this list, so a name added here creates no symbol or sound by itself.
    static const std::vector<std::string> names = {"LIST_ROLL_OVER_SND",
                                                   "PANEL_SELECT_SND",
                                                   "BUTTON_PRESS_SND",
                                                   "BUTTON_ROLL_OVER_SND",
                                                   "DARK_PANEL_MCL",
                                                   "DARK_PANEL_LARGE_MCL",
                                                   "LIGHT_PANEL_MCL",
                                                   "LIGHT_PANEL_LARGE_MCL",
                                                   "SELECTED_PANEL_MCL",
                                                   "SELECTED_PANEL_LARGE_MCL",
                                                   "COLONS_MCL",
                                                   "SCROLLER_UPPER_MCL",
                                                   "SCROLLER_INTERMED_MCL",
                                                   "SCROLLER_DOWNER_MCL",
                                                   "SCROLLER_MCL",
                                                   "SCROLLBAR_MCL",
                                                   "LIST_MCL",
                                                   "LARGE_LIST_MCL",
                                                   "BTN_0_MCL",
                                                   "BTN_1_MCL",
                                                   "BTN_2_MCL",
                                                   "BTN_3_MCL",
                                                   "POPUP_NEW_TASK_MCL",
                                                   "POPUP_DELETE_MCL",
                                                   "TRACKING_BTN_0_MCL",
                                                   "TRACKING_BTN_1_MCL",
                                                   "TRACKING_BTN_2_MCL",
                                                   "TRACKING_BTN_3_MCL",
                                                   "RUNNING_MCL",
                                                   "PAUSED_MCL",
                                                   "STOPPED_MCL",
                                                   "HEADER_MCL"};
    return names;
}

AssetLibrary::AssetLibrary() : m_library(std::make_shared<Library>())
{
}

std::shared_ptr<AssetLibrary> AssetLibrary::load()
{
    // Has to come first, since pictures, fonts and sounds are all opened through resource paths.
    registerEmbeddedAssets();
    std::shared_ptr<AssetLibrary> assets(new AssetLibrary());
    assets->loadPictures();
    assets->loadFacesAndSounds();
    assets->defineSymbols();
    assets->bindClasses();
    return assets;
}

PictureRef AssetLibrary::picture(const std::string& name) const
{
    // find() leaves the map unchanged for an unknown name, where operator[] would insert a null
    // entry that pictureNames() would then report.
    const auto it = m_pictures.find(name);
    return it == m_pictures.end() ? nullptr : it->second;
}

std::vector<std::string> AssetLibrary::pictureNames() const
{
    std::vector<std::string> names;
    names.reserve(m_pictures.size());
    for (const auto& entry : m_pictures)
        names.push_back(entry.first);
    return names;
}

QIcon AssetLibrary::icon() const
{
    QIcon icon;
    // A size whose picture is absent is skipped, and with none of the three the icon is null.
    // QPixmap needs a running GUI application, so this cannot be called before one exists.
    for (int size : {16, 32, 48})
        if (const PictureRef p = picture("app_icon_" + std::to_string(size)))
            icon.addPixmap(QPixmap::fromImage(p->image()));
    return icon;
}

void AssetLibrary::loadPictures()
{
    // The stage-resolution pictures were decoded when the app was built and are drawn
    // from where they lie in the executable; the finest ones, drawn three times finer,
    // are decoded only when a screen with more device pixels needs them.
    const QResource baked(":/baked/pictures.bin");
    const uchar* data = baked.data();
    // data() gives the packed bytes when the resource is compressed, so they are unpacked first.
    // The result goes into a member, not a local, because the pictures keep drawing from these
    // bytes after this function returns.
    if (baked.compressionAlgorithm() != QResource::NoCompression) {
        m_unpackedPictures = baked.uncompressedData();
        data = reinterpret_cast<const uchar*>(m_unpackedPictures.constData());
    }
    // For an uncompressed resource uncompressedSize() equals size(), so the one call fits both
    // branches above.
    const auto bytes = static_cast<std::size_t>(baked.uncompressedSize());
    for (BakedPicture& picture : readBakedPictures(data, bytes)) {
        // Name and size are copied out here because the image is moved away below, while the
        // function that makes finer pictures may run much later.
        const QString name = QString::fromStdString(picture.name);
        const QSize size = picture.image.size();
        auto finer = [name, size](int scale) {
            // The finest file serves the other scales too. A picture of 120 by 60 asked for at
            // scale 2 is shrunk from the finest one to exactly 240 by 120; ignoring the aspect
            // ratio keeps rounding in the file's size from changing that result. A missing file
            // returns a null image.
            QImage finest(QString(":/pictures/%1x/%2.png").arg(Picture::kFinestScale).arg(name));
            if (finest.isNull() || scale == Picture::kFinestScale)
                return finest;
            return finest.scaled(size * scale, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        };
        m_pictures[picture.name] = std::make_shared<Picture>(std::move(picture.image), QPointF(), finer);
    }
}

PictureRef AssetLibrary::horizontallyBlurred(const std::string& name, int radius, QPointF at, BlurRoom room)
{
    // The vertical room and radius are both 0, so rows do not mix. With Spread the room is three
    // times the radius, 9 for radius 3 and 12 for radius 4; otherwise it is 0 and the blur stays
    // inside the picture's own box.
    return blurredPicture(picture(name), room == BlurRoom::Spread ? 3 * radius : 0, 0, radius, 0, at);
}

void AssetLibrary::loadFacesAndSounds()
{
    // Text formats choose a face by these exact names, as the popup's name field does with
    // DINMittelschrift, so a name changed here must change there too.
    m_library->addFace(u"Helvetica 55 Roman", std::make_shared<Face>(resource(":/fonts/HoravelSans.ttf")));
    m_library->addFace(u"DINMittelschrift", std::make_shared<Face>(resource(":/fonts/HoravelNarrow.ttf")));
    for (const char* name :
         {"LIST_ROLL_OVER_SND", "PANEL_SELECT_SND", "BUTTON_PRESS_SND", "BUTTON_ROLL_OVER_SND",
          "MENU_BUTTON_PRESS_SND", "ICON_IN_SND", "LABEL_IN_SND", "ICON_OUT_SND", "LABEL_OUT_SND"}) {
        // The view handed to readWav does not own its bytes, so the array is held in a local until
        // parsing is done. A file that readWav rejects is left out of the library and loading goes
        // on.
        const QByteArray bytes = resource(QString(":/sounds/%1.wav").arg(name));
        if (PcmRef pcm = readWav(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()))))
            m_library->addSound(name, pcm);
    }
}

void AssetLibrary::defineSymbols()
{
    // The two helpers split the work: symbol() starts a definition under its linkage name, and
    // add() finalizes and registers it. Placements therefore have to be pushed between the two
    // calls.
    auto symbol = [&](const std::string& linkage) { return std::make_shared<SymbolDef>(linkage); };
    auto add = [&](const std::shared_ptr<SymbolDef>& def) {
        def->finalize();
        m_library->addSymbol(def);
    };
    // Row bands and the colons overlay lie from y 1 of their row.
    const std::pair<const char*, const char*> bands[] = {{"DARK_PANEL_MCL", "dark_panel"},
                                                         {"DARK_PANEL_LARGE_MCL", "dark_panel_large"},
                                                         {"LIGHT_PANEL_MCL", "light_panel"},
                                                         {"LIGHT_PANEL_LARGE_MCL", "light_panel_large"},
                                                         {"SELECTED_PANEL_MCL", "selected_panel"},
                                                         {"SELECTED_PANEL_LARGE_MCL", "selected_panel_large"},
                                                         {"COLONS_MCL", "colons"}};
    // The linkage name and the picture name are separate strings, so either can be renamed without
    // the other. The empty third argument leaves the band without an instance name.
    for (const auto& [linkage, file] : bands) {
        auto def = symbol(linkage);
        def->frame(1).place.push_back(placement(1, picture(file), {}, 0, 1));
        add(def);
    }
    // Scrollbar pieces, the thumb and the bar.
    const std::pair<const char*, const char*> pieces[] = {{"SCROLLER_UPPER_MCL", "scroller_upper"},
                                                          {"SCROLLER_INTERMED_MCL", "scroller_intermed"},
                                                          {"SCROLLER_DOWNER_MCL", "scroller_downer"}};
    for (const auto& [linkage, file] : pieces) {
        auto def = symbol(linkage);
        def->frame(1).place.push_back(placement(1, picture(file)));
        add(def);
    }
    // These symbols place nothing themselves; bindClasses attaches List, LargeList and Scroller to
    // the same names.
    for (const char* empty : {"SCROLLER_MCL", "LIST_MCL", "LARGE_LIST_MCL"})
        add(symbol(empty));
    {
        auto def = symbol("SCROLLBAR_MCL");
        auto& f = def->frame(1);
        f.place.push_back(
            placement(1, SimpleButtonDef{QRectF(0, 0, 11, 11), picture("scroll_up"), {}, {}}, u"up_btn"));
        // The thumb is placed by linkage name, not by a picture. It starts at y 11, right under
        // the up button, and the down button takes y 230 to 241, which leaves 219 pixels between
        // the two buttons.
        f.place.push_back(placement(2, std::string("SCROLLER_MCL"), u"scroller_mcl", 0, 11));
        f.place.push_back(placement(3, SimpleButtonDef{QRectF(0, 0, 11, 11), picture("scroll_down"), {}, {}},
                                    u"down_btn", 0, 230));
        add(def);
    }
    // Command buttons: the muted face sits on the panel it covers, so it is opaque.
    const PictureRef panel = picture("bg_projects_large");
    for (const CommandButton& b : kCommandButtons) {
        const std::string n = std::to_string(b.id);
        const PictureRef overlay = picture("btn" + n + "_active");
        // The same composition at any scale, from the two pictures' variants: the
        // panel under the button where the screens place it.
        auto compose = [x = static_cast<int>(ui::MenuButton::kStageX),
                        y = static_cast<int>(ui::MenuButton::kStageY[b.id])](const QImage& under,
                                                                             const QImage& over, int scale) {
            // A null input gives a null result, so a finer variant that could not be loaded is not
            // mixed with one that could.
            if (under.isNull() || over.isNull())
                return QImage();
            // Stage coordinates are multiplied by the scale because the panel variant is that much
            // larger, while the overlay's width and height are already in scaled pixels.
            QImage out = under.copy(x * scale, y * scale, over.width(), over.height());
            // Both ratios are set to 1 so that the drawing works pixel for pixel. With a higher
            // ratio left on either image, the overlay would be drawn at the wrong size on the
            // cut-out.
            out.setDevicePixelRatio(1);
            QImage top = over;
            top.setDevicePixelRatio(1);
            // The temporary painter ends with this statement, so nothing is still painting on the
            // image when it is returned.
            QPainter(&out).drawImage(0, 0, top);
            return out;
        };
        // The picture is given functions in place of finished images, and they hold both
        // references by value, which keeps panel and overlay alive. If either is missing, an empty
        // picture takes its place so that active_mcl still exists.
        PictureRef face;
        if (overlay && panel)
            face = std::make_shared<Picture>(
                overlay->size(),
                [compose, panel, overlay] { return compose(panel->image(), overlay->image(), 1); }, QPointF(),
                [compose, panel, overlay](int scale) {
                    return compose(panel->finer(scale), overlay->finer(scale), scale);
                });
        else
            face = std::make_shared<Picture>(QImage());
        auto def = symbol(b.linkage);
        auto& f = def->frame(1);
        f.place.push_back(placement(1, pictureSymbol(face), u"active_mcl", 0, 0, 0));
        f.place.push_back(
            placement(2, pictureSymbol(picture("btn" + n + "_hovered")), u"hovered_mcl", 0, 0, 0));
        // The second value of the offset is pressedY, so button 2 has its blurred press picture at
        // y 1 and the others at y 0.
        f.place.push_back(placement(
            3, pictureSymbol(horizontallyBlurred("btn" + n + "_pressed", 3, QPointF(0, b.pressedY))),
            u"pressed_mcl", 0, 0, 0));
        // The hit area follows the face's height and falls back to 60 when the face picture is
        // missing.
        const double height = overlay ? overlay->image().height() : 60;
        // The hit area has no picture of its own and sits at the highest depth, over the three
        // looks. It runs from x -7 to 70, so it reaches a little left of the face.
        f.place.push_back(placement(4,
                                    SimpleButtonDef{QRectF(-7, 0, 77, height), nullptr,
                                                    "BUTTON_ROLL_OVER_SND", "MENU_BUTTON_PRESS_SND"},
                                    u"hit_btn"));
        add(def);
    }
    // Popups.
    auto popup = [&](const char* linkage, const char* background, const char* first, const char* second,
                     bool nameField) {
        auto def = symbol(linkage);
        auto& f = def->frame(1);
        f.place.push_back(placement(1, picture(background)));
        // Without the field depth 2 stays empty. The later placements keep their depths, so both
        // popups share one layout.
        if (nameField) {
            TextFieldDef field;
            field.width = 190;
            field.height = 15.9;
            field.format = TextFormat{u"DINMittelschrift", 10, 0xFFFFFF};
            field.editable = true;
            field.selectable = true;
            f.place.push_back(placement(2, field, u"task_name_tf", 163, 111.5));
        }
        // Picture names are built from the two words given: "create" leads to popup_create_lit
        // here and popup_create_face for the pressed look below.
        f.place.push_back(placement(3, pictureSymbol(picture(std::string("popup_") + first + "_lit")),
                                    u"btn_1_hovered_mcl", 102, 176, 0));
        f.place.push_back(placement(4, pictureSymbol(picture(std::string("popup_") + second + "_lit")),
                                    u"btn_2_hovered_mcl", 292, 176, 0));
        f.place.push_back(
            placement(5, pictureSymbol(horizontallyBlurred(std::string("popup_") + first + "_face", 4)),
                      u"btn_1_pressed_mcl", 102, 176, 0));
        f.place.push_back(
            placement(6, pictureSymbol(horizontallyBlurred(std::string("popup_") + second + "_face", 4)),
                      u"btn_2_pressed_mcl", 292, 176, 0));
        // The rectangle is centred on its origin, so the placements below give the middle of each
        // button. At 164, 189 it covers x 90 to 238 and y 173 to 205; the second starts at x
        // 276.95, so the two do not overlap.
        const SimpleButtonDef hit{QRectF(-74, -16, 148, 32), nullptr, "BUTTON_ROLL_OVER_SND",
                                  "BUTTON_PRESS_SND"};
        f.place.push_back(placement(7, hit, u"hit_1_btn", 164, 189));
        f.place.push_back(placement(8, hit, u"hit_2_btn", 350.95, 189));
        add(def);
    };
    // The first word is the left button, btn_1, and the second the right one, btn_2.
    popup("POPUP_NEW_TASK_MCL", "popup_new_task_bg", "create", "cancel", true);
    popup("POPUP_DELETE_MCL", "popup_delete_bg", "yes", "no", false);
    // Tracking buttons.
    for (int id = 0; id < 4; ++id) {
        const std::string n = std::to_string(id);
        auto def = symbol("TRACKING_BTN_" + n + "_MCL");
        auto& f = def->frame(1);
        f.place.push_back(
            placement(1, pictureSymbol(picture("tbtn" + n + "_active")), u"active_mcl", 0, 0, 0));
        f.place.push_back(
            placement(2, pictureSymbol(picture("tbtn" + n + "_hovered")), u"hovered_mcl", 0, 0, 0));
        // KeepBox adds no room around the picture, so this blur stays within the button's own
        // bounds, at radius 4.
        f.place.push_back(placement(
            3, pictureSymbol(horizontallyBlurred("tbtn" + n + "_pressed", 4, {}, BlurRoom::KeepBox)),
            u"pressed_mcl", 0, 0, 0));
        add(def);
    }
    // Takes the picture map itself, so it too depends on loadPictures having run.
    defineTrackingSymbols(*m_library, m_pictures);
}

void AssetLibrary::bindClasses()
{
    using namespace horavel::ui;
    // Each factory returns a new object on every call, so two clips made from one symbol need not
    // share state.
    m_library->bindClass("LIST_MCL", [] { return std::make_shared<List>(); });
    m_library->bindClass("LARGE_LIST_MCL", [] { return std::make_shared<LargeList>(); });
    m_library->bindClass("SCROLLBAR_MCL", [] { return std::make_shared<Scrollbar>(); });
    m_library->bindClass("SCROLLER_MCL", [] { return std::make_shared<Scroller>(); });
    // The four command buttons share one class, and the linkage names come from the same table
    // that defined their symbols, so the two cannot drift apart.
    for (const CommandButton& b : kCommandButtons)
        m_library->bindClass(b.linkage, [] { return std::make_shared<MenuButton>(); });
    m_library->bindClass("POPUP_NEW_TASK_MCL", [] { return std::make_shared<PopupNewTask>(); });
    m_library->bindClass("POPUP_DELETE_MCL", [] { return std::make_shared<PopupDelete>(); });
    bindTrackingClasses(*m_library);
}

} // namespace horavel::app
