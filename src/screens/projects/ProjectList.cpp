#include "ProjectList.h"

#include "MenuButton.h"
#include "easing/Type2In.h"
#include "easing/Type2Out.h"
#include "easing/Type4Out.h"
#include "screens/Interface.h"

#include <charconv>
#include <cmath>

namespace horavel::ui {

using Easing::Property;

namespace {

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

std::shared_ptr<Clip> ProjectList::rowPanel(int j, char which) const
{
    if (j < 0 || j >= rowCount())
        return nullptr;
    const Row& r = m_rows[j];
    switch (which) {
    case 'l':
        return r.lp.lock();
    case 'd':
        return r.dp.lock();
    case 's':
        return r.sp.lock();
    default:
        return r.colons.lock();
    }
}

std::shared_ptr<TextField> ProjectList::rowField(int j, int column) const
{
    if (j < 0 || j >= rowCount() || column < 0 || column > 3)
        return nullptr;
    return m_rows[j].fields[column].lock();
}

// --- building and revealing ------------------------------------------------------------

void ProjectList::init()
{
    Data* data = store(*this);
    if (!data)
        return;
    // 1. An empty store may be the layout's own business.
    if (initWithoutProjects())
        return;
    // 2. Black and white DIN at 10 px.
    tf_black = TextFormat{u"DINMittelschrift", 10, 0x000000, false, false};
    tf_white = TextFormat{u"DINMittelschrift", 10, 0xFFFFFF, false, false};
    // 3. Every row, invisible: panels, texts, colons.
    const ListLayout& L = layout();
    const int n = data->getNumberOfProjects();
    m_rows.reserve(n);
    for (int i = 0; i < n; ++i) {
        Row row;
        const double y = kRowHeight * i;
        auto panel = [&](const char* prefix, const char* symbol) {
            Text name = rowName(prefix, i, "_mcl");
            auto holder = createEmptyMovieClip(name, getNextHighestDepth());
            holder->attachMovie(symbol, std::move(name), holder->getNextHighestDepth());
            holder->set_y(y);
            holder->set_alpha(0);
            return holder;
        };
        row.lp = panel("lp_", L.lightPanel);
        row.dp = panel("dp_", L.darkPanel);
        row.sp = panel("sp_", L.selectedPanel);
        const Text texts[4] = {data->getName(i), data->getStarted(i), data->getRuntime(i),
                               data->getPaused(i)};
        const char* prefixes[4] = {"names_", "started_", "runtime_", "paused_"};
        const double xs[4] = {3, L.startedX, L.runtimeX, L.pausedX};
        const double widths[4] = {L.nameWidth, 90, 90, 90};
        for (int c = 0; c < 4; ++c) {
            auto field = createTextField(rowName(prefixes[c], i, "_tf"), getNextHighestDepth(), xs[c], y - 1,
                                         widths[c], 16);
            field->multiline = false;
            field->setEmbedFonts(true);
            field->setSelectable(false);
            field->setAutoSizeLeft(true);
            field->setText(texts[c]);
            field->setTextFormat(tf_black); // after the text, as the format applies to it
            field->set_alpha(0);
            row.fields[c] = field;
        }
        Text colonsName = rowName("colons_", i, "_mcl");
        auto colons = createEmptyMovieClip(colonsName, getNextHighestDepth());
        colons->attachMovie("COLONS_MCL", std::move(colonsName), 0);
        colons->set_x(L.colonsX);
        colons->set_y(y);
        colons->set_alpha(0);
        row.colons = colons;
        colons_colors.push_back(colons);
        for (auto* flags : {&hover, &hovered, &unhover, &select, &selected, &unselect})
            flags->push_back(false);
        m_rows.push_back(std::move(row));
    }
    // 4. The layout starts the reveal.
    startReveal();
}

void ProjectList::showRow(int k)
{
    if (k < 0 || k >= rowCount())
        return;
    Row& r = m_rows[k];
    setAlpha(r.lp, 100);
    setAlpha(r.colons, 100);
    for (auto& f : r.fields)
        setAlpha(f, 100);
}

void ProjectList::deploy()
{
    const int k = deployment_idx;
    const int n = rowCount();
    // 1. Continue and Delete are withdrawn while rows appear.
    if (auto b = onRoot<MenuButton>(*this, u"btn_1_mcl"))
        b->deactivate();
    if (auto b = onRoot<MenuButton>(*this, u"btn_2_mcl"))
        b->deactivate();
    if (k >= n)
        return;
    // 2. The row shows, under its black flare.
    showRow(k);
    // 3. The flare fades; its callback takes the cascade on.
    std::optional<double> percent;
    Easing::Callback next = revealCallback(k, n, percent);
    tween<Easing::Type2Out>(*this, m_rows[k].dp.lock(), Property::_alpha, 100, -100, 18, std::move(next),
                            percent);
    afterRevealStep();
    // 4.
    ++deployment_idx;
}

// --- pointer ---------------------------------------------------------------------------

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
    if (auto c = colons_colors[_j].lock())
        c->setRGB(0xFFFFFF);
    for (auto& f : m_rows[_j].fields)
        if (auto field = f.lock())
            field->setTextFormat(tf_white);
}

void ProjectList::textBlack(int _j)
{
    if (_j < 0 || _j >= rowCount())
        return;
    if (auto c = colons_colors[_j].lock())
        c->setRGB(0x000000);
    for (auto& f : m_rows[_j].fields)
        if (auto field = f.lock())
            field->setTextFormat(tf_black);
}

void ProjectList::onMouseMove()
{
    if (blocked)
        return;
    // 1, 2. At most the row under the pointer takes the highlight, never a selected one.
    const int r = rowUnderPointer();
    if (r >= 0 && !hovered[r] && !selected[r])
        hover[r] = true;
    // 3.
    for (int i = 0; i < rowCount(); ++i) {
        if (hovered[i] && i != r && !selected[i])
            unhover[i] = true;
        if (hover[i]) {
            hovered[i] = true;
            hover[i] = false;
            m_rows[i].fade_in =
                tween<Easing::Type4Out>(*this, m_rows[i].dp.lock(), Property::_alpha, 0, 100, 12);
            textWhite(i);
            roll_over_snd.start();
        }
        if (unhover[i]) {
            hovered[i] = false;
            unhover[i] = false;
            interrupt(*this, m_rows[i].fade_in);
            setAlpha(m_rows[i].dp, 0);
            textBlack(i);
        }
    }
}

void ProjectList::onMouseDown()
{
    if (blocked)
        return;
    const int r = rowUnderPointer();
    if (r < 0)
        return;
    // 1. The second press of a double press opens the project.
    if (double_click && double_click_prj == r && getNumberOfSelectedProjects() == 1) {
        Data* data = store(*this);
        Stage* s = stage();
        if (data)
            data->selectProject(double_click_prj);
        clear();
        if (s)
            s->root().gotoAndPlay("tracking");
        return;
    }
    // 2.
    if (!selected[r])
        select[r] = true;
    else
        unselect[r] = true;
    // 3.
    const bool ctrl = stage() && stage()->isCtrlDown();
    for (int i = 0; i < rowCount(); ++i) {
        Row& row = m_rows[i];
        if (i != r && selected[i] && !ctrl)
            unselect[i] = true;
        if (select[i]) {
            selected[i] = true;
            select[i] = false;
            interrupt(*this, row.fade_in); // the dark panel keeps the opacity it has
            interrupt(*this, row.unselect);
            row.select = tween<Easing::Type4Out>(*this, row.sp.lock(), Property::_alpha, 60, 100, 64);
            textBlack(i);
            double_click = true;
            double_click_prj = i;
            selectionSound();
        }
        if (unselect[i]) {
            selected[i] = false;
            unselect[i] = false;
            interrupt(*this, row.select);
            if (i != r) {
                textBlack(i);
                setAlpha(row.dp, 0);
                setAlpha(row.sp, 0);
            } else {
                // The pressed row goes back to its hovered look.
                row.unselect = tween<Easing::Type2In>(*this, row.sp.lock(), Property::_alpha, 60, -60, 12);
                textWhite(i);
                selectionSound();
            }
        }
    }
    // 4.
    offerCommands();
}

void ProjectList::offerCommands()
{
    const int count = getNumberOfSelectedProjects();
    auto cont = onRoot<MenuButton>(*this, u"btn_1_mcl");
    auto del = onRoot<MenuButton>(*this, u"btn_2_mcl");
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
    if (blocked)
        return;
    if (double_click)
        ++double_click_tick;
    if (double_click_tick > 10) {
        double_click_tick = 0;
        double_click = false;
    }
}

// --- commands ---------------------------------------------------------------------------

int ProjectList::getNumberOfSelectedProjects() const
{
    int n = 0;
    for (bool s : selected)
        n += s;
    return n;
}

void ProjectList::deleteSelectedProjects()
{
    Data* data = store(*this);
    if (!data)
        return;
    // 1.
    for (std::size_t i = 0; i < selected.size() && i < m_rows.size(); ++i)
        if (selected[i])
            interrupt(*this, m_rows[i].select);
    // 2. One at a time, scanning again from the start after each removal.
    std::size_t i = 0;
    while (i < selected.size()) {
        if (selected[i]) {
            data->deleteProject(static_cast<int>(i));
            selected.erase(selected.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
}

void ProjectList::trackSelectedProject()
{
    for (std::size_t i = 0; i < selected.size(); ++i) {
        if (!selected[i])
            continue;
        Data* data = store(*this);
        Stage* s = stage();
        if (data)
            data->selectProject(static_cast<int>(i));
        clear();
        if (s)
            s->root().gotoAndPlay("tracking");
        return;
    }
}

void ProjectList::clear()
{
    // 1.
    tf_black = tf_white = TextFormat{};
    // 2. Every row's children go (all at once: they are all the list holds); the
    //    selection fades stop.
    for (Row& row : m_rows)
        interrupt(*this, row.select);
    removeAllChildren();
    m_rows.clear();
    // 3.
    for (auto* flags : {&hover, &hovered, &unhover, &select, &selected, &unselect})
        flags->clear();
    colons_colors.clear();
    // 4.
    deployment_idx = 0;
    double_click_tick = 0;
    double_click = false;
    double_click_prj = -1;
    blocked = true;
    // 5.
    afterClear();
}

} // namespace horavel::ui
