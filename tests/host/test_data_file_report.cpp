// What `horavel --report` and `--csv` print for a folder's data.tlg: the projects as
// the window shows them, the CSV exactly as Export writes it, and a status that says
// when the file could not be read whole; nothing in the folder changes.
#include "DataFileReport.h"
#include "FakeDataHost.h"
#include "TempDir.h"
#include "Windows1252.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace horavel::test {
namespace {

// The file a window would save for these projects, and what its Export would write.
struct Saved {
    std::string file;
    std::string csv;
};

Saved savedWith(const std::vector<Text>& names)
{
    FakeDataHost host;
    auto data = Data::create(u"void", host);
    for (const Text& name : names)
        data->addProject(name);
    for (int j = 0; j < data->getNumberOfProjects(); ++j) {
        data->selectProject(j);
        data->resume();
        host.now += 3723000;
        data->pause();
        host.now += 60000;
        data->stop();
    }
    data->flush();
    const std::string csv = toWindows1252(data->csvText());
    return {toWindows1252(host.lastFlush()), csv.substr(0, csv.find('\0'))};
}

class DataFileReport : public ::testing::Test {
  protected:
    TempDir dir;
    ScopedCwd cwd{dir.path};
    void SetUp() override { ASSERT_TRUE(std::setlocale(LC_CTYPE, "C.UTF-8")); }
    void TearDown() override { std::setlocale(LC_CTYPE, "C"); }
    std::vector<std::string> lines(const std::string& out)
    {
        std::vector<std::string> result;
        std::size_t start = 0;
        for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
            result.push_back(out.substr(start, end - start));
        EXPECT_EQ(start, out.size()) << "the last line ends with a newline";
        return result;
    }
};

TEST_F(DataFileReport, CsvIsWhatExportWritesForEveryKindOfName)
{
    struct Case {
        const char* label;
        std::vector<Text> names;
    };
    const Case cases[] = {
        {"no projects", {}},
        {"plain", {u"Alpha", u"Beta"}},
        {"quotes and commas", {u"Say \"hi\", go", u"\"\"", u","}},
        {"the file's separators and escapes",
         {u"a%26b=c&d", u"%", u"785c3a5154c293db7fa53cf", u"758849810f03f37fb788bef", u"+ plus"}},
        {"beyond ASCII", {u"caf\u00e9 \u20ac", u"\u4e2d\u6587", u"\U0001F600"}},
        {"control characters", {u"tab\there", u"line\r\nbreak", Text(u"nul\0byte", 8)}},
        {"empty name", {u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Saved saved = savedWith(c.names);
        dir.write("data.tlg", saved.file);
        const Report csv = reportDataFile(ReportForm::Csv);
        EXPECT_EQ(csv.out, saved.csv);
        EXPECT_EQ(csv.status, 0);
        EXPECT_EQ(csv.error, "");
        // Every project is listed, plus a heading and the sums.
        const Report columns = reportDataFile(ReportForm::Columns);
        EXPECT_EQ(lines(columns.out).size(), c.names.size() + 2);
    }
}

TEST_F(DataFileReport, ColumnsLineUpNamesAsTheTerminalShowsThem)
{
    dir.write("data.tlg", savedWith({u"Alpha", u"caf\u00e9", u"\u4e2d\u6587", u"esc\x1b[31m"}).file);
    const Report report = reportDataFile(ReportForm::Columns);
    const std::vector<std::string> out = lines(report.out);
    ASSERT_EQ(out.size(), 6u);
    EXPECT_EQ(out[0], "Project     Started            Running    Paused");
    EXPECT_EQ(out[1], "Alpha       10/20/2005 19:45  01:02:03  00:01:00");
    EXPECT_EQ(out[2], "caf\u00e9        10/20/2005 19:45  01:02:03  00:01:00");
    // Two cells a character; an escape shows as the replacement character, so nothing
    // reaches the terminal that could move the cursor or change colours.
    EXPECT_EQ(out[3], "\u4e2d\u6587        10/20/2005 19:45  01:02:03  00:01:00");
    EXPECT_EQ(out[4], "esc\ufffd[31m    10/20/2005 19:45  01:02:03  00:01:00");
    EXPECT_EQ(out[5], "4 projects                    04:08:12  00:04:00");
    EXPECT_EQ(report.status, 0);
}

TEST_F(DataFileReport, DamagedTotalsShowAsNaNAndAreLeftOutOfTheSums)
{
    const std::string div = "785c3a5154c293db7fa53cf";
    const std::string blk = "758849810f03f37fb788bef";
    dir.write("data.tlg", "input=Good" + div + "01/02/2026 08 05" + div + "3600000" + div + "60000" + blk +
                              "Broken" + div + "01/02/2026 08" + div + "x" + div + blk + "Bare");
    const std::vector<std::string> out = lines(reportDataFile(ReportForm::Columns).out);
    ASSERT_EQ(out.size(), 5u);
    EXPECT_EQ(out[1], "Good        01/02/2026 08:05     01:00:00     00:01:00");
    EXPECT_EQ(out[2], "Broken      01/02/2026 08:    NaN:NaN:NaN  NaN:NaN:NaN");
    EXPECT_EQ(out[3], "Bare        :                 NaN:NaN:NaN  NaN:NaN:NaN");
    EXPECT_EQ(out[4], "3 projects                       01:00:00     00:01:00");
    const Report csv = reportDataFile(ReportForm::Csv);
    EXPECT_NE(csv.out.find("\"Broken\",\"01/02/2026 08:\",\"NaN:NaN:NaN\",\"NaN:NaN:NaN\"\r\n"),
              std::string::npos);
}

TEST_F(DataFileReport, ManyProjectsAreAllListedAndSummed)
{
    // Written as a window saves them, in one go: timing each would save 10,000 times.
    std::string file = "input=";
    for (int i = 0; i < 10000; ++i)
        file += (i ? "758849810f03f37fb788bef" : "") + ("Project " + std::to_string(i)) +
                "785c3a5154c293db7fa53cf10/20/2005 19 45785c3a5154c293db7fa53cf1000785c3a5154c293db7fa53cf0";
    dir.write("data.tlg", file);
    FakeDataHost host;
    const std::string csv = toWindows1252(Data::create(fromWindows1252(file.substr(6)), host)->csvText());
    const std::vector<std::string> out = lines(reportDataFile(ReportForm::Columns).out);
    ASSERT_EQ(out.size(), 10002u);
    EXPECT_EQ(out[10000].substr(0, 12), "Project 9999");
    EXPECT_EQ(out[10001], "10000 projects                    02:46:40  00:00:00");
    EXPECT_EQ(reportDataFile(ReportForm::Csv).out, csv);
}

// How the file is found decides the status; what could be read is printed all the same.
TEST_F(DataFileReport, AFileNotReadWholeIsSaidAndStillShown)
{
    struct Case {
        const char* label;
        std::function<void(TempDir&)> make;
        int status;
        const char* error; // a part of it
        std::size_t projects;
    };
    const std::string whole = savedWith({u"One", u"Two"}).file;
    const Case cases[] = {
        {"no file", [](TempDir&) {}, 0, "no data.tlg", 0},
        {"no data", [](TempDir& d) { d.write("data.tlg", "input=void"); }, 0, "", 0},
        {"an empty store", [](TempDir& d) { d.write("data.tlg", "input="); }, 0, "", 0},
        {"a folder in its place", [](TempDir& d) { std::filesystem::create_directory(d.path / "data.tlg"); },
         kUnreadableStatus, "cannot be read", 0},
        {"cut by a zero byte",
         [&whole](TempDir& d) {
             d.write("data.tlg",
                     whole.substr(0, whole.rfind("758849810f03f37fb788bef") + 30) + '\0' + "rest");
         },
         kUnreadableStatus, "only in part", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir folder;
        ScopedCwd in(folder.path);
        c.make(folder);
        for (const ReportForm form : {ReportForm::Columns, ReportForm::Csv}) {
            const Report report = reportDataFile(form);
            EXPECT_EQ(report.status, c.status);
            EXPECT_NE(report.error.find(c.error), std::string::npos) << report.error;
            EXPECT_EQ(report.error.find('\n'), std::string::npos);
            if (form == ReportForm::Columns && c.status == 0) {
                EXPECT_EQ(lines(report.out).size(), c.projects + 2);
            }
            if (form == ReportForm::Csv) {
                EXPECT_EQ(static_cast<std::size_t>(std::count(report.out.begin(), report.out.end(), '\n')),
                          c.projects);
            }
        }
    }
}

// A report writes nothing: not even the temporary a crashed save left, which the
// window's start-up clears away.
TEST_F(DataFileReport, NothingInTheFolderChanges)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(0);
    ASSERT_GT(child, 0);
    waitpid(child, nullptr, 0); // its id now belongs to no process
    const std::string leftover = ".data.tlg." + std::to_string(child) + ".0.tmp";
    const std::string file = savedWith({u"Kept"}).file;
    dir.write("data.tlg", file);
    dir.write(leftover, "half a save");
    reportDataFile(ReportForm::Columns);
    reportDataFile(ReportForm::Csv);
    EXPECT_EQ(dir.read("data.tlg"), file);
    EXPECT_EQ(dir.read(leftover), "half a save");
    EXPECT_EQ(dir.entries(), 2u);
}

} // namespace
} // namespace horavel::test
