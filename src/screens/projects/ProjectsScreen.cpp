/*
 * Coordinates the list, scrollbar, command buttons and popups, which report here instead of
 * calling one another. The parts are held weakly and locked for each use, so a missing one is
 * passed over. A reveal runs from revealStarts to revealDone, and with a scrollbar on to
 * scrollbarShown, before the list takes input. New Task and Delete block the screen until a popup
 * answers; a confirmed change is written to the store, flushed, and shown again through showStore.
 */
#include "ProjectsScreen.h"

#include "Clip.h"
#include "List.h"
#include "MenuButton.h"
#include "PopupDelete.h"
#include "PopupNewTask.h"
#include "ProjectList.h"
#include "Scrollbar.h"
#include "screens/InstanceNames.h"
#include "screens/Interface.h"
#include "screens/LayoutRule.h"

#include <utility>

namespace horavel::ui {

ProjectsScreen::ProjectsScreen(Clip& root)
    : m_root(root), m_list(root.child<ProjectList>(names::kList)),
      m_scrollbar(root.child<Scrollbar>(names::kScrollbar)),
      m_popupNewTask(root.child<Popup>(names::kPopupNewTask)),
      m_popupDelete(root.child<Popup>(names::kPopupDelete))
{
    for (int id = 0; id < MenuButton::kCount; ++id)
        m_buttons[static_cast<std::size_t>(id)] = root.child<MenuButton>(names::commandButton(id));
}

ProjectsScreen* ProjectsScreen::attach(Clip& root)
{
    // The constructor is private, so std::make_unique could not call it.
    return showScreen(root, std::unique_ptr<ProjectsScreen>(new ProjectsScreen(root)));
}

ProjectsScreen* ProjectsScreen::of(const DisplayObject& part)
{
    return screenOf<ProjectsScreen>(part);
}

std::shared_ptr<MenuButton> ProjectsScreen::button(int id) const
{
    if (id < 0 || id >= MenuButton::kCount)
        return nullptr;
    return m_buttons[static_cast<std::size_t>(id)].lock();
}

// --- the reveal ------------------------------------------------------------------------

void ProjectsScreen::listEmpty()
{
    if (auto b = button(MenuButton::kNewTask))
        b->activate();
    for (int id : {MenuButton::kContinue, MenuButton::kDelete, MenuButton::kExport})
        if (auto b = button(id))
            b->deactivate();
}

void ProjectsScreen::revealStarts()
{
    if (auto bar = scrollbar())
        bar->init();
    if (auto l = list())
        l->deploy();
}

void ProjectsScreen::rowsAppearing()
{
    for (int id : {MenuButton::kContinue, MenuButton::kDelete})
        if (auto b = button(id))
            b->deactivate();
}

void ProjectsScreen::revealDone()
{
    // The scrollbar reports once it has faded in.
    if (auto bar = scrollbar()) {
        bar->deploy();
        // The two steps below are left to scrollbarShown; taking them here as well would open the
        // list to input while the scrollbar is still fading in.
        return;
    }
    offerListCommands();
    if (auto l = list())
        l->unblock();
}

void ProjectsScreen::scrollbarShown()
{
    offerListCommands();
    if (auto l = list())
        l->unblock();
}

void ProjectsScreen::offerListCommands()
{
    // Whatever the list holds.
    for (int id : {MenuButton::kNewTask, MenuButton::kExport})
        if (auto b = button(id))
            b->activate();
}

// --- the list at rest ------------------------------------------------------------------

void ProjectsScreen::selectionChanged(int selected)
{
    auto cont = button(MenuButton::kContinue);
    auto del = button(MenuButton::kDelete);
    if (selected == 0) {
        if (cont)
            cont->deactivate();
        if (del)
            del->deactivate();
    } else if (selected == 1) {
        if (cont)
            cont->activate();
        if (del)
            del->activate();
    } else if (cont) {
        // Delete keeps the state it was given at one selected row. A press in the model selects at
        // most one more row, so a count of two is reached by way of one.
        cont->deactivate();
    }
}

void ProjectsScreen::projectOpened(int project)
{
    // The store is told the project before the timeline moves, because the jump to "tracking"
    // carries no index.
    if (Data* data = store(m_root))
        data->selectProject(project);
    if (auto l = list())
        l->clear();
    m_root.gotoAndPlay("tracking");
}

void ProjectsScreen::wheel(const WheelDelta& delta)
{
    if (auto bar = scrollbar())
        bar->wheel(delta);
}

void ProjectsScreen::bringRowIntoView(int row)
{
    if (auto bar = scrollbar())
        bar->bringIntoView(row, List::kVisibleRows);
}

void ProjectsScreen::scrollbarAt(int index)
{
    // Only a List can glide; for a list of another class the cast gives null and the report is
    // ignored.
    if (auto l = std::dynamic_pointer_cast<List>(list()))
        l->glideTowards(index);
}

bool ProjectsScreen::showsStoreAtRest() const
{
    // At rest is when New Task could be pressed: no popup open, no command under way.
    const auto newTask = button(MenuButton::kNewTask);
    return list() && newTask && newTask->answersPress();
}

// --- commands --------------------------------------------------------------------------

void ProjectsScreen::setBlocked(bool blocked)
{
    for (const auto& weak : m_buttons)
        if (auto b = weak.lock())
            blocked ? b->block() : b->unblock();
    if (auto l = list())
        blocked ? l->block() : l->unblock();
}

void ProjectsScreen::commandChosen(int id)
{
    switch (id) {
    case MenuButton::kNewTask:
        setBlocked(true);
        // popupCancelled compares this count with the store's to learn whether the list was
        // replaced while the popup was open.
        if (Data* data = store(m_root))
            m_replacementsAtOpen = data->replacements();
        if (auto popup = m_popupNewTask.lock())
            popup->deploy();
        break;
    case MenuButton::kContinue:
        if (auto l = list())
            l->trackSelectedProject();
        break;
    case MenuButton::kDelete:
        setBlocked(true);
        // Known by identity: another version joined while the popup is open may move
        // them in the list.
        m_chosen.clear();
        if (Data* data = store(m_root)) {
            m_replacementsAtOpen = data->replacements();
            // Rows are turned into keys while their indexes still match the store. A row whose key
            // tests false is left out, so there may be fewer keys than selected rows.
            if (auto l = list())
                for (int row : l->selectedRows())
                    if (const Data::ProjectKey key = data->keyOf(row))
                        m_chosen.push_back(key);
        }
        if (auto popup = m_popupDelete.lock())
            popup->deploy();
        break;
    case MenuButton::kExport:
        if (Data* data = store(m_root))
            data->export_();
        break;
    default:
        break;
    }
}

void ProjectsScreen::createChosen(const Text& name)
{
    Data* data = store(m_root);
    if (!data)
        return;
    // The name exactly as typed, empty included; then save.
    data->addProject(name);
    data->flush();
    showStore(m_popupNewTask.lock().get());
}

void ProjectsScreen::deleteChosen()
{
    Data* data = store(m_root);
    if (!data)
        return;
    // Called for its effect on the list alone; what gets deleted comes from the keys in
    // `m_chosen`, so the returned rows are dropped.
    if (auto l = list())
        (void)l->takeSelection();
    // Each key is looked up just before its deletion, because an earlier deletion can shift the
    // rest: with rows 1 and 3 chosen, the second is found at 2 once row 1 has gone. A negative
    // index means the project is no longer there. The exchange empties `m_chosen` before the loop,
    // so no key is left for a later popup.
    for (const Data::ProjectKey key : std::exchange(m_chosen, {}))
        if (const int j = data->indexOf(key); j >= 0)
            data->deleteProject(j);
    data->flush();
    showStore(m_popupDelete.lock().get());
}

void ProjectsScreen::popupCancelled()
{
    m_chosen.clear();
    // This has to come before showStore, which unblocks the buttons only when it is given a popup
    // to close.
    setBlocked(false);
    // The rows shown, and the selection, may point at other projects now.
    if (const Data* data = store(m_root); data && data->replacements() != m_replacementsAtOpen)
        showStore(nullptr);
}

void ProjectsScreen::showStore(Popup* closing)
{
    Data* data = store(m_root);
    if (!data)
        return;
    // The other layout builds its own list, buttons and popups.
    const int count = data->getNumberOfProjects();
    // A scrollbar is present only on the scrolling layout, so its presence tells which layout is
    // showing. If deletions bring the count down to where no scrolling is needed while a scrollbar
    // is there, the two sides differ and the timeline moves. The return matters: the parts held
    // here belong to the layout being left.
    if (needsScrolling(count) != static_cast<bool>(scrollbar())) {
        m_root.gotoAndStop(projectsLayoutFor(count));
        return;
    }
    // Otherwise the list rebuilds in place.
    if (auto bar = scrollbar())
        bar->clear();
    auto l = list();
    if (l)
        l->clear();
    if (closing) {
        // Only the buttons are unblocked. The list waits for the end of its new reveal, in
        // revealDone or scrollbarShown, so that half-shown rows take no presses.
        for (const auto& weak : m_buttons)
            if (auto b = weak.lock())
                b->unblock();
        closing->close();
    }
    if (l)
        l->init();
    if (!closing)
        selectionChanged(0); // nothing is selected any more
}

} // namespace horavel::ui
