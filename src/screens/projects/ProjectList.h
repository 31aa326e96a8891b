#pragma once
// The project list: one 12-pixel row per project of the store, revealed one by one,
// hovered and selected with the pointer, opened with a double press. What the two
// layouts share lives here; List and LargeList say how they differ.
//
// Every row keeps its state (hovered, selected) and its look (which panels show how
// strongly, black or white text) in a few bytes; only the rows that can show, and those
// whose fades still run, have display objects, made from that look when they come into
// the window and dropped, their look kept, when they leave it. A list of any length
// costs about what a screenful costs.
#include "Clip.h"
#include "Sound.h"
#include "TextField.h"
#include "easing/Tween.h"

#include <map>
#include <set>
#include <utility>
#include <vector>

namespace horavel::ui {

struct ListLayout {
    double rowWidth;
    const char* lightPanel;
    const char* darkPanel;
    const char* selectedPanel;
    double nameWidth;
    double startedX, runtimeX, pausedX;
    double colonsX;
};

class ProjectList : public Clip {
  public:
    static constexpr double kRowHeight = 12;
    // A row's texts: name, started, running total, paused total.
    static constexpr int kColumns = 4;
    // Where both layouts place the list on the stage: just under the column headings.
    static constexpr double kStageX = 96, kStageY = 23;

    void init();
    void deploy();
    void clear();
    // Shows the store's projects again after they were replaced from elsewhere, as the
    // screen shows them after a change of its own: on the other layout where their
    // number asks for it, else rebuilt in place with nothing selected.
    void showStoreAgain();
    void block() { blocked = true; }
    void unblock() { blocked = false; }
    bool isBlocked() const { return blocked; }
    int getNumberOfSelectedProjects() const;
    void deleteSelectedProjects();
    void trackSelectedProject();
    void textWhite(int _j);
    void textBlack(int _j);

    void onConstruct() override;
    void onMouseMove() override;
    void onMouseDown() override;
    void onEnterFrame() override;

    // The keyboard: Tab stops on the list while its rows can be used. Up, Down, Page Up,
    // Page Down, Home and End move the current row, which the focus ring marks and the
    // list scrolls to; Space presses it as the pointer would (Ctrl+Space keeps the other
    // rows selected, and a second Space soon after opens the row).
    bool isTabStop() const override { return !blocked && rowCount() > 0; }
    bool onKeyDown(const KeyEvent& key) override;
    QRectF focusRingArea() const override;
    // The row the keyboard acts on: the last one moved to or pressed, else the first.
    int currentRow() const;

    // To a screen reader: a list of the projects, each row an item with its texts;
    // pressing an item is a press on its row.
    AccessInfo describe() const override;
    int accessItemCount() const override { return rowCount(); }
    AccessInfo describeItem(int item) const override;
    bool pressItem(int item) override;
    int focusedItem() const override { return isTabStop() ? currentRow() : -1; }

    // For tests and the scrollbar: the state of row j.
    int rowCount() const { return static_cast<int>(m_states.size()); }
    bool isHovered(int j) const { return j >= 0 && j < rowCount() && m_states[j].hovered; }
    bool isSelected(int j) const { return j >= 0 && j < rowCount() && m_states[j].selected; }
    // The parts of a row that show with an opacity: its three stacked panels (light
    // below, dark for hover and the reveal's flare, selected on top) and its colons.
    enum class RowPart { LightPanel, DarkPanel, SelectedPanel, Colons };
    // Row j's display objects; null while the row has none (out of the window).
    std::shared_ptr<Clip> rowPanel(int j, RowPart part) const;
    std::shared_ptr<TextField> rowField(int j, int column) const; // a column of kColumns
    // The opacity row j shows for a part, with or without display objects; -1 for no
    // such row.
    double rowAlpha(int j, RowPart part) const;
    // Whether row j's texts and colons are white (hovered look); false for no such row.
    bool rowTextWhite(int j) const;
    // The rows that have display objects, in order.
    std::vector<int> boundRows() const;
    // Gives display objects to the rows that can show now and takes them from the rows
    // that cannot, once their fades are over. Called whenever the list moves.
    void bindVisibleRows();
    int deploymentIndex() const { return deployment_idx; }
    bool doubleClickOpen() const { return double_click; }

