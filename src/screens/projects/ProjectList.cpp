#include "ProjectList.h"

#include "ProjectsScreen.h"
#include "Stage.h"
#include "easing/Type2In.h"
#include "easing/Type2Out.h"
#include "easing/Type4Out.h"
#include "screens/Interface.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace horavel::ui {

using Easing::Property;

namespace {

// A row's eight children, at these depths among the row's own eight: the three panels,
// the four texts, then the colons over them.
constexpr int kChildrenPerRow = 8;
constexpr int kLightPanelDepth = 0, kDarkPanelDepth = 1, kSelectedPanelDepth = 2, kFirstFieldDepth = 3,
              kColonsDepth = 7;
// The texts' boxes: the name from x 3, each time 90 px wide, all 16 px high from a
// pixel above the row.
constexpr double kNameX = 3, kTimeWidth = 90, kFieldHeight = 16, kFieldRise = 1;
constexpr double kFontSize = 10;
constexpr QRgb kBlackInk = 0x000000, kWhiteInk = 0xFFFFFF;
constexpr double kOpaque = 100;
// The fades of a row, in ticks. The selected panel runs from 60 by 100: it shows at 60 %
// at once and is solid from its eighth tick on; toggled off it fades from 60 to 0.
constexpr int kRevealTicks = 18; // the black flare fading off a row as it shows
constexpr int kHoverTicks = 12;
constexpr double kSelectFrom = 60, kSelectBy = 100;
constexpr int kSelectTicks = 64;
constexpr int kUnselectTicks = 12;

QRgb inkColour(bool white)
{
    return white ? kWhiteInk : kBlackInk;
}

// prefix + i + suffix, e.g. "lp_12_mcl", without temporaries: a list builds many.
Text rowName(std::string_view prefix, int i, std::string_view suffix)
{
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, i).ptr;
    Text name;
    name.reserve(prefix.size() + static_cast<std::size_t>(end - digits) + suffix.size());
    for (std::string_view part :
         {prefix, std::string_view(digits, static_cast<std::size_t>(end - digits)), suffix})
        for (char c : part)
            name.push_back(static_cast<char16_t>(c));
    return name;
}

template <typename T> void setAlpha(const std::weak_ptr<T>& weak, double alpha)
{
    if (auto o = weak.lock())
        o->set_alpha(alpha);
}

} // namespace

void ProjectList::onConstruct()
{
    roll_over_snd.attachSound(*this, "LIST_ROLL_OVER_SND");
    listenMouse();
    listenEnterFrame();
}

std::shared_ptr<Clip> ProjectList::rowPanel(int j, RowPart part) const
{
    const auto it = m_rows.find(j);
    if (it == m_rows.end())
        return nullptr;
    const Row& r = it->second;
    switch (part) {
    case RowPart::LightPanel:
        return r.lightPanel.lock();
    case RowPart::DarkPanel:
        return r.darkPanel.lock();
    case RowPart::SelectedPanel:
        return r.selectedPanel.lock();
    case RowPart::Colons:
        return r.colons.lock();
    }
    return nullptr;
}

std::shared_ptr<TextField> ProjectList::rowField(int j, int column) const
{
    const auto it = m_rows.find(j);
    if (it == m_rows.end() || column < 0 || column >= kColumns)
        return nullptr;
    return it->second.fields[column].lock();
}

double ProjectList::rowAlpha(int j, RowPart part) const
{
    if (j < 0 || j >= rowCount())
        return -1;
    const RowLook& look = m_looks[j];
    switch (part) {
    case RowPart::DarkPanel:
        return look.darkAlpha;
    case RowPart::SelectedPanel:
        return look.selectedAlpha;
    case RowPart::LightPanel:
    case RowPart::Colons:
        break;
    }
    return look.shown ? kOpaque : 0;
}

bool ProjectList::rowTextWhite(int j) const
{
    return j >= 0 && j < rowCount() && m_looks[j].ink == Ink::White;
}

