#pragma once
// The project store: every project, the timing of the selected one, the data-file
// payload and the CSV text. Exactly one lives for the whole run, reached as `data`.
#include "DataHost.h"
#include "Duration.h"
#include "Engageable.h"
#include "PayloadBytes.h"
#include "SharedText.h"
#include "Text.h"
#include "TextColumn.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace horavel {

class Data final : public Engageable, public std::enable_shared_from_this<Data> {
  public:
    static constexpr TextView div = u"785c3a5154c293db7fa53cf";       // between fields
    static constexpr TextView div_block = u"758849810f03f37fb788bef"; // between records

    // Builds the store from the start-up variable `input` ("void" means no projects),
    // sets the root variable `debug` to that text and registers with the easing
    // controller. `host` must outlive the store. The text is shared, not copied: it
    // ends up as `debug`, and the store keeps none of it.
    static std::shared_ptr<Data> create(SharedText _init_str, DataHost& host);

    // The projects of a start-up text ("void": none), read apart from the store. With
    // many projects reading is what building a store costs; it needs no host, so it
    // may be done ahead, on another thread.
    struct Records {
        TextColumn names;
        TextColumn started;
        std::vector<double> ms_runtime;
        std::vector<double> ms_paused;
    };
    static Records read(TextView _init_str);
    // The same from the data file's Windows-1252 bytes, each widened only as far as a
    // field: the whole text never is.
    static Records readWindows1252(std::string_view _init_str);
    static Records readShared(const SharedText& _init_str);
    // As create() above, with `records` read from `_init_str` beforehand.
    static std::shared_ptr<Data> create(SharedText _init_str, Records records, DataHost& host);

    // Every project as it stands, and in place of them all, projects read elsewhere
    // (another version of the data file, merged): timing goes on with the project now
    // at `selected` (-1 for none), from its total there. Step the store (engage())
    // before taking its records, so that no time is credited to projects replaced.
    Records records() const;
    // `fromOurs`, where given, says where each project now in the store is in
    // `records` (-1: gone), so that it keeps its key (keyOf()); the others get new ones.
    void replaceRecords(Records records, int selected, const std::vector<int>& fromOurs = {});

    // A project known by identity, whatever moves it in the list: a key that stays with
    // it through additions, deletions and replaceRecords(), and is never given to
    // another project in this run. Made only once asked for (none for an invalid j: 0).
    using ProjectKey = std::uint64_t;
    ProjectKey keyOf(int j);
    // Where the project of `key` is now; -1 when it has gone.
    int indexOf(ProjectKey key) const;
    // How many times replaceRecords() changed the list: a screen that holds positions
    // in it knows they may point elsewhere now.
    std::uint64_t replacements() const { return m_replacements; }

    int getNumberOfProjects() const;
    // Indexes outside 0 .. count-1 give an empty text and change nothing.
    Text getName(int j) const;
    Text getStarted(int j) const;
    // The started text as the header and the CSV show it: the blank between hour and
    // minute becomes a colon (a short, damaged text gives what it has).
    static Text startedWithColon(TextView started);
    void addProject(const Text& _prj_name); // does not save
    void deleteProject(int j);              // does not save; `prj` is left as it is
    void selectProject(int _prj);
    int getSelectedProject() const;
    void flush(); // sends the payload (payloadBytes()) as the command "flush"
    // The data file's text, encoded from every project.
    Text payload() const;
    // The same as the Windows-1252 bytes data.tlg holds. Built from the last one: only
    // the projects changed since (a total counted, a project created) are encoded again,
    // so that a save while timing costs what the timed project costs, not the list.
    // Kept in memory that begins on a page boundary (PayloadBytes.h).
    std::string_view payloadBytes();

