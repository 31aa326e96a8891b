/*
 * Turns pointer positions, presses and keyboard moves into lists of row changes for a view to
 * show, and draws nothing itself. Two ordered sets, hovered and selected, hold the state, and a
 * row may be in both. A reset starts each new list: it empties both sets and leaves the list
 * blocked. The other methods here don't test that flag, so honouring it is left to the caller.
 */
#include "ProjectListModel.h"

#include <algorithm>

namespace horavel::ui {

void ProjectListModel::reset(int rows)
{
    m_rows = std::max(rows, 0);
    m_projects = m_rows;
    m_hovered.clear();
    m_selected.clear();
    m_keyRow = -1;
    m_doublePress = {};
    m_revealIndex = 0;
    m_blocked = true;
}

// The result is a sorted copy without duplicates, so callers can change both sets while looping
// over it. With 2 and 5 hovered, 5 and 7 selected, and row 4, it gives 2, 4, 5, 7.
std::vector<int> ProjectListModel::rowsToVisit(int row) const
{
    std::vector<int> rows;
    std::set_union(m_hovered.begin(), m_hovered.end(), m_selected.begin(), m_selected.end(),
                   std::back_inserter(rows));
    if (row >= 0 && !std::binary_search(rows.begin(), rows.end(), row))
        rows.insert(std::upper_bound(rows.begin(), rows.end(), row), row);
    return rows;
}

std::vector<ProjectListModel::RowChange> ProjectListModel::pointerAt(int row)
{
    std::vector<RowChange> changes;
    const bool rowTakesHighlight = hasProject(row) && !isHovered(row) && !isSelected(row);
    for (int i : rowsToVisit(row)) {
        if (i == row && rowTakesHighlight) {
            m_hovered.insert(i);
            changes.push_back({i, Change::Hovered});
        } else if (i != row && isHovered(i) && !isSelected(i)) {
            m_hovered.erase(i);
            changes.push_back({i, Change::Unhovered});
        }
    }
    return changes;
}

ProjectListModel::Press ProjectListModel::press(int row, bool keepOthers)
{
    Press result;
    if (row < 0 || row >= m_rows)
        return result;
    m_keyRow = row;
    if (m_doublePress.armed && m_doublePress.row == row && selectedCount() == 1) {
        result.opened = row;
        return result;
    }
    // The pressed row toggles; without `keepOthers` every other selected row lets go.
    const bool pressedWasSelected = isSelected(row);
    for (int i : rowsToVisit(row)) {
        // With 2 and 5 selected, a plain press on 3 reports 2 unselected, 3 selected, 5
        // unselected; with `keepOthers` only 3 changes.
        const bool select = i == row && !pressedWasSelected && hasProject(i);
        const bool unselect = i == row ? pressedWasSelected : isSelected(i) && !keepOthers;
        if (select) {
            m_selected.insert(i);
            m_doublePress.armed = true;
            m_doublePress.row = i;
            result.changes.push_back({i, Change::Selected});
        }
        if (unselect) {
            m_selected.erase(i);
            result.changes.push_back({i, Change::Unselected});
        }
    }
    return result;
}

std::vector<int> ProjectListModel::takeSelected()
{
    std::vector<int> rows(m_selected.begin(), m_selected.end());
    m_selected.clear();
    return rows;
}

int ProjectListModel::currentRow() const
{
    // The inner max keeps the upper bound at 0 for an empty list, since clamp needs bounds in
    // order.
    return std::clamp(m_keyRow, 0, std::max(m_rows - 1, 0));
}

int ProjectListModel::move(Move move, int perPage)
{
    int row = currentRow();
    switch (move) {
    case Move::Up:
        --row;
        break;
    case Move::Down:
        ++row;
        break;
    case Move::PageUp:
        row -= perPage;
        break;
    case Move::PageDown:
        row += perPage;
        break;
    case Move::Home:
        row = 0;
        break;
    case Move::End:
        row = m_rows - 1;
        break;
    }
    // Page Down by 5 from row 7 of 10 gives 12, held to 9.
    m_keyRow = std::clamp(row, 0, std::max(m_rows - 1, 0));
    return m_keyRow;
}

void ProjectListModel::tick()
{
    if (m_doublePress.armed)
        ++m_doublePress.ticks;
    // Counted from zero, the tenth tick leaves the press armed and the eleventh ends it.
    if (m_doublePress.ticks > kDoublePressTicks) {
        m_doublePress.ticks = 0;
        m_doublePress.armed = false;
    }
}

} // namespace horavel::ui
