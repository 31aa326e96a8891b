#pragma once
// What the project list knows of its rows apart from how they look: how many there are
// and how many still have a project behind them, which are hovered and selected, the
// keyboard's current row, a double press under way, how far the reveal has come, and
// whether the list takes input. Plain C++: the list's view asks it what a pointer move,
// a press or a key changes and animates the rows it names.
#include <optional>
#include <set>
#include <vector>

namespace horavel::ui {

class ProjectListModel {
  public:
    // A second press on the row just selected opens it within this many ticks.
    static constexpr int kDoublePressTicks = 10;

    // What happened to a row, for the view to show.
    enum class Change { Hovered, Unhovered, Selected, Unselected };
    struct RowChange {
        int row;
        Change change;
        bool operator==(const RowChange&) const = default;
    };
    // What a press did: opened a project, or changed rows (possibly none).
    struct Press {
        std::optional<int> opened;
        std::vector<RowChange> changes;
    };
    // How the keyboard moves the current row.
    enum class Move { Up, Down, PageUp, PageDown, Home, End };

    // `rows` rows, every one with a project behind it, none hovered or selected; blocked,
    // with no reveal and no double press under way.
    void reset(int rows);
    int rowCount() const { return m_rows; }
    // The store has lost projects that the rows still show until the list is rebuilt:
    // rows from `projects` on have none behind them, and take no highlight or selection.
    void setProjects(int projects) { m_projects = projects; }
    bool hasProject(int row) const { return row >= 0 && row < m_rows && row < m_projects; }

    bool isHovered(int row) const { return m_hovered.count(row) > 0; }
    bool isSelected(int row) const { return m_selected.count(row) > 0; }
    int selectedCount() const { return static_cast<int>(m_selected.size()); }
    // The selected rows, in order.
    const std::set<int>& selected() const { return m_selected; }
    // The first selected row; -1 for none.
    int firstSelected() const { return m_selected.empty() ? -1 : *m_selected.begin(); }

    // The pointer is over row `row` (-1: over none): at most that row takes the
    // highlight, never a selected one, and every other hovered row that is not selected
    // lets go. Returns the changes in row order.
    std::vector<RowChange> pointerAt(int row);
    // A press on row `row`, from the pointer or the keyboard; with `keepOthers` (Ctrl)
    // the other selected rows stay selected. The second press of a double press on the
    // only selected row opens it instead.
    Press press(int row, bool keepOthers);
    // The selected rows, in order, which the view deletes from the store; none stays
    // selected.
    std::vector<int> takeSelected();

    // The row the keyboard acts on: the last one moved to or pressed, else the first.
    int currentRow() const;
    // Moves the current row, `perPage` rows for a page, within the rows; returns it.
    int move(Move move, int perPage);

    // One tick while the list takes input: a double press not completed in time lapses.
    void tick();
    bool doublePressArmed() const { return m_doublePress.armed; }

    // The row the reveal shows next, then the one after it.
    int revealIndex() const { return m_revealIndex; }
    void revealed() { ++m_revealIndex; }

    bool isBlocked() const { return m_blocked; }
    void setBlocked(bool blocked) { m_blocked = blocked; }

  private:
    // The rows an event can change: `row` and every hovered or selected one, in order.
    std::vector<int> rowsToVisit(int row) const;

    int m_rows = 0;
    int m_projects = 0;
    std::set<int> m_hovered;
    std::set<int> m_selected;
    int m_keyRow = -1; // none yet
    struct DoublePress {
        bool armed = false;
        int ticks = 0;
        int row = -1;
    } m_doublePress;
    int m_revealIndex = 0;
    bool m_blocked = true;
};

} // namespace horavel::ui
