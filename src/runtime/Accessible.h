#pragma once
// What a screen reader is told of the stage. An object that describes itself (a role
// other than None) is a node; one that does not is passed over, and the nodes it holds
// count as its parent's. A node may also hold items that have no display objects of
// their own, such as a list's rows; they are numbered from 0.
#include "Text.h"

#include <cstdint>
#include <utility>

namespace horavel {

enum class AccessRole : std::uint8_t {
    None,
    Screen,
    Group,
    Dialog,
    Button,
    List,
    ListItem,
    EditableText,
    Label,
    Status
};

struct AccessInfo {
    AccessInfo() = default;
    AccessInfo(AccessRole r, Text n = {}, Text d = {})
        : role(r), name(std::move(n)), description(std::move(d))
    {
    }

    AccessRole role = AccessRole::None;
    Text name;
    Text description;
    bool unavailable = false; // it cannot be used now
    bool selected = false;    // list items
};

} // namespace horavel
