#include "CommandBridge.h"
#include "DataFileMerge.h"
#include "FakeDataHost.h"
#include "StartupTextOf.h"
#include "TempDir.h"
#include "Windows1252.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>
#include <vector>

using namespace horavel::host;

namespace horavel::test {
namespace {

const std::string kField = "785c3a5154c293db7fa53cf";
const std::string kRecord = "758849810f03f37fb788bef";

std::string project(const std::string& name, const std::string& started, long runtime, long paused = 0)
{
    return name + kField + started + kField + std::to_string(runtime) + kField + std::to_string(paused);
}

// A data file's bytes holding `projects`.
std::string dataFile(const std::vector<std::string>& projects)
{
    std::string out = "input=";
    for (std::size_t i = 0; i < projects.size(); ++i)
        out += (i > 0 ? kRecord : "") + projects[i];
    return out;
}

// What another program does to data.tlg: written beside it, then renamed over it.
void replaceByRename(const TempDir& dir, const std::string& bytes)
{
    dir.write(".sync-tmp", bytes);
    std::filesystem::rename(dir.path / ".sync-tmp", dir.path / "data.tlg");
}

const std::string kAlpha = project("Alpha", "12/17/2026 09 00", 1000);
const std::string kFar = project("FromOtherMachine", "12/17/2026 08 00", 7'200'000);

TEST(CommandBridge, ASaveNeverReplacesAFileItHasNotRead)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    dir.write("data.tlg", dataFile({kAlpha}));
    CommandBridge bridge(nullptr);
    (void)startupTextOf(bridge);
    const std::string local = dataFile({kAlpha, project("Local", "12/17/2026 10 00", 0)});
    EXPECT_EQ(bridge.changeOnDisk(), nullptr);
    EXPECT_EQ(bridge.onCommand("flush", local).status, FileStatus::Ok); // the file it read

    // Another version, put in its place by a rename: not replaced, but read.
    const std::string other = dataFile({kAlpha, kFar});
    replaceByRename(dir, other);
    EXPECT_EQ(bridge.onCommand("flush", local).status, FileStatus::Changed);
    EXPECT_EQ(dir.read("data.tlg"), other);
    ASSERT_NE(bridge.change(), nullptr);
    EXPECT_EQ(*bridge.change()->bytes, other);
    EXPECT_TRUE(bridge.change()->whole);
    EXPECT_TRUE(bridge.hasUnsaved()); // not on disk yet
    // Taken in: the next save replaces it.
    bridge.acceptChange();
    const std::string both = dataFile({kAlpha, kFar, project("Local", "12/17/2026 10 00", 0)});
    EXPECT_EQ(bridge.onCommand("flush", both).status, FileStatus::Ok);
    EXPECT_FALSE(bridge.hasUnsaved());
    EXPECT_EQ(dir.read("data.tlg"), both);

    // The same bytes back under another identity: nothing to join.
    replaceByRename(dir, both);
    EXPECT_EQ(bridge.changeOnDisk(), nullptr);
    EXPECT_EQ(bridge.onCommand("flush", both).status, FileStatus::Ok);

