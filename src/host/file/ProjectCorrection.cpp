/*
 * Adds a signed number of milliseconds to the running or paused total of one project, picked by
 * its place in the list or its exact name. One entry point works on a store it is handed and does
 * not save. The other builds a store from the current folder's data.tlg, runs the first on it, and
 * writes the payload back through the same bridge that read it. A refusal travels as a non-zero
 * status with its message, and the save is reached only with status 0.
 */
#include "ProjectCorrection.h"

#include "CommandBridge.h"
#include "DataFileReport.h"
#include "StillHost.h"
#include "Windows1252.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace horavel::host {

namespace {

// Callers pass the message without its newline. The status must not be 0, which correctDataFile()
// takes as leave to save.
Correction refused(int status, std::string text)
{
    return {status, std::move(text) + "\n"};
}

std::string quoted(const Text& name)
{
    std::string text(1, '\'');
    text += terminalText(name);
    text += '\'';
    return text;
}

// The project `project` names: its index, or a refusal.
int findProject(const Data& store, std::string_view project, Correction& refusal)
{
    const int count = store.getNumberOfProjects();
    // A number that parses whole settles the matter: with three projects "#2" gives index 1, while
    // "#0" and "#4" are refused without a look at the names. A lone "#", "#2b" or a number too
    // large for an int is looked up as a name.
    if (project.size() > 1 && project.front() == '#') {
        int n = 0;
        const auto [end, error] = std::from_chars(project.data() + 1, project.data() + project.size(), n);
        if (error == std::errc() && end == project.data() + project.size()) {
            if (n >= 1 && n <= count)
                return n - 1;
            refusal =
                refused(kNoSuchProjectStatus, count == 0 ? "there are no projects here"
                                                         : "there is no project " + std::string(project) +
                                                               ": they are #1 to #" + std::to_string(count));
            return -1;
        }
    }
    const Text name = textFromTerminal(project);
    std::vector<int> found;
    for (int j = 0; j < count; ++j)
        if (store.getName(j) == name)
            found.push_back(j);
    // Names need not be unique, so a correction goes ahead only on a single match.
    if (found.size() == 1)
        return found.front();
    if (found.empty()) {
        refusal = refused(kNoSuchProjectStatus,
                          "no project is named " + quoted(name) + " (horavel --report lists them)");
        return -1;
    }
    // Matches at indexes 0 and 4 read "#1, #5", each of which can be given back as the project.
    std::string numbers;
    for (int j : found)
        numbers += (numbers.empty() ? "#" : ", #") + std::to_string(j + 1);
    refusal = refused(kNoSuchProjectStatus, std::to_string(found.size()) + " projects are named " +
                                                quoted(name) + ": give one of " + numbers);
    return -1;
}

} // namespace

Correction correctTotal(Data& store, std::string_view project, std::int64_t deltaMs, bool pausedTotal)
{
    Correction refusal;
    const int j = findProject(store, project, refusal);
    if (j < 0)
        return refusal;
    const char* which = pausedTotal ? "paused" : "running";
    // Reads the store anew at each call, so the same lambda gives the total before and after the
    // adjustment.
    auto total = [&] {
        return pausedTotal ? store.getPaused(j, DurationForm::Colons)
                           : store.getRuntime(j, DurationForm::Colons);
    };
    const Text before = total();
    const std::string row = quoted(store.getName(j)) + " (#" + std::to_string(j + 1) + ")";
    switch (store.adjustTotal(j, deltaMs, pausedTotal)) {
    case Data::Correction::Done:
        return {0, row + ": " + which + " total " + terminalText(before) + " -> " + terminalText(total()) +
                       "\n"};
    case Data::Correction::NotANumber:
        return refused(kRefusedTotalStatus, row + ": the " + std::string(which) +
                                                " total is damaged (NaN) and cannot be corrected");
    case Data::Correction::BelowZero:
        return refused(kRefusedTotalStatus, row + ": the " + std::string(which) + " total " +
                                                terminalText(before) + " cannot go below zero");
    case Data::Correction::NoProject:
        break;
    }
    return refused(kNoSuchProjectStatus, "no such project");
}

Correction correctDataFile(std::string_view project, std::int64_t deltaMs, bool pausedTotal, bool folderAlone)
{
    CommandBridge bridge(nullptr);
    bridge.keepRead();
    Text text;
    const CommandBridge::StartupRead found = bridge.startupText(
        [&text](std::size_t size) { text.reserve(size); },
        [&text](std::string_view piece) { appendFromWindows1252(text, piece); }, folderAlone);
    using Read = CommandBridge::StartupRead;
    switch (found) {
    case Read::NoFile:
        return refused(kNoSuchProjectStatus, "there is no data.tlg here: no projects");
    case Read::Unreadable:
        return refused(kUnreadableStatus, std::string("data.tlg cannot be read: ") +
                                              std::strerror(bridge.readError()) + "; nothing changed");
    // Saving a store built from part of the file would lose the projects that were not read, so
    // unlike the report this stops here.
    case Read::TooLarge:
    case Read::Partial:
        return refused(kUnreadableStatus, "data.tlg cannot be read whole; nothing changed");
    case Read::Whole:
    case Read::EmptySize:
    case Read::Unknown:
        break;
    }
    // Declared before the store that is built on it, so it is destroyed after it.
    StillHost host;
    const auto store = storeOfDataFileText(std::move(text), host);
    Correction done = correctTotal(*store, project, deltaMs, pausedTotal);
    if (done.status != 0)
        return done;
    // The payload lands in `host.flushed`; the bridge does the writing below. With no payload
    // there, the save counts as failed.
    store->flush();
    bridge.startupWas(found, bridge.takeRead());
    const FileResult written =
        host.flushed ? bridge.onCommand("flush", *host.flushed) : FileResult{FileStatus::Failed, 0};
    if (!written.ok())
        return refused(kUnreadableStatus,
                       std::string("data.tlg cannot be written: ") + reasonOf(written) + "; nothing changed");
    // The line with both totals is returned only once the write has succeeded.
    return done;
}

} // namespace horavel::host
