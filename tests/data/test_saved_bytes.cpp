// The bytes a save sends are kept and only what changed is encoded again; whatever
// happened in between, they must be the payload encoded from scratch.
#include "FakeDataHost.h"
#include "Windows1252.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <variant>

namespace horavel::test {
namespace {

// Names that take each way through the field codec: plain, escaped characters, a "7"
// that begins a separator, a character Windows-1252 lacks.
Text nameFor(int i)
{
    switch (i % 5) {
    case 0:
        return u"Project " + asciiText(std::to_string(i));
    case 1:
        return u"50% & more + " + asciiText(std::to_string(i));
    case 2:
        return u"7" + Text(Data::div).substr(1, 6) + u" " + asciiText(std::to_string(i));
    case 3:
        return u"caf\u00E9 \u20AC \u4E2D " + asciiText(std::to_string(i));
    default:
        return u"tab\there " + asciiText(std::to_string(i));
    }
}

// A large store as a file would give it, one damaged total among them.
std::shared_ptr<Data> largeStore(FakeDataHost& host, int count)
{
    auto data = Data::create(u"void", host);
    for (int i = 0; i < count; ++i)
        data->addProject(nameFor(i));
    Data::Records records = data->records();
    for (int i = 0; i < count; ++i) {
        records.ms_runtime[static_cast<std::size_t>(i)] = 1000.0 * i;
        records.ms_paused[static_cast<std::size_t>(i)] = 7.0 * i;
    }
    if (count > 3)
        records.ms_paused[3] = std::numeric_limits<double>::quiet_NaN();
    data->replaceRecords(std::move(records), -1);
    return data;
}

struct Tick {
    std::int64_t ms;
};
struct Start {
    int j;
};
struct Pause {};
struct Stop {};
struct Add {
    int name;
};
struct Delete {
    int j;
};
struct Adjust {
    int j;
    std::int64_t ms;
    bool paused;
};
struct Move {
    int j;
    std::int64_t ms;
};
struct Save {};
using Step = std::variant<Tick, Start, Pause, Stop, Add, Delete, Adjust, Move, Save>;

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

// Shown by its name in test listings, not as the bytes of the object.
void PrintTo(const Sequence& sequence, std::ostream* os)
{
    *os << sequence.name;
}

class SavedBytes : public ::testing::TestWithParam<Sequence> {};

TEST_P(SavedBytes, EverySaveIsThePayloadEncodedFromScratch)
{
    FakeDataHost host;
    auto data = largeStore(host, 2000);
    const auto saveAndCompare = [&](const char* when) {
        data->flush();
        EXPECT_EQ(host.lastFlush(), data->payload()) << when;
        EXPECT_EQ(data->payloadBytes(), toWindows1252(data->payload())) << when;
    };
    saveAndCompare("first save");
    int step = 0;
    for (const Step& s : GetParam().steps) {
        ++step;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, Tick>) {
                    host.now += v.ms;
                    data->engage();
                } else if constexpr (std::is_same_v<T, Start>) {
                    data->selectProject(v.j);
                    data->resume();
                } else if constexpr (std::is_same_v<T, Pause>) {
                    data->pause();
                } else if constexpr (std::is_same_v<T, Stop>) {
                    data->stop();
                } else if constexpr (std::is_same_v<T, Add>) {
                    data->addProject(nameFor(v.name));
                } else if constexpr (std::is_same_v<T, Delete>) {
                    data->deleteProject(v.j);
                } else if constexpr (std::is_same_v<T, Adjust>) {
                    data->adjustTotal(v.j, v.ms, v.paused);
                } else if constexpr (std::is_same_v<T, Move>) {
                    data->movePausedToRunning(v.j, v.ms);
                } else {
                    saveAndCompare(("save at step " + std::to_string(step)).c_str());
                }
            },
            s);
    }
    saveAndCompare("last save");
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, SavedBytes,
    ::testing::Values(
        Sequence{
            "TimingInTheMiddle",
            {Start{1000}, Tick{42}, Save{}, Tick{41}, Tick{42}, Save{}, Pause{}, Tick{5000}, Save{}, Stop{}}},
        // A total that gains digits makes its record longer: the records behind it move.
        Sequence{"TotalGainsDigits",
                 {Start{1}, Tick{999'999'999}, Save{}, Tick{9'000'000'000}, Save{}, Stop{}}},
        Sequence{"FirstAndLastTimed",
                 {Start{0}, Tick{10'000'000}, Save{}, Stop{}, Start{1999}, Tick{77}, Save{}}},
        Sequence{"CreateThenTime",
                 {Add{7}, Save{}, Add{8}, Add{9}, Start{2001}, Tick{50'000}, Save{}, Delete{2000}, Save{}}},
        Sequence{"DeleteBeforeAndAfterTheTimedOne",
                 {Start{500}, Tick{100}, Delete{10}, Tick{100'000'000}, Delete{1500}, Save{}, Delete{0},
                  Save{}, Delete{1996}, Tick{1}, Save{}}},
        Sequence{"DeleteTheLastThenAdd",
                 {Delete{1999}, Save{}, Delete{1998}, Add{3}, Save{}, Add{4}, Delete{0}}},
        Sequence{"CorrectionsWithoutSavingBetween",
                 {Adjust{5, 3'600'000'000, false}, Adjust{6, -6, true}, Move{7, 49}, Move{3, 10},
                  Adjust{3, 5, true}, Start{8}, Tick{3}, Pause{}, Move{8, 1'000'000}, Save{}}},
        // More changes than are worth moving bytes for: everything is encoded again.
        Sequence{"ManyChangedBetweenSaves",
                 {Adjust{0, 1, false},
                  Adjust{1, 1, false},
                  Adjust{2, 1, false},
                  Adjust{3, 1, false},
                  Adjust{4, 1, false},
                  Adjust{5, 1, false},
                  Adjust{6, 1, false},
                  Adjust{7, 1, false},
                  Adjust{8, 1, false},
                  Adjust{9, 1, false},
                  Adjust{10, 1, false},
                  Adjust{11, 1, false},
                  Adjust{12, 1, false},
                  Adjust{13, 1, false},
                  Adjust{14, 1, false},
                  Adjust{15, 1, false},
                  Adjust{16, 1, false},
                  Adjust{17, 1, false},
                  Save{},
                  Delete{17},
                  Adjust{16, 1, false}}}),
    [](const ::testing::TestParamInfo<Sequence>& tested) { return std::string(tested.param.name); });

TEST(SavedBytesAlone, DownToNoProjectsAndBack)
{
    FakeDataHost host;
    auto data = largeStore(host, 3);
    data->flush();
    for (int j = 2; j >= 0; --j) {
        data->deleteProject(j);
        data->flush();
        EXPECT_EQ(host.lastFlush(), data->payload());
    }
    EXPECT_EQ(host.lastFlush(), u"input=");
    data->addProject(u"again 7");
    data->addProject(u"and again");
    data->flush();
    EXPECT_EQ(host.lastFlush(), data->payload());
}

TEST(SavedBytesAlone, TimingRewritesTheKeptBytesInPlace)
{
    // While a total keeps its number of digits, a save writes the timed project's record
    // over its old one: the list's bytes are neither encoded nor copied again.
    FakeDataHost host;
    auto data = largeStore(host, 2000);
    data->selectProject(1234);
    data->resume();
    const char* kept = data->payloadBytes().data();
    // On a page boundary, so that a host may write a long list's file straight from it.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(kept) % PayloadBytes::allocator_type::kAlignment, 0u);
    for (int tick = 0; tick < 24; ++tick) {
        host.now += 42;
        data->engage();
        data->flush();
        EXPECT_EQ(data->payloadBytes().data(), kept);
    }
    EXPECT_EQ(data->payloadBytes(), toWindows1252(data->payload()));
}

TEST(SavedBytesAlone, ReplacedRecordsAreEncodedAgain)
{
    FakeDataHost host;
    auto data = largeStore(host, 50);
    data->flush();
    Data::Records other = data->records();
    TextColumn names;
    for (std::size_t i = 0; i < other.names.size(); ++i)
        names.push_back(i == 10 ? TextView(u"renamed elsewhere") : other.names[i]);
    other.names = std::move(names);
    other.ms_runtime[20] = 99;
    data->replaceRecords(std::move(other), -1);
    data->flush();
    EXPECT_EQ(host.lastFlush(), data->payload());
    EXPECT_NE(host.lastFlush().find(u"renamed elsewhere"), Text::npos);
}

} // namespace
} // namespace horavel::test