    // Changed in place to the same size, later: read again, and found other.
    std::string edited = both;
    edited[6] = 'Z';
    dir.write("data.tlg", edited);
    const timespec later[2] = {{0, UTIME_OMIT}, {2'000'000'000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (dir.path / "data.tlg").c_str(), later, 0), 0);
    ASSERT_NE(bridge.changeOnDisk(), nullptr);
    EXPECT_EQ(*bridge.change()->bytes, edited);

    // Kept aside as a conflict copy, that version may be replaced.
    const std::string copy = bridge.keepConflictCopy().path;
    ASSERT_EQ(copy.rfind("data.tlg.conflict-", 0), 0u) << copy;
    EXPECT_EQ(dir.read(copy), edited);
    EXPECT_NE(bridge.keepConflictCopy().path, copy); // a second one takes another name
    bridge.acceptChange();
    EXPECT_EQ(bridge.onCommand("flush", both).status, FileStatus::Ok);
    EXPECT_EQ(dir.read(copy), edited);

    // Gone altogether: nothing to read, and the save writes it again.
    std::filesystem::remove(dir.path / "data.tlg");
    EXPECT_EQ(bridge.changeOnDisk(), nullptr);
    EXPECT_EQ(bridge.onCommand("flush", both).status, FileStatus::Ok);
}

// A bridge that read nothing (no file at start-up) takes a file that turned up since for
// another version, not for its own.
TEST(CommandBridge, AFileThatTurnedUpIsAnotherVersion)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    CommandBridge bridge(nullptr);
    EXPECT_EQ(startupTextOf(bridge), "input=void");
    dir.write("data.tlg", dataFile({kFar}));
    EXPECT_EQ(bridge.onCommand("flush", dataFile({kAlpha})).status, FileStatus::Changed);
    EXPECT_EQ(dir.read("data.tlg"), dataFile({kFar}));
}

// Another version with nothing of ours waiting: taken when it joins; one that does not
// (damaged, or too large to be read on the window's thread) is looked into once, and
// left alone until yet another version takes its place.
TEST(CommandBridge, AVersionThatCannotBeJoinedIsLookedIntoOnce)
{
    TempDir dir;
    ScopedCwd cwd(dir.path);
    dir.write("data.tlg", dataFile({kAlpha}));
    CommandBridge bridge(nullptr);
    bridge.keepRead();
    Text text;
    (void)bridge.startupText([](std::size_t) {},
                             [&](std::string_view piece) { appendFromWindows1252(text, piece); });
    bridge.startupWas(CommandBridge::StartupRead::Whole, bridge.takeRead());
    FakeDataHost host;
    const auto store = Data::create(text.substr(6), host);

    struct Case {
        const char* label;
        std::function<void()> putDown;
        bool joins;
    };
    const Case cases[] = {
        {"damaged", [&] { replaceByRename(dir, dataFile({kAlpha}) + kRecord + "Cut" + kField + "12/17"); },
         false},
        {"too large to read here",
         [&] {
             dir.write(".sync-tmp", dataFile({kAlpha, kFar}));
             std::filesystem::resize_file(dir.path / ".sync-tmp", CommandBridge::kMaxOtherVersionSize + 1);
             std::filesystem::rename(dir.path / ".sync-tmp", dir.path / "data.tlg");
         },
         false},
        {"whole and sound",
         [&] {
             replaceByRename(dir, dataFile({kAlpha, kFar}));
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.putDown();
        EXPECT_EQ(takeOtherVersionAtRest(*store, bridge), c.joins);
        EXPECT_EQ(store->getNumberOfProjects(), c.joins ? 2 : 1);
        if (c.joins) {
            EXPECT_EQ(bridge.change(), nullptr);
            continue;
        }
        ASSERT_NE(bridge.change(), nullptr);
        EXPECT_TRUE(bridge.change()->refused);
        EXPECT_LE(bridge.change()->bytes->size(), CommandBridge::kMaxOtherVersionSize);
        // Asked again, as every event of the folder asks: the same, not read again.
        const CommandBridge::OnDisk* first = bridge.change();
        EXPECT_FALSE(takeOtherVersionAtRest(*store, bridge));
        EXPECT_EQ(bridge.change(), first);
        EXPECT_TRUE(first->refused);
    }
}

// The store and another version of its file, joined by what was done on either side.
class MergeIntoStore : public ::testing::Test {
  protected:
    FakeDataHost host;
    std::shared_ptr<Data> store;
    CommandBridge::OnDisk known;

    void start(const std::vector<std::string>& projects)
    {
        known.bytes = std::make_shared<std::string>(dataFile(projects));
        known.identity.size = known.bytes->size();
        known.whole = true;
        Text text;
        appendFromWindows1252(text, known.bytes->substr(6));
        store = Data::create(projects.empty() ? Text(u"void") : text, host);
    }
    static CommandBridge::OnDisk other(const std::string& bytes, bool whole = true)
    {
        CommandBridge::OnDisk file;
        file.bytes = std::make_shared<std::string>(bytes);
        file.identity.size = bytes.size();
        file.whole = whole;
        return file;
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (int j = 0; j < store->getNumberOfProjects(); ++j)
            out.push_back(str(store->getName(j)));
        return out;
    }
};

TEST_F(MergeIntoStore, ProjectsCreatedOnBothSidesAreKept)
{
    start({kAlpha});
    store->addProject(u"Local");
    const auto payload = mergeIntoStore(*store, &known, other(dataFile({kAlpha, kFar})));
    ASSERT_TRUE(payload);
    EXPECT_EQ(names(), (std::vector<std::string>{"Alpha", "FromOtherMachine", "Local"}));
    EXPECT_EQ(store->runtimeTotal(1), 7'200'000);
    EXPECT_EQ(*payload, toWindows1252(store->payload()));
}

TEST_F(MergeIntoStore, TimingGoesOnFromTheJoinedTotals)
{
    start({kAlpha, project("Beta", "12/17/2026 09 30", 500)});
    store->selectProject(1);
    store->resume();
    host.now += 60'000;
    store->engage();
    host.now += 400; // counted, but not yet stepped: the join credits it first
    // The other side counted an hour on Beta and deleted Alpha.
    const auto payload =
        mergeIntoStore(*store, &known, other(dataFile({project("Beta", "12/17/2026 09 30", 3'600'500)})));
    ASSERT_TRUE(payload);
    EXPECT_EQ(names(), (std::vector<std::string>{"Beta"}));
    EXPECT_EQ(store->getSelectedProject(), 0);
    EXPECT_EQ(store->runtimeTotal(0), 3'600'500 + 60'400);
    host.now += 1000;
    store->engage();
    EXPECT_EQ(store->runtimeTotal(0), 3'600'500 + 61'400);
}

TEST_F(MergeIntoStore, TheTimedProjectDeletedElsewhereComesBack)
{
    start({kAlpha, project("Beta", "12/17/2026 09 30", 500)});
    store->selectProject(0);
    store->resume();
    host.now += 5000;
    const auto payload =
        mergeIntoStore(*store, &known, other(dataFile({project("Beta", "12/17/2026 09 30", 500)})));
    ASSERT_TRUE(payload);
    EXPECT_EQ(names(), (std::vector<std::string>{"Beta", "Alpha"}));
    EXPECT_EQ(store->getSelectedProject(), 1);
    EXPECT_EQ(store->runtimeTotal(1), 1000 + 5000);
}

TEST_F(MergeIntoStore, ADamagedVersionIsNeverTaken)
{
    start({kAlpha});
    store->addProject(u"Local");
    const Data::Records before = store->records();
    const std::string cut = dataFile({kAlpha, kFar}).substr(0, 6 + kAlpha.size() + kRecord.size() + 20);
    for (const auto& damaged : {other(dataFile({kAlpha, kFar}), false), other(cut), other("no data here")}) {
        SCOPED_TRACE(*damaged.bytes);
        EXPECT_FALSE(mergeIntoStore(*store, &known, damaged));
        EXPECT_EQ(store->records().names, before.names);
        EXPECT_EQ(store->records().ms_runtime, before.ms_runtime);
    }
}

} // namespace
} // namespace horavel::test
