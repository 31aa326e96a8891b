// What `horavel --report` and `--csv` print for a folder's data.tlg: the projects as
// the window shows them, the CSV exactly as Export writes it, and a status that says
// when the file could not be read whole; nothing in the folder changes.
#include "DataFileReport.h"
#include "FakeDataHost.h"
#include "TempDir.h"
#include "Windows1252.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace horavel::host;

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
    return {toWindows1252(host.lastFlush()), toWindows1252(data->csvText())};
}

// A data file as the window saves it, written in one go: `names` with the same
// started time and totals (1 second running, none paused).
std::string fileOf(const std::vector<std::string>& names)
{
    std::string file = "input=";
    for (std::size_t i = 0; i < names.size(); ++i)
        file += (i ? "758849810f03f37fb788bef" : "") + names[i] +
                "785c3a5154c293db7fa53cf10/20/2005 19 45785c3a5154c293db7fa53cf1000785c3a5154c293db7fa53cf0";
    return file;
}

// What printReport writes to a descriptor: a temporary file, read back.
class Captured {
  public:
    Captured() : m_file(std::tmpfile()) {}
    ~Captured() { std::fclose(m_file); }
    Captured(const Captured&) = delete;
    Captured& operator=(const Captured&) = delete;
    int fd() const { return fileno(m_file); }
    std::string text() const
    {
        std::string all;
        char buffer[4096];
        for (off_t at = 0;;) {
            const ssize_t n = ::pread(fd(), buffer, sizeof buffer, at);
            if (n <= 0)
                return all;
            all.append(buffer, static_cast<std::size_t>(n));
            at += n;
        }
    }

  private:
    std::FILE* m_file;
};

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
        // A line for every project, whatever its name holds (a zero byte too).
        std::size_t lineEnds = 0;
        for (std::size_t at = csv.out.find("\"\r\n"); at != std::string::npos;
             at = csv.out.find("\"\r\n", at + 1))
            ++lineEnds;
        EXPECT_EQ(lineEnds, c.names.size());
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
    EXPECT_EQ(out[0], "#  Project     Started            Running    Paused");
    EXPECT_EQ(out[1], "1  Alpha       10/20/2005 19:45  01:02:03  00:01:00");
    EXPECT_EQ(out[2], "2  caf\u00e9        10/20/2005 19:45  01:02:03  00:01:00");
    // Two cells a character; an escape shows as the replacement character, so nothing
    // reaches the terminal that could move the cursor or change colours.
    EXPECT_EQ(out[3], "3  \u4e2d\u6587        10/20/2005 19:45  01:02:03  00:01:00");
    EXPECT_EQ(out[4], "4  esc\ufffd[31m    10/20/2005 19:45  01:02:03  00:01:00");
    EXPECT_EQ(out[5], "   4 projects                    04:08:12  00:04:00");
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
    EXPECT_EQ(out[1], "1  Good        01/02/2026 08:05     01:00:00     00:01:00");
    EXPECT_EQ(out[2], "2  Broken      01/02/2026 08:    NaN:NaN:NaN  NaN:NaN:NaN");
    EXPECT_EQ(out[3], "3  Bare        :                 NaN:NaN:NaN  NaN:NaN:NaN");
    EXPECT_EQ(out[4], "   3 projects                       01:00:00     00:01:00");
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
    EXPECT_EQ(out[10000].substr(0, 19), "10000  Project 9999");
    EXPECT_EQ(out[10001], "       10000 projects                    02:46:40  00:00:00");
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