std::vector<int> ProjectList::boundRows() const
{
    std::vector<int> rows;
    rows.reserve(m_rows.size());
    for (const auto& [i, row] : m_rows)
        rows.push_back(i);
    return rows;
}

// --- rows with and without display objects ----------------------------------------------

bool ProjectList::Row::fading() const
{
    for (const auto* t : {&flare, &fade_in, &select, &unselect})
        if (*t && (*t)->tick() < (*t)->duration())
            return true;
    return false;
}

ProjectList::Row* ProjectList::bindRow(int i)
{
    if (i < 0 || i >= rowCount())
        return nullptr;
    if (const auto it = m_rows.find(i); it != m_rows.end())
        return &it->second;
    Data* data = store(*this);
    if (!data || i >= data->getNumberOfProjects())
        return nullptr;
    const ListLayout& geometry = layout();
    const RowLook& look = m_looks[i];
    const double shownAlpha = look.shown ? kOpaque : 0;
    // The children at depths in row order, so that rows draw over the rows above them
    // as they would with every row present.
    const int depth = kChildrenPerRow * i;
    const double y = kRowHeight * i;
    Row row;
    auto panel = [&](const char* prefix, const char* symbol, int at, double alpha) {
        Text name = rowName(prefix, i, "_mcl");
        auto holder = createEmptyMovieClip(name, depth + at);
        holder->attachMovie(symbol, std::move(name), holder->getNextHighestDepth());
        holder->set_y(y);
        holder->set_alpha(alpha);
        return holder;
    };
    row.lightPanel = panel("lp_", geometry.lightPanel, kLightPanelDepth, shownAlpha);
    row.darkPanel = panel("dp_", geometry.darkPanel, kDarkPanelDepth, look.darkAlpha);
    row.selectedPanel = panel("sp_", geometry.selectedPanel, kSelectedPanelDepth, look.selectedAlpha);
    const Text texts[kColumns] = {data->getName(i), data->getStarted(i), data->getRuntime(i),
                                  data->getPaused(i)};
    const char* prefixes[kColumns] = {"names_", "started_", "runtime_", "paused_"};
    const double xs[kColumns] = {kNameX, geometry.startedX, geometry.runtimeX, geometry.pausedX};
    const double widths[kColumns] = {geometry.nameWidth, kTimeWidth, kTimeWidth, kTimeWidth};
    for (int c = 0; c < kColumns; ++c) {
        auto field = createTextField(rowName(prefixes[c], i, "_tf"), depth + kFirstFieldDepth + c, xs[c],
                                     y - kFieldRise, widths[c], kFieldHeight);
        field->multiline = false;
        field->setEmbedFonts(true);
        field->setSelectable(false);
        field->setAutoSizeLeft(true);
        field->setText(texts[c]);
        field->setTextFormat(tf_black); // after the text, as the format applies to it
        if (look.ink == Ink::White)
            field->setTextFormat(tf_white);
        field->set_alpha(shownAlpha);
        row.fields[c] = field;
    }
    Text colonsName = rowName("colons_", i, "_mcl");
    auto colons = createEmptyMovieClip(colonsName, depth + kColonsDepth);
    colons->attachMovie("COLONS_MCL", std::move(colonsName), 0);
    colons->set_x(geometry.colonsX);
    colons->set_y(y);
    colons->set_alpha(shownAlpha);
    if (look.ink != Ink::Untinted)
        colons->setRGB(inkColour(look.ink == Ink::White));
    row.colons = colons;
    return &m_rows.emplace(i, std::move(row)).first->second;
}

void ProjectList::releaseRow(int i)
{
    const auto it = m_rows.find(i);
    if (it == m_rows.end())
        return;
    Row& row = it->second;
    // Its look is kept already: the objects only showed it.
    for (const auto* o : {&row.lightPanel, &row.darkPanel, &row.selectedPanel, &row.colons})
        if (auto clip = o->lock())
            removeChild(*clip);
    for (const auto& f : row.fields)
        if (auto field = f.lock())
            removeChild(*field);
    m_rows.erase(it);
}

