#pragma once
// The project list: one 12-pixel row per project of the store, revealed one by one,
// hovered and selected with the pointer, opened with a double press. What the two
// layouts share lives here; List and LargeList say how they differ.
#include "Clip.h"
#include "Sound.h"
#include "TextField.h"
#include "easing/Tween.h"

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

    void init();
    void deploy();
    void clear();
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

    // For tests and the scrollbar: the state of row j.
    int rowCount() const { return static_cast<int>(m_rows.size()); }
    bool isHovered(int j) const { return j >= 0 && j < rowCount() && hovered[j]; }
    bool isSelected(int j) const { return j >= 0 && j < static_cast<int>(selected.size()) && selected[j]; }
    std::shared_ptr<Clip> rowPanel(int j, char which) const;      // 'l', 'd', 's' or 'c' (colons)
    std::shared_ptr<TextField> rowField(int j, int column) const; // 0 name .. 3 paused
    int deploymentIndex() const { return deployment_idx; }
    bool doubleClickOpen() const { return double_click; }

  protected:
    virtual const ListLayout& layout() const = 0;
    // Step 1 of init for a layout that handles an empty store itself; true when done.
    virtual bool initWithoutProjects() { return false; }
    // Step 4 of init: what starts the reveal.
    virtual void startReveal() = 0;
    // The callback of row k's reveal fade, and whatever else that step shows at once.
    virtual Easing::Callback revealCallback(int k, int n, std::optional<double>& percent) = 0;
    virtual void afterRevealStep() {}
    virtual void selectionSound() {}
    // Whether a pointer in stage pixels may reach the rows at all.
    virtual bool pointerReachesRows(QPointF stagePoint) const { return true; }
    virtual void afterClear() {}
    void showRow(int k); // light panel, colons and texts at full opacity

    int deployment_idx = 0;
    bool double_click = false;
    int double_click_tick = 0;
    int double_click_prj = -1;
    bool blocked = true;
    Sound roll_over_snd;

  private:
    struct Row {
        std::weak_ptr<Clip> lp, dp, sp, colons;
        std::weak_ptr<TextField> fields[4];
        std::shared_ptr<Easing::Tween> fade_in, select, unselect;
    };
    int rowUnderPointer() const;
    void offerCommands();

    TextFormat tf_black, tf_white;
    std::vector<std::weak_ptr<Clip>> colons_colors;
    std::vector<bool> hover, hovered, unhover, select, selected, unselect;
    std::vector<Row> m_rows;
};

} // namespace horavel::ui
