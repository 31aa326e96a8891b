#include "ProjectList.h"

#include "LayoutRule.h"
#include "MenuButton.h"
#include "Scrollbar.h"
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
// A second press on the row just selected opens it within this many ticks.
constexpr int kDoublePressTicks = 10;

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
    if (auto panel = rowPanel(j, part))
        return panel->_alpha();
    const RowState& look = m_states[j];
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
    return j >= 0 && j < rowCount() && m_states[j].ink == Ink::White;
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
    const RowState& look = m_states[i];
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
    // Only the panels that fade change on their own; the rest is in the look already.
    if (auto darkPanel = row.darkPanel.lock())
        m_states[i].darkAlpha = darkPanel->_alpha();
    if (auto selectedPanel = row.selectedPanel.lock())
        m_states[i].selectedAlpha = selectedPanel->_alpha();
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
    if (m_states.empty())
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
    m_states[i].ink = ink;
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
    if (auto panel = rowPanel(i, part))
        panel->set_alpha(alpha);
    else if (part == RowPart::DarkPanel)
        m_states[i].darkAlpha = alpha;
    else if (part == RowPart::SelectedPanel)
        m_states[i].selectedAlpha = alpha;
}

void ProjectList::setHovered(int i, bool on)
{
    RowState& state = m_states[i];
    state.hovered = on;
    if (on || state.selected)
        m_marked.insert(i);
    else
        m_marked.erase(i);
}

void ProjectList::setSelected(int i, bool on)
{
    RowState& state = m_states[i];
    if (state.selected != on)
        m_selectedCount += on ? 1 : -1;
    state.selected = on;
    if (on || state.hovered)
        m_marked.insert(i);
    else
        m_marked.erase(i);
}

std::vector<int> ProjectList::rowsToVisit(int r) const
{
    std::vector<int> rows(m_marked.begin(), m_marked.end());
    if (r >= 0 && !m_marked.count(r))
        rows.insert(std::upper_bound(rows.begin(), rows.end(), r), r);
    return rows;
}

// --- building and revealing ------------------------------------------------------------

void ProjectList::init()
{
    Data* data = store(*this);
    if (!data)
        return;
    // While it shows, the list is where projects from elsewhere are shown. At rest is
    // when New Task could be pressed: no popup open, no command under way.
    if (AppContext* context = AppContext::of(stage())) {
        const std::weak_ptr<ProjectList> self = std::static_pointer_cast<ProjectList>(shared_from_this());
        context->setProjectsView({[self] {
                                      const auto list = self.lock();
                                      const auto newTask =
                                          list ? MenuButton::onScreen(*list, MenuButton::kNewTask) : nullptr;
                                      return newTask && newTask->answersPress();
                                  },
                                  [self] {
                                      if (const auto list = self.lock())
                                          list->showStoreAgain();
                                  }});
    }
    // An empty store may be the layout's own business.
    if (initWithoutProjects())
        return;
    // Black and white DIN at 10 px.
    tf_black = TextFormat{u"DINMittelschrift", kFontSize, kBlackInk, false, false};
    tf_white = TextFormat{u"DINMittelschrift", kFontSize, kWhiteInk, false, false};
    // Every row, invisible; the rows that can show get their panels, texts and colons.
    const int n = data->getNumberOfProjects();
    m_states.assign(static_cast<std::size_t>(n), RowState{});
    bindVisibleRows();
    // The layout starts the reveal.
    startReveal();
}