void ProjectList::bindVisibleRows()
{
    if (m_looks.empty())
        return;
    const auto [first, last] = rowsThatCanShow();
    // Out of the window and at rest: the row keeps only its look.
    std::vector<int> leaving;
    for (const auto& [i, row] : m_rows)
        if ((i < first || i >= last) && !row.fading())
            leaving.push_back(i);
    for (int i : leaving)
        releaseRow(i);
    for (int i = std::max(first, 0); i < last && i < rowCount(); ++i)
        bindRow(i);
    m_boundOutside =
        static_cast<int>(m_rows.size()) - std::max(0, std::min(last, rowCount()) - std::max(first, 0));
}

void ProjectList::setInk(int i, Ink ink)
{
    m_looks[i].ink = ink;
    const auto it = m_rows.find(i);
    if (it == m_rows.end())
        return;
    if (auto c = it->second.colons.lock())
        c->setRGB(inkColour(ink == Ink::White));
    for (auto& f : it->second.fields)
        if (auto field = f.lock())
            field->setTextFormat(ink == Ink::White ? tf_white : tf_black);
}

void ProjectList::setPanelAlpha(int i, RowPart part, double alpha)
{
    if (i < 0 || i >= static_cast<int>(m_looks.size()))
        return;
    if (part == RowPart::DarkPanel)
        m_looks[i].darkAlpha = alpha;
    else if (part == RowPart::SelectedPanel)
        m_looks[i].selectedAlpha = alpha;
    else
        return;
    if (auto panel = rowPanel(i, part))
        panel->set_alpha(alpha);
}

std::function<void(double)> ProjectList::panelFade(int i, RowPart part)
{
    return [this, i, part](double alpha) { setPanelAlpha(i, part, alpha); };
}

// --- building and revealing ------------------------------------------------------------

void ProjectList::init()
{
    Data* data = store(*this);
    if (!data)
        return;
    // An empty store may be the layout's own business.
    if (initWithoutProjects())
        return;
    // Black and white DIN at 10 px.
    tf_black = TextFormat{u"DINMittelschrift", kFontSize, kBlackInk, false, false};
    tf_white = TextFormat{u"DINMittelschrift", kFontSize, kWhiteInk, false, false};
    // Every row, invisible; the rows that can show get their panels, texts and colons.
    const int n = data->getNumberOfProjects();
    m_model.reset(n);
    m_looks.assign(static_cast<std::size_t>(n), RowLook{});
    bindVisibleRows();
    // The reveal starts, once the screen has readied what it needs first.
    if (ProjectsScreen* screen = ProjectsScreen::of(*this))
        screen->revealStarts();
    else
        deploy();
}

void ProjectList::showRow(int k)
{
    if (k < 0 || k >= rowCount())
        return;
    m_looks[k].shown = true;
    const auto it = m_rows.find(k);
    if (it == m_rows.end())
        return;
    Row& r = it->second;
    setAlpha(r.lightPanel, kOpaque);
    setAlpha(r.colons, kOpaque);
    for (auto& f : r.fields)
        setAlpha(f, kOpaque);
}

void ProjectList::deploy()
{
    const int k = m_model.revealIndex();
    const int n = rowCount();
    if (ProjectsScreen* screen = ProjectsScreen::of(*this))
        screen->rowsAppearing();
    if (k >= n)
        return;
    // The row shows, under its black flare.
    Row* row = bindRow(k);
    showRow(k);
    // The flare fades; its callback takes the cascade on.
    std::optional<double> percent;
    Easing::Callback next = revealCallback(k, n, percent);
    if (row)
        row->flare = tweenWriting<Easing::Type2Out>(*this, panelFade(k, RowPart::DarkPanel), kOpaque,
                                                    -kOpaque, kRevealTicks, std::move(next), percent);
    else // a row that cannot show: only the cascade goes on
        tween<Easing::Type2Out>(*this, nullptr, Property::_alpha, kOpaque, -kOpaque, kRevealTicks,
                                std::move(next), percent);
    afterRevealStep();
    // The next row's turn.
    m_model.revealed();
}

