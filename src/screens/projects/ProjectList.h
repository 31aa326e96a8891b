#pragma once
// The project list's view: one 12-pixel row per project of the store, revealed one by
// one, hovered and selected with the pointer, opened with a double press. What the two
// layouts share lives here; List and LargeList say how they differ. What the rows are
// (hovered, selected, the keyboard's row, a double press, the reveal) is the model's,
// which says what each pointer event or key changes; the view animates that and reports
// to the screen what the screen's other parts must follow.
//
// Every row keeps its look (which panels show how strongly, black or white text) in a
// few bytes; only the rows that can show, and those whose fades still run, have display
// objects, made from that look when they come into the window and dropped, their look
// kept, when they leave it. A list of any length costs about what a screenful costs.
#include "Clip.h"
#include "ProjectListModel.h"
#include "Sound.h"
#include "TextField.h"
#include "easing/Tween.h"

#include <functional>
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
    void block() { m_model.setBlocked(true); }
    void unblock() { m_model.setBlocked(false); }
    bool isBlocked() const { return m_model.isBlocked(); }
    int getNumberOfSelectedProjects() const { return m_model.selectedCount(); }
    // The selected rows, in order.
    const std::set<int>& selectedRows() const { return m_model.selected(); }
    // Lets every selected row go (their selection fades stop) and returns them, in
    // order; the rows stay until the list is rebuilt.
    std::vector<int> takeSelection();
    // Opens the first selected project on the tracking screen.
    void trackSelectedProject();
    const ProjectListModel& model() const { return m_model; }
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
    bool isTabStop() const override { return !isBlocked() && rowCount() > 0; }
    bool onKeyDown(const KeyEvent& key) override;
    QRectF focusRingArea() const override;
    // The row the keyboard acts on: the last one moved to or pressed, else the first.
    int currentRow() const { return m_model.currentRow(); }

    // To a screen reader: a list of the projects, each row an item with its texts;
    // pressing an item is a press on its row.
    AccessInfo describe() const override;
    int accessItemCount() const override { return rowCount(); }
    AccessInfo describeItem(int item) const override;
    bool pressItem(int item) override;
    int focusedItem() const override { return isTabStop() ? currentRow() : -1; }

    // For tests and the scrollbar: the state of row j.
    int rowCount() const { return m_model.rowCount(); }
    bool isHovered(int j) const { return m_model.isHovered(j); }
    bool isSelected(int j) const { return m_model.isSelected(j); }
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

  protected:
    // Where in a row's reveal fade the cascade goes on: the next row shows on the fade's
    // third tick, and the end of the cascade comes half-way through the last fade.
    static constexpr double kNextRowPercent = 12, kLastRowPercent = 50;

    virtual const ListLayout& layout() const = 0;
    // Lets a layout handle an empty store itself, first thing in init; true when done.
    virtual bool initWithoutProjects() { return false; }
    // The callback of row k's reveal fade, and whatever else that step shows at once.
    virtual Easing::Callback revealCallback(int k, int n, std::optional<double>& percent) = 0;
    // The last row is half shown.
    void revealDone();
    virtual void afterRevealStep() {}
    virtual void selectionSound() {}
    // Whether a pointer in stage pixels may reach the rows at all.
    virtual bool pointerReachesRows(QPointF stagePoint) const { return true; }
    // The rows [first, last) that may draw a pixel where the list stands now.
    virtual std::pair<int, int> rowsThatCanShow() const { return {0, rowCount()}; }
    virtual void afterClear() {}
    // How far Page Up and Page Down move.
    virtual int rowsPerPage() const { return rowCount(); }
    // Where on the stage rows can show.
    virtual QRectF rowsArea() const;
    void showRow(int k); // light panel, colons and texts at full opacity

    Sound roll_over_snd;

  private:
    // What a row shows, kept for every row and nowhere else: the display objects of a
    // row that has them are only ever set from it, and its fades write here. The light
    // panel, the colons and the texts show together (`shown`); the colons are untinted
    // until a row first turns black or white.
    enum class Ink : unsigned char { Untinted, Black, White };
    struct RowLook {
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
    // The screen opens the project on the tracking screen.
    void openOnTrackingScreen(int project);
    // The screen's commands follow the selection.
    void selectionChanged();
    // The model learns how many projects the store still holds behind the rows.
    void syncProjects();
    // Shows what the model says changed: the hover and selection fades, ink and sounds.
    void showHovered(int i);
    void showUnhovered(int i);
    void showSelected(int i);
    void showUnselected(int i, bool pressed);
    // Row i's display objects, made from its look if it has none; null when it has none
    // and cannot have them: no such row, or no project behind it any more (the store lost
    // projects that the list shows until it is rebuilt), or no store.
    Row* bindRow(int i);
    // Removes the row's objects; its look stays.
    void releaseRow(int i);
    void setInk(int i, Ink ink);
    // Sets a fading panel's opacity in row i's look and on its panel, if it has one.
    void setPanelAlpha(int i, RowPart part, double alpha);
    // Where a fade of that panel writes.
    std::function<void(double)> panelFade(int i, RowPart part);

    TextFormat tf_black, tf_white;
    ProjectListModel m_model;
    std::vector<RowLook> m_looks;
    std::map<int, Row> m_rows; // the rows with display objects, by index
    int m_boundOutside = 0;    // rows kept out of the window while they fade
};

} // namespace horavel::ui