void ProjectList::showRow(int k)
{
    if (k < 0 || k >= rowCount())
        return;
    m_states[k].shown = true;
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
    const int k = deployment_idx;
    const int n = rowCount();
    // Continue and Delete are withdrawn while rows appear.
    for (int id : {MenuButton::kContinue, MenuButton::kDelete})
        if (auto b = MenuButton::onScreen(*this, id))
            b->deactivate();
    if (k >= n)
        return;
    // The row shows, under its black flare.
    Row* row = bindRow(k);
    showRow(k);
    // The flare fades; its callback takes the cascade on.
    std::optional<double> percent;
    Easing::Callback next = revealCallback(k, n, percent);
    auto flare = tween<Easing::Type2Out>(*this, row ? row->darkPanel.lock() : nullptr, Property::_alpha,
                                         kOpaque, -kOpaque, kRevealTicks, std::move(next), percent);
    if (row)
        row->flare = std::move(flare);
    afterRevealStep();
    // The next row's turn.
    ++deployment_idx;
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

int ProjectList::currentRow() const
{
    return std::clamp(m_keyRow, 0, std::max(rowCount() - 1, 0));
}

bool ProjectList::onKeyDown(const KeyEvent& key)
{
    if (!isTabStop())
        return false;
    int row = currentRow();
    switch (key.key) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_PageUp:
        row -= rowsPerPage();
        break;
    case Qt::Key_PageDown:
        row += rowsPerPage();
        break;
    case Qt::Key_Home:
        row = 0;
        break;
    case Qt::Key_End:
        row = rowCount() - 1;
        break;
    case Qt::Key_Space:
        // A key held down presses once.
        if (!key.repeat)
            pressRow(currentRow());
        return true;
    default:
        return false;
    }
    m_keyRow = std::clamp(row, 0, rowCount() - 1);
    bringIntoView(m_keyRow);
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
    info.unavailable = blocked;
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
    info.unavailable = blocked;
    info.selected = isSelected(item);
    return info;
}

bool ProjectList::pressItem(int item)
{
    if (blocked || item < 0 || item >= rowCount())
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
    if (blocked)
        return;
    // At most the row under the pointer takes the highlight, never a selected one.
    const int r = rowUnderPointer();
    const bool rowTakesHighlight = r >= 0 && !m_states[r].hovered && !m_states[r].selected;
    // The highlight moves; rows neither hovered nor selected have nothing to change.
    for (int i : rowsToVisit(r)) {
        const bool hover = i == r && rowTakesHighlight;
        const bool unhover = m_states[i].hovered && i != r && !m_states[i].selected;
        // A row whose project the store no longer holds (until the list is rebuilt)
        // takes no highlight.
        if (Row* row = hover ? bindRow(i) : nullptr) {
            setHovered(i, true);
            row->fade_in = tween<Easing::Type4Out>(*this, row->darkPanel.lock(), Property::_alpha, 0, kOpaque,
                                                   kHoverTicks);
            textWhite(i);
            roll_over_snd.start();
        }
        if (unhover) {
            setHovered(i, false);
            if (const auto it = m_rows.find(i); it != m_rows.end())
                interrupt(*this, it->second.fade_in);
            setPanelAlpha(i, RowPart::DarkPanel, 0);
            textBlack(i);
        }
    }
}

void ProjectList::onMouseDown()
{
    if (blocked)
        return;
    pressRow(rowUnderPointer());
}

void ProjectList::pressRow(int r)
{
    if (r < 0 || r >= rowCount())
        return;
    m_keyRow = r;
    // The second press of a double press opens the project.
    if (double_click && double_click_prj == r && getNumberOfSelectedProjects() == 1) {
        openOnTrackingScreen(double_click_prj);
        return;
    }
    // The pressed row toggles; without Ctrl every other selected row lets go. Rows
    // neither hovered nor selected have nothing to change.
    const bool pressedWasSelected = m_states[r].selected;
    const bool ctrl = stage() && stage()->isCtrlDown();
    for (int i : rowsToVisit(r)) {
        const bool select = i == r && !pressedWasSelected;
        const bool unselect = i == r ? pressedWasSelected : m_states[i].selected && !ctrl;
        // Nor is it selected: there is nothing to open or delete.
        if (Row* row = select ? bindRow(i) : nullptr) {
            setSelected(i, true);
            interrupt(*this, row->fade_in); // the dark panel keeps the opacity it has
            interrupt(*this, row->unselect);
            row->select = tween<Easing::Type4Out>(*this, row->selectedPanel.lock(), Property::_alpha,
                                                  kSelectFrom, kSelectBy, kSelectTicks);
            textBlack(i);
            double_click = true;
            double_click_prj = i;
            selectionSound();
        }
        if (unselect) {
            setSelected(i, false);
            const auto it = m_rows.find(i);
            if (it != m_rows.end())
                interrupt(*this, it->second.select);
            // The pressed row goes back to its hovered look; any other, and a pressed
            // row whose project is gone, lets go at once.
            if (Row* row = i == r ? bindRow(i) : nullptr) {
                row->unselect = tween<Easing::Type2In>(*this, row->selectedPanel.lock(), Property::_alpha,
                                                       kSelectFrom, -kSelectFrom, kUnselectTicks);
                textWhite(i);
                selectionSound();
            } else {
                textBlack(i);
                setPanelAlpha(i, RowPart::DarkPanel, 0);
                setPanelAlpha(i, RowPart::SelectedPanel, 0);
            }
        }
    }
    // Continue and Delete follow the selection.
    offerCommands();
}