// In the user's own locale, set up as the report sets it up: a UTF-8 locale's set-up
// leaves errno at ENOENT, which must not make a folder or a FIFO "no data.tlg here".
TEST_F(DataFileReport, SomethingInPlaceOfDataTlgCannotBeReadInAUtf8Locale)
{
    // The environment names the locale, and the whole of it is set from there.
    struct UserLocale {
        std::optional<std::string> before;
        UserLocale()
        {
            if (const char* value = std::getenv("LC_ALL"))
                before = value;
            ::setenv("LC_ALL", "C.UTF-8", 1);
        }
        ~UserLocale()
        {
            std::setlocale(LC_ALL, "C");
            if (before)
                ::setenv("LC_ALL", before->c_str(), 1);
            else
                ::unsetenv("LC_ALL");
        }
    } userLocale;
    ASSERT_TRUE(std::setlocale(LC_ALL, ""));
    struct Case {
        const char* label;
        std::function<void(const TempDir&)> make;
        const char* error;
    };
    const Case cases[] = {
        {"folder", [](const TempDir& d) { std::filesystem::create_directory(d.path / "data.tlg"); },
         "horavel: work: data.tlg cannot be read: it is a folder\n"},
        {"fifo", [](const TempDir& d) { ASSERT_EQ(::mkfifo((d.path / "data.tlg").c_str(), 0600), 0); },
         "horavel: work: data.tlg cannot be read: it is not a regular file\n"},
        {"device",
         [](const TempDir& d) { std::filesystem::create_symlink("/dev/null", d.path / "data.tlg"); },
         "horavel: work: data.tlg cannot be read: it is not a regular file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir folder;
        ScopedCwd in(folder.path);
        c.make(folder);
        for (const ReportForm form : {ReportForm::Columns, ReportForm::Csv}) {
            Captured out;
            Captured err;
            errno = ENOENT; // as the locale's set-up may leave it, whatever it does here
            EXPECT_EQ(printReport(form, "work: ", out.fd(), err.fd()), kUnreadableStatus);
            EXPECT_EQ(err.text(), c.error);
            EXPECT_EQ(out.text(), "");
        }
    }
}

// What cannot be written is not a report: a full disk is told, a pipe whose reader has
// gone is not (as `| head` expects), and both end with their own status.
TEST_F(DataFileReport, OutputThatCannotBeWrittenEndsWithItsOwnStatus)
{
    std::vector<std::string> names;
    for (int i = 0; i < 10000; ++i)
        names.push_back("Project " + std::to_string(i));
    dir.write("data.tlg", fileOf(names));
    for (const ReportForm form : {ReportForm::Columns, ReportForm::Csv}) {
        SCOPED_TRACE(form == ReportForm::Csv ? "csv" : "columns");
        {
            const int full = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
            ASSERT_GE(full, 0);
            Captured err;
            EXPECT_EQ(printReport(form, "", full, err.fd()), kUnwritableStatus);
            EXPECT_EQ(err.text(), "horavel: standard output: No space left on device\n");
            ::close(full);
        }
        {
            // With SIGPIPE ignored, as a shell's `trap '' PIPE` leaves it.
            const auto old = std::signal(SIGPIPE, SIG_IGN);
            int pipe[2];
            ASSERT_EQ(::pipe(pipe), 0);
            ::close(pipe[0]);
            Captured err;
            EXPECT_EQ(printReport(form, "", pipe[1], err.fd()), kUnwritableStatus);
            EXPECT_EQ(err.text(), "");
            ::close(pipe[1]);
            std::signal(SIGPIPE, old);
        }
        {
            // A pipe takes a report far larger than its buffer a part at a time: all of it
            // arrives.
            int pipe[2];
            ASSERT_EQ(::pipe(pipe), 0);
            std::string received;
            std::thread reader([&received, fd = pipe[0]] {
                char buffer[1000];
                for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                    received.append(buffer, static_cast<std::size_t>(n));
            });
            Captured err;
            const int status = printReport(form, "", pipe[1], err.fd());
            ::close(pipe[1]);
            reader.join();
            ::close(pipe[0]);
            EXPECT_EQ(status, 0);
            EXPECT_EQ(err.text(), "");
            EXPECT_EQ(received, reportDataFile(form).out);
            EXPECT_GT(received.size(), 300000u);
        }
    }
}

// One long name takes no more room than a terminal's line can give it: it is cut with
// an ellipsis, and every other row stays as narrow as it was.
TEST_F(DataFileReport, ALongNameIsCutAndWidensNoRow)
{
    struct Case {
        const char* label;
        const char* locale;
        std::string name;  // in the file's encoding
        std::string shown; // with the blanks up to the column's width
    };
    const std::string forty(40, 'n');
    const std::string cjk = "\xe4\xb8\xad"; // U+4E2D, two cells
    std::string cjkName;
    std::string cjkShown;
    for (int i = 0; i < 30; ++i)
        cjkName += "%25u4E2D";
    for (int i = 0; i < 19; ++i)
        cjkShown += cjk;
    const Case cases[] = {
        {"as wide as the column", "C.UTF-8", forty, forty},
        {"one more", "C.UTF-8", forty + "x", forty.substr(0, 39) + "\u2026"},
        {"very long", "C.UTF-8", std::string(200000, 'L'), std::string(39, 'L') + "\u2026"},
        // 38 cells, then the ellipsis: one more character would leave it no room. The
        // column is as wide as its widest row, 39 cells.
        {"wide characters", "C.UTF-8", cjkName, cjkShown + "\u2026"},
        {"without an ellipsis in the encoding", "C", std::string(200000, 'L'), std::string(37, 'L') + "..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(std::setlocale(LC_CTYPE, c.locale));
        std::vector<std::string> names;
        for (int i = 0; i < 1000; ++i)
            names.push_back(i == 500 ? c.name : "Project " + std::to_string(i));
        const std::string file = fileOf(names);
        dir.write("data.tlg", file);
        const Report report = reportDataFile(ReportForm::Columns);
        const std::vector<std::string> out = lines(report.out);
        ASSERT_EQ(out.size(), 1002u);
        const std::size_t column = c.name == cjkName ? 39 : 40;
        EXPECT_EQ(out[501], " 501  " + c.shown + "  10/20/2005 19:45  00:00:01  00:00:00");
        EXPECT_EQ(out[1], "   1  Project 0" + std::string(column - 9, ' ') +
                              "  10/20/2005 19:45  00:00:01  00:00:00");
        // The output grows with the file, not with its longest name times its rows.
        EXPECT_LT(report.out.size(), 100 * 1000u + file.size() / 100);
    }
}

// Characters that would reorder a row, or move the cursor, show as the replacement
// character in the columns: the row's date and totals stay where they belong.
TEST_F(DataFileReport, FormatCharactersInNamesCannotReorderARow)
{
    const std::u16string kinds[] = {
        u"\u202A",     u"\u202B", u"\u202C", u"\u202D", u"\u202E", // embeddings and overrides
        u"\u2066",     u"\u2067", u"\u2068", u"\u2069",            // isolates
        u"\u200B",     u"\u200C", u"\u200D", u"\u200E", u"\u200F", // zero width, marks
        u"\u2028",     u"\u2029", u"\uFEFF", u"\u061C", u"\u00AD", // separators, BOM, ALM, soft hyphen
        u"\U000E0041",                                             // a tag, beyond the BMP
        u"\x1b",       u"\x7f",   u"\u0085", u"\u009B",            // controls
    };
    std::vector<Text> names;
    for (const std::u16string& kind : kinds)
        names.push_back(u"a" + kind + u"b");
    // Their neighbours are shown as they are.
    names.push_back(u"a\u202Fb\u2030");
    dir.write("data.tlg", savedWith(names).file);
    const std::vector<std::string> out = lines(reportDataFile(ReportForm::Columns).out);
    ASSERT_EQ(out.size(), names.size() + 2);
    // Three cells each, in a column as wide as "26 projects".
    const std::string rest = std::string(8, ' ') + "  10/20/2005 19:45  01:02:03  00:01:00";
    // After the rows' numbers, two digits wide.
    auto number = [](std::size_t n) { return (n < 10 ? " " : "") + std::to_string(n) + "  "; };
    for (std::size_t i = 0; i + 1 < names.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(out[i + 1], number(i + 1) + "a\ufffdb" + rest);
    }
    EXPECT_EQ(out[names.size()], number(names.size()) + "a\u202fb\u2030" + rest.substr(1));
}

// --csv on a terminal: a name's control bytes are shown as \xNN, never sent raw, and a
// line on standard error says so; to a file or a pipe the bytes stay exactly as Export
// writes them.
TEST_F(DataFileReport, CsvOnATerminalShowsControlBytesEscaped)
{
    struct Case {
        const char* label;
        Text name;
        std::string shown; // the name's field on a terminal
    };
    const Case cases[] = {
        {"escape sequence", u"esc\x1b[31mred\x1b]0;title\x07", "esc\\x1b[31mred\\x1b]0;title\\x07"},
        {"line breaks and tab", u"a\r\nb\tc", "a\\x0d\\x0ab\\x09c"},
        {"DEL and C1", u"x\x7f\u0081\u009d", "x\\x7f\\x81\\x9d"},
        {"a zero byte", Text(u"nul\0byte", 8), "nul\\x00byte"},
        {"8-bit controls of a terminal", u"\u20ac\u203a", "\\x80\\x9b"}, // Windows-1252's 0x80, 0x9B
        {"quotes stay quotes", u"say \"\x1b\"", "say \"\"\\x1b\"\""},
        {"nothing to escape", u"caf\u00e9, \"ok\"", "caf\xe9, \"\"ok\"\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Saved saved = savedWith({c.name, u"Plain"});
        dir.write("data.tlg", saved.file);
        const std::string rest = "\"10/20/2005 19:45\",\"01:02:03\",\"00:01:00\"\r\n";
        const Report shown = reportDataFile(ReportForm::Csv, ReportTo::Terminal);
        EXPECT_EQ(shown.out, "\"" + c.shown + "\"," + rest + "\"Plain\"," + rest);
        EXPECT_EQ(shown.controlsEscaped, c.shown.find("\\x") != std::string::npos);
        const Report exact = reportDataFile(ReportForm::Csv, ReportTo::FileOrPipe);
        EXPECT_EQ(exact.out, saved.csv);
        EXPECT_FALSE(exact.controlsEscaped);
    }
}

// Whether standard output is a terminal decides, as printReport finds it: a pseudo-
// terminal gets the escaped form and one line about it, a file the exact bytes.
TEST_F(DataFileReport, PrintReportKnowsATerminal)
{
    const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
        GTEST_SKIP() << "no pseudo-terminal here";
    const int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(terminal, 0);
    termios mode{};
    ASSERT_EQ(::tcgetattr(terminal, &mode), 0);
    ::cfmakeraw(&mode); // the bytes as written, without "\n" becoming "\r\n"
    ASSERT_EQ(::tcsetattr(terminal, TCSANOW, &mode), 0);
    ASSERT_EQ(::fcntl(master, F_SETFL, O_NONBLOCK), 0);
    const auto shownOnTerminal = [master] {
        std::string all;
        char buffer[4096];
        for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;)
            all.append(buffer, static_cast<std::size_t>(n));
        return all;
    };

    dir.write("data.tlg", savedWith({u"esc\x1b[2J", u"bell\x07", u"Plain"}).file);
    Captured err;
    EXPECT_EQ(printReport(ReportForm::Csv, "", terminal, err.fd()), 0);
    const std::string shown = shownOnTerminal();
    EXPECT_NE(shown.find("\"esc\\x1b[2J\""), std::string::npos) << shown;
    EXPECT_NE(shown.find("\"bell\\x07\""), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos);
    EXPECT_EQ(shown.find('\x07'), std::string::npos);
    EXPECT_EQ(err.text(),
              "horavel: control characters in names are shown as \\xNN on a terminal; redirect to "
              "a file or a pipe for the exact bytes\n");

    Captured file;
    Captured quiet;
    EXPECT_EQ(printReport(ReportForm::Csv, "", file.fd(), quiet.fd()), 0);
    EXPECT_NE(file.text().find("\"esc\x1b[2J\""), std::string::npos);
    EXPECT_EQ(quiet.text(), "");

    // Nothing escaped, nothing said; the columns never need it.
    dir.write("data.tlg", savedWith({u"Plain"}).file);
    Captured none;
    EXPECT_EQ(printReport(ReportForm::Csv, "", terminal, none.fd()), 0);
    EXPECT_EQ(printReport(ReportForm::Columns, "", terminal, none.fd()), 0);
    EXPECT_EQ(none.text(), "");
    EXPECT_NE(shownOnTerminal().find("Plain"), std::string::npos);
    ::close(terminal);
    ::close(master);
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