void ProjectList::revealDone()
{
    if (ProjectsScreen* screen = ProjectsScreen::of(*this))
        screen->revealDone();
}

int ProjectList::rowUnderPointer() const
{
    if (!stage() || !pointerReachesRows(stage()->mousePosition()))
        return -1;
    const double x = _xmouse();
    const double y = _ymouse();
    const int r = static_cast<int>(std::floor(y / kRowHeight));
    if (x < 0 || x > layout().rowWidth || y < 0 || r >= rowCount())
        return -1;
    return r;
}

void ProjectList::textWhite(int _j)
{
    if (_j < 0 || _j >= rowCount())
        return;
    setInk(_j, Ink::White);
}

void ProjectList::textBlack(int _j)
{
    if (_j < 0 || _j >= rowCount())
        return;
    setInk(_j, Ink::Black);
}

// --- keyboard --------------------------------------------------------------------------

bool ProjectList::onKeyDown(const KeyEvent& key)
{
    if (!isTabStop())
        return false;
    using Move = ProjectListModel::Move;
    Move move{};
    switch (key.key) {
    case Qt::Key_Up:
        move = Move::Up;
        break;
    case Qt::Key_Down:
        move = Move::Down;
        break;
    case Qt::Key_PageUp:
        move = Move::PageUp;
        break;
    case Qt::Key_PageDown:
        move = Move::PageDown;
        break;
    case Qt::Key_Home:
        move = Move::Home;
        break;
    case Qt::Key_End:
        move = Move::End;
        break;
    case Qt::Key_Space:
        // A key held down presses once.
        if (!key.repeat)
            pressRow(currentRow());
        return true;
    default:
        return false;
    }
    const int row = m_model.move(move, rowsPerPage());
    if (ProjectsScreen* screen = ProjectsScreen::of(*this))
        screen->bringRowIntoView(row);
    return true;
}

QRectF ProjectList::focusRingArea() const
{
    if (!isTabStop())
        return {};
    // Inside the row's panels, which lie from a pixel under its top to its bottom.
    constexpr double kPanelTop = 1;
    const QRectF row(0, currentRow() * kRowHeight + kPanelTop, layout().rowWidth, kRowHeight - kPanelTop);
    return stageTransform().mapRect(row).intersected(rowsArea());
}

AccessInfo ProjectList::describe() const
{
    AccessInfo info(AccessRole::List, u"Projects");
    info.unavailable = isBlocked();
    return info;
}

AccessInfo ProjectList::describeItem(int item) const
{
    const Data* data = store(*this);
    if (!data || item < 0 || item >= rowCount() || item >= data->getNumberOfProjects())
        return {};
    AccessInfo info(AccessRole::ListItem, data->getName(item),
                    u"Started " + Data::startedWithColon(data->getStarted(item)) + u", total " +
                        data->getRuntime(item, DurationForm::Colons) + u", paused " +
                        data->getPaused(item, DurationForm::Colons));
    info.unavailable = isBlocked();
    info.selected = isSelected(item);
    return info;
}

bool ProjectList::pressItem(int item)
{
    if (isBlocked() || item < 0 || item >= rowCount())
        return false;
    pressRow(item);
    return true;
}

QRectF ProjectList::rowsArea() const
{
    return {0, 0, Stage::kWidth, Stage::kHeight};
}

// --- pointer ---------------------------------------------------------------------------

void ProjectList::onMouseMove()
{
    if (isBlocked())
        return;
    syncProjects();
    for (const auto& [i, change] : m_model.pointerAt(rowUnderPointer())) {
        if (change == ProjectListModel::Change::Hovered)
            showHovered(i);
        else
            showUnhovered(i);
    }
}

void ProjectList::onMouseDown()
{
    if (isBlocked())
        return;
    pressRow(rowUnderPointer());
}

void ProjectList::pressRow(int r)
{
    if (r < 0 || r >= rowCount())
        return;
    syncProjects();
    const ProjectListModel::Press press = m_model.press(r, stage() && stage()->isCtrlDown());
    if (press.opened) {
        openOnTrackingScreen(*press.opened);
        return;
    }
    for (const auto& [i, change] : press.changes) {
        if (change == ProjectListModel::Change::Selected)
            showSelected(i);
        else
            showUnselected(i, i == r);
    }
    selectionChanged();
}