void ProjectList::offerCommands()
{
    const int count = getNumberOfSelectedProjects();
    auto cont = MenuButton::onScreen(*this, MenuButton::kContinue);
    auto del = MenuButton::onScreen(*this, MenuButton::kDelete);
    if (count == 0) {
        if (cont)
            cont->deactivate();
        if (del)
            del->deactivate();
    } else if (count == 1) {
        if (cont)
            cont->activate();
        if (del)
            del->activate();
    } else if (cont) {
        cont->deactivate();
    }
}

void ProjectList::onEnterFrame()
{
    // Rows kept out of the window only for their fades let go once those are over.
    if (m_boundOutside > 0)
        bindVisibleRows();
    if (blocked)
        return;
    if (double_click)
        ++double_click_tick;
    if (double_click_tick > kDoublePressTicks) {
        double_click_tick = 0;
        double_click = false;
    }
}

// --- commands ---------------------------------------------------------------------------

int ProjectList::getNumberOfSelectedProjects() const
{
    return m_selectedCount;
}

void ProjectList::deleteSelectedProjects()
{
    Data* data = store(*this);
    if (!data)
        return;
    // The selection fades stop.
    std::vector<int> chosen;
    for (int i : m_marked) {
        if (!m_states[i].selected)
            continue;
        chosen.push_back(i);
        if (const auto it = m_rows.find(i); it != m_rows.end())
            interrupt(*this, it->second.select);
    }
    // One at a time from the first, each removal moving the later projects up by one;
    // no row stays selected.
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        data->deleteProject(chosen[k] - static_cast<int>(k));
        setSelected(chosen[k], false);
    }
}

void ProjectList::trackSelectedProject()
{
    for (int i : m_marked) {
        if (m_states[i].selected) {
            openOnTrackingScreen(i);
            return;
        }
    }
}

void ProjectList::openOnTrackingScreen(int project)
{
    Data* data = store(*this);
    Stage* s = stage();
    if (data)
        data->selectProject(project);
    clear();
    if (s)
        s->root().gotoAndPlay("tracking");
}

void ProjectList::showStoreAgain()
{
    Stage* s = stage();
    Data* data = store(*this);
    if (!s || !data)
        return;
    const bool scrollingScreen = static_cast<bool>(s->root().getChild(u"scrollbar_mcl"));
    if (needsScrolling(data->getNumberOfProjects()) != scrollingScreen) {
        s->root().gotoAndStop(projectsLayoutFor(data->getNumberOfProjects()));
        return;
    }
    if (auto bar = onRoot<Scrollbar>(*this, u"scrollbar_mcl"))
        bar->clear();
    clear();
    init();
    offerCommands(); // nothing is selected any more
}

void ProjectList::clear()
{
    // The text formats go back to none.
    tf_black = tf_white = TextFormat{};
    // Every row's children go (all at once: they are all the list holds); the
    // selection fades stop.
    for (auto& [i, row] : m_rows)
        interrupt(*this, row.select);
    removeAllChildren();
    m_rows.clear();
    // No row is hovered or selected any more.
    m_states.clear();
    m_marked.clear();
    m_selectedCount = 0;
    m_boundOutside = 0;
    // No reveal and no double press under way; the pointer waits for the next reveal.
    deployment_idx = 0;
    double_click_tick = 0;
    double_click = false;
    double_click_prj = -1;
    blocked = true;
    m_keyRow = -1;
    // The layout's own part.
    afterClear();
}

} // namespace horavel::ui
