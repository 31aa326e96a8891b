#pragma once
// The stage as assistive technology sees it, through Qt's accessibility: the view is
// the screen, and every node the stage describes (buttons, the list and its rows, the
// name field, dialogs, the tracking screen's labels and status) is an interface of its
// own. Nothing is built until a client asks for the view's interface; from then on,
// after each frame, what changed (the screen, the nodes shown, focus, selection, what
// can be used) is told as events. Texts that count up are read when asked and raise
// nothing.
#include "Accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace horavel {
class DisplayObject;
class Stage;
} // namespace horavel

namespace horavel::host {

class StageView;
class StageNodeAccessible;

class StageAccessTree final {
  public:
    StageAccessTree(StageView& view, horavel::Stage& stage);
    ~StageAccessTree();
    StageAccessTree(const StageAccessTree&) = delete;
    StageAccessTree& operator=(const StageAccessTree&) = delete;

    // Lets Qt build the view's interface as this tree's root.
    static void install();

    StageView& view() const { return m_view; }
    horavel::Stage& stage() const { return m_stage; }
    // The view's own interface.
    QAccessibleInterface* root() const;
    // The interface of a node or one of its items, made on first use.
    QAccessibleInterface* node(horavel::DisplayObject& object, int item) const;
    // The interfaces under `object` (null: the stage): its nodes, then its items. One
    // costs the same however many items there are.
    int childCount(horavel::DisplayObject* object) const;
    QAccessibleInterface* child(horavel::DisplayObject* object, int index) const;
    int indexOfChild(horavel::DisplayObject* object, const QAccessibleInterface* child) const;
    QAccessibleInterface* childAt(horavel::DisplayObject* object, QPoint screenPoint) const;
    // How many node and item interfaces exist now.
    std::size_t interfacesMade() const { return m_nodes.size(); }
    QAccessibleInterface* parentOf(const horavel::DisplayObject& object) const;
    // Stage pixels to the screen's.
    QRect toScreen(const QRectF& stageArea) const;

    // After each frame: tells what changed since the last call.
    void update();

  private:
    struct Seen {
        horavel::AccessRole role;
        QString name; // not for labels, whose texts count up
        bool unavailable;
        bool selected;
        bool operator==(const Seen&) const = default;
    };
    using Key = std::pair<const horavel::DisplayObject*, int>;
    void forget(const Key& key, QAccessible::Id id);
    void collect(horavel::DisplayObject* object, std::map<Key, Seen>& seen) const;

    StageView& m_view;
    horavel::Stage& m_stage;
    mutable std::map<Key, QAccessible::Id> m_nodes;
    std::map<Key, Seen> m_seen;
    QString m_screen;
    Key m_focus{nullptr, -1};
};

} // namespace horavel::host