void ProjectList::showHovered(int i)
{
    Row* row = bindRow(i);
    if (!row)
        return;
    row->fade_in =
        tweenWriting<Easing::Type4Out>(*this, panelFade(i, RowPart::DarkPanel), 0, kOpaque, kHoverTicks);
    textWhite(i);
    roll_over_snd.start();
}

void ProjectList::showUnhovered(int i)
{
    if (const auto it = m_rows.find(i); it != m_rows.end())
        interrupt(*this, it->second.fade_in);
    setPanelAlpha(i, RowPart::DarkPanel, 0);
    textBlack(i);
}

void ProjectList::showSelected(int i)
{
    Row* row = bindRow(i);
    if (!row)
        return;
    interrupt(*this, row->fade_in); // the dark panel keeps the opacity it has
    interrupt(*this, row->unselect);
    row->select = tweenWriting<Easing::Type4Out>(*this, panelFade(i, RowPart::SelectedPanel), kSelectFrom,
                                                 kSelectBy, kSelectTicks);
    textBlack(i);
    selectionSound();
}

void ProjectList::showUnselected(int i, bool pressed)
{
    if (const auto it = m_rows.find(i); it != m_rows.end())
        interrupt(*this, it->second.select);
    // The pressed row goes back to its hovered look; any other, and a pressed row whose
    // project is gone, lets go at once.
    if (Row* row = pressed ? bindRow(i) : nullptr) {
        row->unselect = tweenWriting<Easing::Type2In>(*this, panelFade(i, RowPart::SelectedPanel),
                                                      kSelectFrom, -kSelectFrom, kUnselectTicks);
        textWhite(i);
        selectionSound();
    } else {
        textBlack(i);
        setPanelAlpha(i, RowPart::DarkPanel, 0);
        setPanelAlpha(i, RowPart::SelectedPanel, 0);
    }
}

void ProjectList::selectionChanged()
{
    if (ProjectsScreen* screen = ProjectsScreen::of(*this))
        screen->selectionChanged(getNumberOfSelectedProjects());
}

void ProjectList::onEnterFrame()
{
    // Rows kept out of the window only for their fades let go once those are over.
    if (m_boundOutside > 0)
        bindVisibleRows();
    if (!isBlocked())
        m_model.tick();
}

// --- commands ---------------------------------------------------------------------------

std::vector<int> ProjectList::takeSelection()
{
    // The selection fades stop; no row stays selected.
    std::vector<int> chosen = m_model.takeSelected();
    for (int i : chosen)
        if (const auto it = m_rows.find(i); it != m_rows.end())
            interrupt(*this, it->second.select);
    return chosen;
}

void ProjectList::syncProjects()
{
    const Data* data = store(*this);
    m_model.setProjects(data ? data->getNumberOfProjects() : 0);
}

void ProjectList::trackSelectedProject()
{
    if (const int first = m_model.firstSelected(); first >= 0)
        openOnTrackingScreen(first);
}

void ProjectList::openOnTrackingScreen(int project)
{
    if (ProjectsScreen* screen = ProjectsScreen::of(*this))
        screen->projectOpened(project);
}

void ProjectList::clear()
{
    // The text formats go back to none.
    tf_black = tf_white = TextFormat{};
    // Every row's children go (all at once: they are all the list holds); every fade
    // stops, as it would write to a look that is no longer the row's.
    for (auto& [i, row] : m_rows)
        for (auto* fade : {&row.flare, &row.fade_in, &row.select, &row.unselect})
            interrupt(*this, *fade);
    removeAllChildren();
    m_rows.clear();
    m_looks.clear();
    m_boundOutside = 0;
    // No row is hovered or selected any more, no reveal and no double press is under
    // way, and the pointer waits for the next reveal.
    m_model.reset(0);
    // The layout's own part.
    afterClear();
}

} // namespace horavel::ui
