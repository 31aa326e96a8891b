/*
 * Presents the stage's display objects to assistive technology as Qt accessibility interfaces. The
 * interfaces hold no copy of what they describe: each question goes through StageAccessTree to the
 * stage, and the tree caches one registered interface per pair of object and item, where item -1
 * means the object itself. Actions and edits travel the other way, through the view's
 * deliverFromAccess(), as closures that find their object again when they run. After a frame,
 * update() takes a fresh snapshot, raises events for what differs from the last one and drops
 * interfaces whose objects are gone.
 */
#include "StageAccessTree.h"

#include "InteractiveObject.h"
#include "Stage.h"
#include "StageView.h"
#include "TextField.h"

#include <QAccessibleActionInterface>
#include <QAccessibleEditableTextInterface>
#include <QAccessibleTextInterface>
#include <QWindow>

#include <algorithm>

namespace horavel::host {

using horavel::AccessInfo;
using horavel::AccessRole;
using horavel::DisplayObject;

namespace {

QString toQ(const horavel::Text& text)
{
    return QString::fromStdU16String(text);
}

// A null wide() means there is no UTF-16 text to borrow, so toText() has to supply one for the
// conversion.
QString toQ(const horavel::SharedText& text)
{
    if (const horavel::Text* wide = text.wide())
        return toQ(*wide);
    return toQ(text.toText());
}

// There is no default case, so a compiler that warns about unhandled enumerators points here when
// a role is added. None leaves through the break and becomes NoRole.
QAccessible::Role qtRole(AccessRole role)
{
    switch (role) {
    case AccessRole::Screen:
        return QAccessible::Pane;
    case AccessRole::Group:
        return QAccessible::Grouping;
    case AccessRole::Dialog:
        return QAccessible::Dialog;
    case AccessRole::Button:
        return QAccessible::Button;
    case AccessRole::List:
        return QAccessible::List;
    case AccessRole::ListItem:
        return QAccessible::ListItem;
    case AccessRole::EditableText:
        return QAccessible::EditableText;
    case AccessRole::Label:
        return QAccessible::StaticText;
    case AccessRole::Status:
        return QAccessible::StatusBar;
    case AccessRole::None:
        break;
    }
    return QAccessible::NoRole;
}

// Null is accepted because callers pass on what QAccessible::accessibleInterface() returns, which
// is null for an id that is no longer registered.
void tell(QAccessibleInterface* iface, QAccessible::Event type)
{
    if (!iface)
        return;
    QAccessibleEvent event(iface, type);
    QAccessible::updateAccessibility(&event);
}

// The flags in `changed` say which states flipped, not their new values: a row that was just
// deselected also comes with selected set. The client reads the new value from state().
void tellState(QAccessibleInterface* iface, const QAccessible::State& changed)
{
    if (!iface)
        return;
    QAccessibleStateChangeEvent event(iface, changed);
    QAccessible::updateAccessibility(&event);
}

} // namespace

// The view: the screen the stage shows, holding the stage's top nodes.
class StageViewAccessible final : public QAccessibleWidget {
  public:
    explicit StageViewAccessible(StageView* view) : QAccessibleWidget(view, QAccessible::Pane) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return tree() ? toQ(tree()->stage().describeScreen().name) : QString();
        return QAccessibleWidget::text(t);
    }
    // A null object asks the tree for what lies directly under the stage. Without a tree the view
    // reports no children.
    int childCount() const override { return tree() ? tree()->childCount(nullptr) : 0; }
    QAccessibleInterface* child(int index) const override
    {
        return tree() ? tree()->child(nullptr, index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return tree() ? tree()->indexOfChild(nullptr, child) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return tree() ? tree()->childAt(nullptr, QPoint(x, y)) : nullptr;
    }
    QAccessibleInterface* focusChild() const override
    {
        if (!tree())
            return nullptr;
        // An object without a role is not a node, so focus on it gives null instead of making an
        // interface for it. update() applies the same test before it reports focus.
        const auto [object, item] = tree()->stage().accessFocus();
        if (object && tree()->stage().describe(*object).role != AccessRole::None)
            return tree()->node(*object, item);
        return nullptr;
    }

  private:
    // None while the view is being destroyed: it goes before its widget tells Qt so.
    StageAccessTree* tree() const { return static_cast<StageView*>(widget())->existingAccessTree(); }
};

// A node the stage describes, or one of its items.
class StageNodeAccessible final : public QAccessibleInterface,
                                  public QAccessibleActionInterface,
                                  public QAccessibleTextInterface,
                                  public QAccessibleEditableTextInterface {
  public:
    // The object is held weakly, so an interface that a client keeps does not keep a removed
    // object alive. Each method therefore has to cope with displayObject() being null.
    StageNodeAccessible(StageAccessTree& tree, DisplayObject& object, int item)
        : m_tree(tree), m_object(object.weak_from_this()), m_item(item)
    {
    }
    // The node's display object while it is still on the stage.
    DisplayObject* displayObject() const { return onStage(m_object, m_tree.stage()); }
    int item() const { return m_item; }
    // Asked of the stage on each call, so the answer follows the object's present state. Once the
    // object is off the stage the result is a default AccessInfo.
    AccessInfo info() const
    {
        DisplayObject* o = displayObject();
        return o ? m_tree.stage().describe(*o, m_item) : AccessInfo{};
    }

    // Turns false as soon as the object leaves the stage, which may be some time before update()
    // deletes the interface.
    bool isValid() const override { return displayObject() != nullptr; }
    // With no QObject behind a node, Qt cannot tie the interface's life to one. The tree registers
    // it by hand in node() and deletes it by id.
    QObject* object() const override { return nullptr; }
    // The view can be a child widget without a native window of its own, so the window is taken
    // from its top-level widget.
    QWindow* window() const override { return m_tree.view().window()->windowHandle(); }
    QAccessibleInterface* parent() const override
    {
        DisplayObject* o = displayObject();
        if (!o)
            return nullptr;
        // An item's parent is its own object, under item -1; an object's parent is looked for
        // among its ancestors.
        return m_item >= 0 ? m_tree.node(*o, -1) : m_tree.parentOf(*o);
    }
    // Items hold nothing; a node without its object neither.
    int childCount() const override { return holder() ? m_tree.childCount(holder()) : 0; }
    QAccessibleInterface* child(int index) const override
    {
        return holder() ? m_tree.child(holder(), index) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        return holder() ? m_tree.indexOfChild(holder(), child) : -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        return holder() ? m_tree.childAt(holder(), QPoint(x, y)) : nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        const AccessInfo i = info();
        switch (t) {
        case QAccessible::Name:
            return toQ(i.name);
        case QAccessible::Description:
            return toQ(i.description);
        // Only an editable field has a value. Other nodes, and items, fall through to the empty
        // string.
        case QAccessible::Value:
            if (const auto* field = this->field())
                return toQ(field->text());
            break;
        default:
            break;
        }
        return {};
    }
    void setText(QAccessible::Text t, const QString& text) override
    {
        if (t == QAccessible::Value)
            replaceText(0, characterCount(), text);
    }
    QRect rect() const override
    {
        // An item reports the whole area of its object, because the bounds are asked of the object
        // alone.
        DisplayObject* o = displayObject();
        return o ? m_tree.toScreen(o->stageBounds()) : QRect();
    }
    QAccessible::Role role() const override { return qtRole(info().role); }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        const AccessInfo i = info();
        // This has to come first: the code below uses displayObject() without checking it for
        // null.
        if (!displayObject()) {
            s.invalid = true;
            return s;
        }
        // Behind a modal dialog nothing on the stage can be used.
        s.disabled = i.unavailable || !m_tree.view().isEnabled();
        // What Tab can reach (a list's rows through their list); the buttons that have
        // keys of their own instead are not.
        if (horavel::InteractiveObject* io = displayObject()->interactive())
            s.focusable = io->isTabStop() && io->tabEnabled() && io->enabled();
        // Focus is a pair. With the keys on row 4 of a list it is that list and 4, which matches
        // the row's interface but not the list's own, whose item is -1.
        const auto [focusObject, focusItem] = m_tree.stage().accessFocus();
        switch (i.role) {
        case AccessRole::List:
            s.multiSelectable = true;
            break;
        case AccessRole::ListItem:
            s.selectable = true;
            s.selected = i.selected;
            break;
        case AccessRole::EditableText:
            s.editable = true;
            break;
        case AccessRole::Dialog:
            s.modal = true;
            break;
        case AccessRole::Label:
            s.readOnly = true;
            break;
        default:
            break;
        }
        // The row the keys are on has the focus, not its list too.
        s.focused = focusObject == displayObject() && focusItem == m_item;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        const AccessRole r = info().role;
        if (type == QAccessible::ActionInterface && (r == AccessRole::Button || r == AccessRole::ListItem))
            return static_cast<QAccessibleActionInterface*>(this);
        // Each pointer is cast to its exact base before it becomes void*. The bases lie at
        // different addresses within the object and the caller casts straight back to the one it
        // asked for, so a plain `this` would give it the wrong address.
        if ((type == QAccessible::TextInterface || type == QAccessible::EditableTextInterface) && field())
            return type == QAccessible::TextInterface
                       ? static_cast<void*>(static_cast<QAccessibleTextInterface*>(this))
                       : static_cast<QAccessibleEditableTextInterface*>(this);
        return nullptr;
    }

