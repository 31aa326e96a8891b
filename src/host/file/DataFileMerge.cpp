#include "DataFileMerge.h"

#include "RecordsMerge.h"
#include "StartupVariables.h"

namespace horavel::host {

std::optional<Data::Records> projectsInDataFile(const CommandBridge::OnDisk& file)
{
    // A file the size of what an empty store saves holds no projects, as at start-up.
    constexpr std::size_t kEmptyStoreSize = 6;
    if (file.identity.size == kEmptyStoreSize)
        return Data::Records{};
    if (!file.whole)
        return std::nullopt;
    const auto variables = decodeStartupVariables(file.bytes);
    const auto input = variables.find(u"input");
    if (input == variables.end())
        return std::nullopt;
    return Data::readShared(input->second);
}

std::optional<std::string> mergeIntoStore(Data& store, const CommandBridge::OnDisk* known,
                                          const CommandBridge::OnDisk& other)
{
    const std::optional<Data::Records> theirs = projectsInDataFile(other);
    if (!theirs)
        return std::nullopt;
    // What was last read or written here; a start-up file not read whole counts with
    // what of it was read, as the store did.
    Data::Records base;
    if (known) {
        CommandBridge::OnDisk readPart = *known;
        readPart.whole = true;
        if (auto read = projectsInDataFile(readPart))
            base = std::move(*read);
    }
    // The time up to now is credited to the projects it belongs to before they are
    // replaced.
    store.engage();
    const int selected = store.getSelectedProject();
    const int timed = store.isRunning() ? selected : -1;
    RecordsMerge merged = mergeRecords(base, store.records(), *theirs, timed);
    if (!merged.merged)
        return std::nullopt;
    const bool selectionKnown = selected >= 0 && selected < static_cast<int>(merged.fromOurs.size());
    store.replaceRecords(std::move(merged.records),
                         selectionKnown ? merged.fromOurs[static_cast<std::size_t>(selected)] : -1,
                         merged.fromOurs);
    return std::string(store.payloadBytes());
}

bool takeOtherVersionAtRest(Data& store, CommandBridge& bridge)
{
    const CommandBridge::OnDisk* other = bridge.changeOnDisk();
    if (!other || other->refused)
        return false;
    if (!mergeIntoStore(store, bridge.known(), *other)) {
        bridge.refuseChange();
        return false;
    }
    bridge.acceptChange();
    return true;
}

} // namespace horavel::host
