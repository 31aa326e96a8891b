#pragma once
// The projects screen, on either layout: typed references to its list, its scrollbar
// (on the scrolling layout only), its four command buttons and its two popups, and the
// rules that span them. The parts report what happened (a reveal started or ended, the
// selection changed, a command or a popup button was pressed); the screen decides what
// the others do. A part that is on no such screen (alone on a stage) acts on its own.
#include "Data.h"
#include "Stage.h"
#include "Text.h"
#include "screens/Screen.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace horavel {
class Clip;
class DisplayObject;
} // namespace horavel

namespace horavel::ui {

class MenuButton;
class Popup;
class ProjectList;
class Scrollbar;

class ProjectsScreen final : public Screen {
  public:
    // Binds the parts `root` holds under their instance names and makes the screen the
    // stage's (null when `root` is on no stage); the list's reveal is then the frame's
    // to start.
    static ProjectsScreen* attach(Clip& root);
    // The projects screen `part` is on; null when the stage shows no such screen.
    static ProjectsScreen* of(const DisplayObject& part);

    // Command button `id` (a MenuButton id); null when it is not there.
    std::shared_ptr<MenuButton> button(int id) const;
    std::shared_ptr<ProjectList> list() const { return m_list.lock(); }
    std::shared_ptr<Scrollbar> scrollbar() const { return m_scrollbar.lock(); }

    // --- what the list reports ---
    // The store is empty: only New Task is offered, and the list stays blocked.
    void listEmpty();
    // The reveal begins: the scrollbar builds its thumb for the count first, then the
    // rows start to show.
    void revealStarts();
    // Rows are appearing: Continue and Delete are withdrawn meanwhile.
    void rowsAppearing();
    // The last row is half shown: the scrollbar fades in first where there is one, then
    // New Task and Export are offered and the list takes the pointer.
    void revealDone();
    // Continue and Delete follow the number of selected rows.
    void selectionChanged(int selected);
    // Project `project` is to be timed: the tracking screen takes over.
    void projectOpened(int project);
    // The wheel over the rows scrolls as over the scrollbar.
    void wheel(const WheelDelta& delta);
    // Scrolls, if need be, until row `row` shows.
    void bringRowIntoView(int row);

    // --- what the scrollbar reports ---
    // It has faded in: the reveal is over.
    void scrollbarShown();
    // Every tick while it takes the pointer: the list glides towards first row `index`.
    void scrollbarAt(int index);

    // --- what the buttons and popups report ---
    void commandChosen(int id);
    // The first button of the new-task popup: the project `name` is made and saved.
    void createChosen(const Text& name);
    // The first button of the delete popup: the projects selected when it opened go
    // (wherever the list has moved them since; those gone already are passed over), and
    // the store saves.
    void deleteChosen();
    // The popup's second button: the screen comes back as it was, selection included,
    // unless the list changed from outside while the popup was open: then it shows the
    // store again, nothing selected.
    void popupCancelled();

    // Screen.
    AccessInfo describe() const override { return {AccessRole::Screen, u"Projects"}; }
    bool showsStoreAtRest() const override;
    void showStoreAgain() override { showStore(nullptr); }

  private:
    explicit ProjectsScreen(Clip& root);
    // The store's projects shown again: on the other layout where their number asks for
    // it, else the list rebuilt in place with nothing selected (`closing`, the popup
    // whose press changed the store, closes first).
    void showStore(Popup* closing);
    void offerListCommands();
    void setBlocked(bool blocked);

    Clip& m_root;
    std::weak_ptr<ProjectList> m_list;
    std::weak_ptr<Scrollbar> m_scrollbar;
    std::array<std::weak_ptr<MenuButton>, 4> m_buttons;
    std::weak_ptr<Popup> m_popupNewTask;
    std::weak_ptr<Popup> m_popupDelete;
    // While a popup is open: the projects the delete popup was opened for, and how
    // often the store's list had been replaced from outside when it opened.
    std::vector<Data::ProjectKey> m_chosen;
    std::uint64_t m_replacementsAtOpen = 0;
};

} // namespace horavel::ui
