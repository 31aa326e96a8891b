#pragma once
// The start-up text a bridge hands over, whole, for the tests: read through the call the
// window's start-up makes, and the outcome handed back to the bridge as the window does,
// so that its saves know how data.tlg was found and what it held.
#include "CommandBridge.h"

#include <string>
#include <string_view>

namespace horavel::test {

inline std::string startupTextOf(host::CommandBridge& bridge, bool folderLocked = true)
{
    std::string text;
    bridge.keepRead();
    const host::CommandBridge::StartupRead read =
        bridge.startupText([&text](std::size_t size) { text.reserve(size); },
                           [&text](std::string_view piece) { text.append(piece); }, folderLocked);
    bridge.startupWas(read, bridge.takeRead());
    return text;
}

} // namespace horavel::test