    // Time accounting of the selected project.
    void resume();
    void pause();
    void stop();
    void engage() override;
    // A step only credits the clock's time since the last one, which nothing shows: a
    // step made late credits the same whole interval, and the steps of ticks waited out
    // run, each at the time it was due, before anything reads a total again. Whatever
    // shows the totals says itself when it needs its ticks.
    bool restsOnEngage() const override { return true; }
    // Before the process ends: while a project is running or paused, one accounting step
    // and a save, so no more than the last tick's time is lost. Stopped: nothing to do
    // (every stop already saved).
    void saveOnExit();
    bool isRunning() const;
    bool isPaused() const;

    // Corrections made from outside the screens (a command from a terminal).
    // The clock reading of the last resume() (a start or a resume): the current stretch
    // of running time begins there. Meaningful only while running and not paused.
    std::int64_t stretchStart() const { return m_stretchStart; }
    // Has the next pause() or stop() end the running stretch as of clock reading `at`
    // rather than now: the time after `at` then goes to the paused total (pause) or to
    // no total (stop), the running total never going below zero. False, and nothing
    // changes, unless a project runs (not paused) and `at` lies between stretchStart()
    // and now. A resume() forgets it.
    bool endStretchAt(std::int64_t at);
    void forgetStretchEnd() { m_stretchEnd = -1; }
    enum class Correction { Done, NoProject, NotANumber, BelowZero };
    // Adds `deltaMs` (whole milliseconds, either sign) to project j's running total, or
    // its paused total. A damaged total, or one that would go below zero, is refused.
    // The project being timed is stepped first, so that its next step builds on the
    // corrected total. Does not save.
    Correction adjustTotal(int j, std::int64_t deltaMs, bool pausedTotal);
    // Moves `amount` ms of project j's paused total to its running total (time counted as a
    // pause that was work after all); no more than the paused total holds. Returns what
    // was moved: 0 for a damaged total. The project being timed is stepped first.
    // Does not save.
    std::int64_t movePausedToRunning(int j, std::int64_t amount);
    Text getRuntime(int _j, DurationForm _colons = DurationForm::Blanks) const;
    Text getPaused(int _j, DurationForm _colons = DurationForm::Blanks) const;

    // CSV export: one quoted line per project, sent as the command "export".
    void export_();
    Text csvText() const;
    static Text searchAndReplace(TextView _string, TextView _search, TextView _replace);

    // Raw totals in milliseconds (NaN for a damaged record).
    double runtimeTotal(int j) const;
    double pausedTotal(int j) const;

  private:
    Data(DataHost& host);
    bool valid(int j) const { return j >= 0 && j < getNumberOfProjects(); }

    DataHost& m_host;
    TextColumn names;
    TextColumn started;
    std::vector<double> ms_runtime;
    std::vector<double> ms_paused;
    // Each project's key, parallel to the columns; empty until a key is asked for.
    std::vector<ProjectKey> m_keys;
    ProjectKey m_nextKey = 1;
    std::uint64_t m_replacements = 0;
    bool running = false;
    bool paused = false;
    int prj = -1;
    std::int64_t ms = 0;
    std::int64_t m_stretchStart = 0;
    std::int64_t m_stretchEnd = -1; // set by endStretchAt(), for the next pause or stop
    // Takes the time after m_stretchEnd back from the running total; returns how much.
    double endStretchEarlier();

    // The last payloadBytes(), with where each project's record lies in it.
    struct Encoded {
        bool valid = false; // false: the next payloadBytes() encodes every project
        PayloadBytes bytes;
        // Where record k begins, for each project, and then one more entry: the end of
        // the bytes and one record separator, as if another record followed.
        std::vector<std::size_t> at;
        std::vector<int> changed; // projects whose records are no longer those in `bytes`
    };
    Encoded m_encoded;
    std::size_t payloadSize() const; // at least that of the payload
    void totalsChanged(int j);
    void encodeRecord(PayloadBytes& out, int j) const;
    void encodeAll();
    void encodedAdd();
    void encodedDelete(int j);
};

} // namespace horavel
