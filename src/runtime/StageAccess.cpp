// What a screen reader finds on the stage: the nodes that describe themselves, what
// only the stage knows of them, where the focus is, and a press the way Space presses.
#include "Stage.h"

namespace horavel {

namespace {

void collectNodes(const Clip& clip, std::vector<DisplayObject*>& nodes)
{
    for (const auto& c : clip.children()) {
        if (c->isMask() || !c->_visible())
            continue;
        if (c->describe().role != AccessRole::None)
            nodes.push_back(c.get());
        else if (const Clip* sub = c->container())
            collectNodes(*sub, nodes);
    }
}

} // namespace

std::vector<DisplayObject*> Stage::accessChildren(const DisplayObject* node) const
{
    std::vector<DisplayObject*> nodes;
    const DisplayObject* from = node ? node : m_root.get();
    if (!from->_visible())
        return nodes;
    if (const Clip* clip = from->container())
        collectNodes(*clip, nodes);
    return nodes;
}

AccessInfo Stage::describe(DisplayObject& node, int item) const
{
    if (item >= 0)
        return node.describeItem(item);
    AccessInfo info = node.describe();
    if (info.role == AccessRole::Button) {
        InteractiveObject* target = usableNow(node.pressTarget());
        info.unavailable = info.unavailable || !target || !showsOnStage(*target);
    }
    return info;
}

std::pair<DisplayObject*, int> Stage::accessFocus() const
{
    InteractiveObject* object = m_input.focused();
    if (!object)
        return {nullptr, -1};
    return {object, object->focusedItem()};
}

bool Stage::accessPress(DisplayObject& node, int item)
{
    m_changes.eventArrived();
    if (m_input.isMouseDown() || node.isRemoved() || node.stage() != this)
        return false;
    if (item >= 0)
        return node.pressItem(item);
    // A button said to be unavailable refuses, even where its target would take a
    // press that then does nothing.
    InteractiveObject* target = usableNow(node.pressTarget());
    if (!target || describe(node).unavailable)
        return false;
    m_input.pressWithKeys(*target);
    return true;
}

} // namespace horavel