    // What a client asks for reaches the stage after the ticks a rest waited out, which
    // may take the node away and, through a dialog they open, this interface too: each
    // action holds what it needs by value and looks the object up again when it runs.

    // Press: the path Space takes on what has the focus.
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& name) override
    {
        // An unknown action name or an object already gone ends here. The closure checks the
        // object again, since it may leave the stage in between.
        if (!displayObject() || name != pressAction())
            return;
        m_tree.view().deliverFromAccess([object = m_object, item = m_item](horavel::Stage& stage) {
            if (DisplayObject* o = onStage(object, stage))
                stage.accessPress(*o, item);
        });
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The name field's text. Offsets count UTF-16 units, as the field's do.
    void selection(int index, int* start, int* end) const override
    {
        *start = *end = 0;
        // There is at most one selection, at index 0. For another index, a missing field or an
        // empty range, the zeros set above stand.
        if (const auto* f = field(); f && index == 0 && f->selectionStart() != f->selectionEnd()) {
            *start = static_cast<int>(f->selectionStart());
            *end = static_cast<int>(f->selectionEnd());
        }
    }
    int selectionCount() const override
    {
        const auto* f = field();
        return f && f->selectionStart() != f->selectionEnd() ? 1 : 0;
    }
    // The field has a single selection, so adding one replaces what was selected.
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    // Collapses the selection onto the caret: with the caret at 5, the range delivered is 5 to 5,
    // which counts as no selection.
    void removeSelection(int) override { setCursorPosition(cursorPosition()); }
    void setSelection(int, int start, int end) override
    {
        if (field())
            m_tree.view().deliverFromAccess([object = m_object, start, end](horavel::Stage& stage) {
                // The field is looked up again, so one that has gone or stopped being editable is
                // left alone. Offsets are raised to zero before the cast, as a negative int would
                // turn into a huge std::size_t.
                if (auto* f = fieldOf(onStage(object, stage)))
                    f->setSelection(static_cast<std::size_t>(std::max(start, 0)),
                                    static_cast<std::size_t>(std::max(end, 0)));
            });
    }
    int cursorPosition() const override
    {
        const auto* f = field();
        return f ? static_cast<int>(f->caret()) : 0;
    }
    void setCursorPosition(int position) override { setSelection(0, position, position); }
    QString text(int startOffset, int endOffset) const override
    {
        const auto* f = field();
        if (!f)
            return {};
        const horavel::SharedText& all = f->text();
        // Both offsets are clamped to the text, and the end is never before the start. In a text
        // of 8 units, 3 and 20 give the 5 units from 3 on; 5 and 2 give an empty string, where an
        // unsigned `to - from` would otherwise wrap round.
        const auto from = static_cast<std::size_t>(std::clamp(startOffset, 0, static_cast<int>(all.size())));
        const auto to =
            std::max(from, static_cast<std::size_t>(std::clamp(endOffset, 0, static_cast<int>(all.size()))));
        return toQ(all.substr(from, to - from));
    }
    int characterCount() const override
    {
        const auto* f = field();
        return f ? static_cast<int>(f->text().size()) : 0;
    }
    // Single characters are not located: the rectangle is the whole field's, a point maps to no
    // offset and scrolling to a substring does nothing.
    QRect characterRect(int) const override { return rect(); }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override
    {
        *startOffset = *endOffset = offset;
        return {};
    }
    void deleteText(int startOffset, int endOffset) override { replaceText(startOffset, endOffset, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    // Deletion, insertion and setText() all end here: a deletion passes empty text, an insertion
    // an empty range.
    void replaceText(int startOffset, int endOffset, const QString& text) override
    {
        if (!field())
            return;
        const auto from = static_cast<std::size_t>(std::max(startOffset, 0));
        // An end before the start is raised to it, so 5 and 2 become 5 and 5, and the text goes in
        // at 5 without replacing anything.
        const auto to = static_cast<std::size_t>(std::max(endOffset, startOffset));
        m_tree.view().deliverFromAccess(
            [object = m_object, from, to, with = text.toStdU16String()](horavel::Stage& stage) {
                if (auto* f = fieldOf(onStage(object, stage)))
                    f->replaceText(from, to, with);
            });
    }

  private:
    // Null if the object was freed, was removed, or belongs to another stage. The lock ends on
    // return, so the raw pointer is for immediate use; code that runs later must keep the weak
    // pointer and call this again.
    static DisplayObject* onStage(const std::weak_ptr<DisplayObject>& object, const horavel::Stage& stage)
    {
        const auto o = object.lock();
        return o && !o->isRemoved() && o->stage() == &stage ? o.get() : nullptr;
    }
    // A text field that cannot be edited counts as no field, so it offers neither a value nor the
    // text interfaces. Null may be passed in and comes back as null.
    static horavel::TextField* fieldOf(DisplayObject* object)
    {
        auto* f = dynamic_cast<horavel::TextField*>(object);
        return f && f->editable() ? f : nullptr;
    }
    horavel::TextField* field() const { return m_item < 0 ? fieldOf(displayObject()) : nullptr; }
    // Callers must test this for null before asking the tree, because there a null object means
    // the stage itself: an item or a node that has gone would otherwise list the stage's top nodes
    // as its children.
    DisplayObject* holder() const { return m_item < 0 ? displayObject() : nullptr; }

    // A plain reference is enough because the tree deletes its node interfaces in its own
    // destructor.
    StageAccessTree& m_tree;
    std::weak_ptr<DisplayObject> m_object;
    int m_item;
};

// --- the tree ----------------------------------------------------------------------------

namespace {

QAccessibleInterface* stageViewFactory(const QString&, QObject* object)
{
    // Returning null for other objects leaves them to the remaining factories and to Qt's own
    // widget interfaces.
    if (auto* view = dynamic_cast<StageView*>(object)) {
        // The view's interface only looks for an existing tree, so it would report no children
        // without this call. From here on present() also has a tree to update.
        view->accessTree(); // made now, with the first interface a client asks for
        return new StageViewAccessible(view);
    }
    return nullptr;
}

} // namespace

// Qt keeps the interface it has made for an object, so this has to run before anything asks for
// the view's.
void StageAccessTree::install()
{
    QAccessible::installFactory(stageViewFactory);
}

StageAccessTree::StageAccessTree(StageView& view, horavel::Stage& stage) : m_view(view), m_stage(stage)
{
}

// Qt owns the registered interfaces, but each one refers to this tree and must not outlive it.
StageAccessTree::~StageAccessTree()
{
    for (const auto& [key, id] : m_nodes)
        QAccessible::deleteAccessibleInterface(id);
}

QAccessibleInterface* StageAccessTree::root() const
{
    return QAccessible::queryAccessibleInterface(&m_view);
}

// The key holds a raw address, which a new object may get after an old one is freed. A cached
// interface is therefore used only if its weak pointer still leads to this very object; otherwise
// it is deleted and a new one is registered under the same key.
QAccessibleInterface* StageAccessTree::node(DisplayObject& object, int item) const
{
    const Key key{&object, item};
    if (const auto at = m_nodes.find(key); at != m_nodes.end()) {
        auto* known = static_cast<StageNodeAccessible*>(QAccessible::accessibleInterface(at->second));
        if (known && known->displayObject() == &object)
            return known;
        // Another object now lives where a removed one did.
        QAccessible::deleteAccessibleInterface(at->second);
        m_nodes.erase(at);
    }
    // The queries that lead here are const, while an interface needs a tree it can act through.
    // Making one on demand changes only the mutable cache.
    auto* made = new StageNodeAccessible(const_cast<StageAccessTree&>(*this), object, item);
    m_nodes[key] = QAccessible::registerAccessibleInterface(made);
    return made;
}

// Under a node come its nodes, then its items. Items are counted and numbered, never
// listed: a list may hold thousands, and a client walking them asks for each in turn.
int StageAccessTree::childCount(DisplayObject* object) const
{
    const auto nodes = static_cast<int>(m_stage.accessChildren(object).size());
    // A list with 2 child nodes and 300 items answers 302 without making an interface for any of
    // them.
    return nodes + (object ? object->accessItemCount() : 0);
}

QAccessibleInterface* StageAccessTree::child(DisplayObject* object, int index) const
{
    if (index < 0)
        return nullptr;
    const std::vector<DisplayObject*> nodes = m_stage.accessChildren(object);
    if (index < static_cast<int>(nodes.size()))
        return node(*nodes[static_cast<std::size_t>(index)], -1);
    // Indexes continue from the nodes into the items: with 2 nodes, index 5 is item 3. The stage
    // itself has no items, so for a null object an index past its nodes gives null.
    const int item = index - static_cast<int>(nodes.size());
    return object && item < object->accessItemCount() ? node(*object, item) : nullptr;
}

int StageAccessTree::indexOfChild(DisplayObject* object, const QAccessibleInterface* child) const
{
    // Every interface under the view but the view's own is a node's or an item's.
    const auto* known = dynamic_cast<const StageNodeAccessible*>(child);
    // The cast gives null for a null child and for interfaces that are not the tree's nodes.
    // These, like a node whose object has gone, have no index.
    DisplayObject* of = known ? known->displayObject() : nullptr;
    if (!of)
        return -1;
    const std::vector<DisplayObject*> nodes = m_stage.accessChildren(object);
    // This must remain the inverse of child(): with 2 nodes, item 3 is at index 5. An item belongs
    // only to its own object, and one past the present count is no longer a child.
    if (known->item() >= 0)
        return of == object && known->item() < object->accessItemCount()
                   ? static_cast<int>(nodes.size()) + known->item()
                   : -1;
    const auto at = std::find(nodes.begin(), nodes.end(), of);
    return at == nodes.end() ? -1 : static_cast<int>(at - nodes.begin());
}

QAccessibleInterface* StageAccessTree::childAt(DisplayObject* object, QPoint screenPoint) const
{
    // The first match in the stage's order wins, and only direct children are tried. A client gets
    // further down by asking the interface returned here.
    for (DisplayObject* n : m_stage.accessChildren(object))
        if (toScreen(n->stageBounds()).contains(screenPoint))
            return node(*n, -1);
    // An item covers its node's area: the first stands for them all.
    if (object && object->accessItemCount() > 0 && toScreen(object->stageBounds()).contains(screenPoint))
        return node(*object, 0);
    return nullptr;
}

QAccessibleInterface* StageAccessTree::parentOf(const DisplayObject& object) const
{
    // The nearest ancestor that is a node; the view above them all.
    for (horavel::Clip* p = object.parent(); p; p = p->parent())
        if (p->describe().role != AccessRole::None)
            return node(*p, -1);
    return root();
}

QRect StageAccessTree::toScreen(const QRectF& stageArea) const
{
    // toAlignedRect() rounds outwards, so an area from 10.4 to 30.4 covers pixels 10 to 30, 21
    // wide. An area wholly outside the view becomes empty and then contains no point, which keeps
    // childAt() from finding hidden nodes.
    const QRect local = stageArea.toAlignedRect().intersected(m_view.rect());
    return QRect(m_view.mapToGlobal(local.topLeft()), local.size());
}

void StageAccessTree::collect(DisplayObject* object, std::map<Key, Seen>& seen) const
{
    for (DisplayObject* child : m_stage.accessChildren(object)) {
        const AccessInfo info = m_stage.describe(*child);
        // A label's name is left blank so that text which counts up does not make each snapshot
        // differ from the last.
        seen[{child, -1}] = {info.role, info.role == AccessRole::Label ? QString() : toQ(info.name),
                             info.unavailable || !m_view.isEnabled(), info.selected};
        collect(child, seen);
    }
    // Null is the stage, which has nodes but no items.
    if (!object)
        return;
    // Items only once a client has asked for them: a list may hold thousands.
    for (auto at = m_nodes.lower_bound({object, 0}); at != m_nodes.end() && at->first.first == object; ++at) {
        const int item = at->first.second;
        // If a list shrinks from 10 rows to 6, the interfaces asked for rows 6 to 9 are left out
        // of the snapshot, and update() then reports those it had seen before as destroyed.
        if (item >= object->accessItemCount())
            continue;
        const AccessInfo info = m_stage.describe(*object, item);
        seen[at->first] = {info.role, info.role == AccessRole::Label ? QString() : toQ(info.name),
                           info.unavailable || !m_view.isEnabled(), info.selected};
    }
}

// Interface and entry go together; an entry left behind would still be counted by
// interfacesMade().
void StageAccessTree::forget(const Key& key, QAccessible::Id id)
{
    QAccessible::deleteAccessibleInterface(id);
    m_nodes.erase(key);
}

void StageAccessTree::update()
{
    // The snapshots stay as they were while no client is active, so the next active call tells the
    // whole difference at once.
    if (!QAccessible::isActive())
        return;
    if (const QString screen = toQ(m_stage.describeScreen().name); screen != m_screen) {
        m_screen = screen;
        tell(root(), QAccessible::NameChanged);
    }
    std::map<Key, Seen> seen;
    collect(nullptr, seen);
    // What went: told while its interface still answers, then dropped.
    for (const auto& [key, was] : m_seen) {
        // Keys in m_seen may hold addresses of freed objects. They serve for lookup only and must
        // not be dereferenced.
        if (seen.count(key))
            continue;
        if (const auto at = m_nodes.find(key); at != m_nodes.end()) {
            tell(QAccessible::accessibleInterface(at->second), QAccessible::ObjectDestroyed);
            forget(key, at->second);
        }
    }
    for (const auto& [key, now] : seen) {
        // Unlike those in m_seen, these keys were collected in this very call, so their objects
        // exist and can be used.
        auto* object = const_cast<DisplayObject*>(key.first);
        const auto was = m_seen.find(key);
        if (was == m_seen.end()) {
            // node() makes the interface if no client has asked for it yet. A new node needs no
            // further events, as the client reads its state afresh.
            tell(node(*object, key.second), QAccessible::ObjectCreated);
            continue;
        }
        if (was->second == now)
            continue;
        QAccessibleInterface* iface = node(*object, key.second);
        if (was->second.name != now.name)
            tell(iface, QAccessible::NameChanged);
        QAccessible::State changed;
        // These mark a difference, not a value: both a node that became unavailable and one that
        // became usable again set disabled here.
        changed.disabled = was->second.unavailable != now.unavailable;
        changed.selected = was->second.selected != now.selected;
        if (changed.disabled || changed.selected)
            tellState(iface, changed);
        if (changed.selected)
            tell(iface, now.selected ? QAccessible::SelectionAdd : QAccessible::SelectionRemove);
    }
    // Replaced only now, because both loops above compare against the old snapshot and `was`
    // points into it.
    m_seen = std::move(seen);
    // Drop interfaces of objects that left the stage without being seen to go.
    for (auto at = m_nodes.begin(); at != m_nodes.end();) {
        auto* known = static_cast<StageNodeAccessible*>(QAccessible::accessibleInterface(at->second));
        // This catches a node that a client asked for between two updates and that left before the
        // second: it was in neither snapshot, so the loop over m_seen could not drop it.
        if (known && known->displayObject())
            ++at;
        else {
            QAccessible::deleteAccessibleInterface(at->second);
            at = m_nodes.erase(at);
        }
    }
    // The focus, on the node or item that has it.
    const auto [object, item] = m_stage.accessFocus();
    const Key focus{object, item};
    if (focus != m_focus) {
        // Stored even if neither branch below tells anything, so a change of focus is told at most
        // once. The screen is named only while the view has keyboard focus; otherwise a client
        // would be drawn away from the widget that really has it.
        m_focus = focus;
        // Focus that leaves the stage's nodes (a popup's field as it closes) goes back to
        // the screen itself, so that nothing gone is left holding it.
        if (object && m_stage.describe(*object).role != AccessRole::None)
            tell(node(*object, item), QAccessible::Focus);
        else if (m_view.hasFocus())
            tell(root(), QAccessible::Focus);
    }
}

} // namespace horavel::host