  protected:
    // Where in a row's reveal fade the cascade goes on: the next row shows on the fade's
    // third tick, and the end of the cascade comes half-way through the last fade.
    static constexpr double kNextRowPercent = 12, kLastRowPercent = 50;

    virtual const ListLayout& layout() const = 0;
    // Lets a layout handle an empty store itself, first thing in init; true when done.
    virtual bool initWithoutProjects() { return false; }
    // The last thing init does: start the reveal.
    virtual void startReveal() = 0;
    // The callback of row k's reveal fade, and whatever else that step shows at once.
    virtual Easing::Callback revealCallback(int k, int n, std::optional<double>& percent) = 0;
    virtual void afterRevealStep() {}
    virtual void selectionSound() {}
    // Whether a pointer in stage pixels may reach the rows at all.
    virtual bool pointerReachesRows(QPointF stagePoint) const { return true; }
    // The rows [first, last) that may draw a pixel where the list stands now.
    virtual std::pair<int, int> rowsThatCanShow() const { return {0, rowCount()}; }
    virtual void afterClear() {}
    // Scrolls, if need be, until row `j` shows.
    virtual void bringIntoView(int j) { static_cast<void>(j); }
    // How far Page Up and Page Down move.
    virtual int rowsPerPage() const { return rowCount(); }
    // Where on the stage rows can show.
    virtual QRectF rowsArea() const;
    void showRow(int k); // light panel, colons and texts at full opacity

    int deployment_idx = 0;
    bool double_click = false;
    int double_click_tick = 0;
    int double_click_prj = -1;
    bool blocked = true;
    Sound roll_over_snd;

  private:
    // What a row is and shows, kept for every row. The light panel, the colons and the
    // texts show together (`shown`); the colons are untinted until a row first turns
    // black or white.
    enum class Ink : unsigned char { Untinted, Black, White };
    struct RowState {
        bool hovered = false;
        bool selected = false;
        double darkAlpha = 0;     // the dark panel's opacity
        double selectedAlpha = 0; // the selected panel's opacity
        bool shown = false;
        Ink ink = Ink::Untinted;
    };
    // The display objects of a row that has them, and the fades started on them.
    struct Row {
        std::weak_ptr<Clip> lightPanel, darkPanel, selectedPanel, colons;
        std::weak_ptr<TextField> fields[kColumns];
        std::shared_ptr<Easing::Tween> flare, fade_in, select, unselect;
        bool fading() const;
    };
    int rowUnderPointer() const;
    // A press on row r, from the pointer or the keyboard.
    void pressRow(int r);
    // Selects the project in the store, clears the list and goes to the tracking screen.
    void openOnTrackingScreen(int project);
    void offerCommands();
    // Row i's display objects, made from its look if it has none; null when it has none
    // and cannot have them: no such row, or no project behind it any more (the store lost
    // projects that the list shows until it is rebuilt), or no store.
    Row* bindRow(int i);
    // Keeps what the row's objects show in its look and removes them.
    void releaseRow(int i);
    void setInk(int i, Ink ink);
    void setPanelAlpha(int i, RowPart part, double alpha);
    void setHovered(int i, bool on);
    void setSelected(int i, bool on);
    // The rows a pointer event can change: the one under the pointer and every hovered
    // or selected one, in order.
    std::vector<int> rowsToVisit(int r) const;

    TextFormat tf_black, tf_white;
    std::vector<RowState> m_states;
    std::map<int, Row> m_rows; // the rows with display objects, by index
    std::set<int> m_marked;    // the rows hovered or selected
    int m_selectedCount = 0;
    int m_boundOutside = 0; // rows kept out of the window while they fade
    int m_keyRow = -1;      // the current row; none yet
};

} // namespace horavel::ui
