#!/usr/bin/env python3
"""Whole-process figures for Horavel against a minimal Qt window, under a private Xvfb.

Usage: whole_process.py BUILD_DIR
Environment: STARTS (default 30), ROUNDS (default 8), SETTLE_SECONDS (8: the list has revealed itself), IDLE_SECONDS (10),
RUN_SECONDS (12: three autosaves of a running project).

Each round starts every case once, in turn (the minimal window, then Horavel with no
data file, 25, 10,000 and 100,000 projects), so that a slow spell of the machine touches
all of them alike. The start-up times come from STARTS quick rounds, each process ended once its
first frames are shown; the rest from ROUNDS longer ones. Per case it takes the medians
of: the time from spawning the process to its first frame (for Horavel: its first paint,
and the first frame of the projects screen), resident and
anonymous memory once settled, the CPU share and the wake-ups a second on the settled
screen, and, with projects, the same while a project runs (once the status indicator
has changed and the first autosave is done). It prints figures, the slowest start of each case beside the median, and
the ratios against the empty start and against 25 projects; it never fails on a time.
"""
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

DIV = "785c3a5154c293db7fa53cf"
DIV_BLOCK = "758849810f03f37fb788bef"


def env_number(name, default):
    try:
        return type(default)(os.environ.get(name, default))
    except ValueError:
        return default


STARTS = env_number("STARTS", 30)
ROUNDS = env_number("ROUNDS", 8)
SETTLE = env_number("SETTLE_SECONDS", 8.0)
IDLE = env_number("IDLE_SECONDS", 10.0)
RUN = env_number("RUN_SECONDS", 12.0)


def data_file(projects):
    records = [
        DIV.join([f"Project {i}", "10/20/2005 19 45", "3723000", "60000"]) for i in range(projects)
    ]
    return "input=" + DIV_BLOCK.join(records)


def display_free(n):
    """No running server holds the display's lock (Xvfb replaces a dead server's)."""
    try:
        with open(f"/tmp/.X{n}-lock") as f:
            pid = int(f.read().strip())
    except FileNotFoundError:
        return True
    except (OSError, ValueError):
        return False
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return True
    except PermissionError:
        pass
    return False


def start_x():
    n = next((n for n in range(90, 141) if display_free(n)), None)
    if n is None:
        sys.exit("no free X display between :90 and :140")
    display = f":{n}"
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=display)
    for _ in range(50):
        if subprocess.run(["xdpyinfo"], env=env, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            break
        time.sleep(0.1)
    wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(0.5)
    return display, [wm, xvfb]


def proc_status(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            fields[key] = value.split()
    return fields


def cpu_seconds(pid):
    # Every thread's time on a CPU, in nanoseconds: the clock-tick counts in /proc/PID/stat
    # are too coarse for a process that uses a fraction of a percent.
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                total += int(f.read().split()[0])
        except FileNotFoundError:
            pass
    return total / 1e9


def context_switches(pid):
    # Every thread's: each switch is the thread going to sleep or being woken.
    total = 0
    for tid in os.listdir(f"/proc/{pid}/task"):
        try:
            with open(f"/proc/{pid}/task/{tid}/status") as f:
                for line in f:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except FileNotFoundError:
            pass
    return total


def sample_cpu(pid, seconds):
    t0, c0, s0 = time.monotonic(), cpu_seconds(pid), context_switches(pid)
    time.sleep(seconds)
    t1, c1, s1 = time.monotonic(), cpu_seconds(pid), context_switches(pid)
    return 100.0 * (c1 - c0) / (t1 - t0), (s1 - s0) / (t1 - t0)


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          text=True).stdout.strip()


def command_for(case, build, folder):
    if case["binary"] == "minimal":
        return [os.path.join(build, "bench", "minimal_window")]
    if case["projects"] is not None:
        with open(os.path.join(folder, "data.tlg"), "w", encoding="cp1252") as f:
            f.write(data_file(case["projects"]))
    return [os.path.join(build, "src", "host", "horavel"), folder]


def read_first_frames(proc, spawned, result):
    # Horavel reports its first paint (the start-up picture, shown until the second tick)
    # and then the first frame of the projects screen; the minimal window only the
    # latter, which is also its first paint.
    line = proc.stdout.readline()
    if line.startswith("first-paint "):
        result["paint_ms"] = (float(line.split()[1]) - spawned) * 1000.0
        line = proc.stdout.readline()
    if not line.startswith("first-frame "):
        return False
    result["first_ms"] = (float(line.split()[1]) - spawned) * 1000.0
    result.setdefault("paint_ms", result["first_ms"])
    return True


def end(proc):
    proc.send_signal(signal.SIGTERM)
    try:
        proc.wait(timeout=10)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


def run_case(case, env, build, whole=True):
    """One run of a case; not whole, it ends once the projects screen shows."""
    folder = tempfile.mkdtemp(prefix="horavel-bench-")
    try:
        command = command_for(case, build, folder)
        spawned = time.monotonic()
        proc = subprocess.Popen(command, cwd=folder, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        result = {}
        try:
            if not read_first_frames(proc, spawned, result):
                return None
            if not whole:
                return result
            time.sleep(SETTLE)
            status = proc_status(proc.pid)
            result["rss_mib"] = int(status["VmRSS"][0]) / 1024.0
            result["anon_mib"] = int(status["RssAnon"][0]) / 1024.0
            result["idle_cpu"], result["idle_wakes"] = sample_cpu(proc.pid, IDLE)
            if case["projects"]:
                # Open the second row with a double press, then Resume.
                window = xdotool(env, "search", "--onlyvisible", "--pid", str(proc.pid)).split("\n")[0]
                if window:
                    xdotool(env, "mousemove", "--window", window, "150", "41", "click", "--repeat", "2",
                            "--delay", "80", "1")
                    time.sleep(1.5)
                    xdotool(env, "mousemove", "--window", window, "75", "129", "click", "1")
                    xdotool(env, "mousemove", "--window", window, "300", "240")
                    resumed = time.time()
                    # The status indicator's change plays for about 90 ticks; then the
                    # screen only counts. The first autosave, 92 ticks after the resume,
                    # encodes every project once: what is measured is the saves after it.
                    time.sleep(5.0)
                    result["run_cpu"], result["run_wakes"] = sample_cpu(proc.pid, RUN)
                    # Running, the project is saved every 92 ticks: the file says it ran.
                    saved = os.path.getmtime(os.path.join(folder, "data.tlg"))
                    result["ran"] = saved > resumed
        finally:
            end(proc)
        return result
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    build = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "openbox", "xdotool", "xdpyinfo"):
        if not shutil.which(tool):
            print(f"whole_process: {tool} is missing; skipped")
            return 0
    cases = [
        {"name": "minimal window", "binary": "minimal", "projects": None},
        {"name": "no data file", "binary": "horavel", "projects": None},
        {"name": "25 projects", "binary": "horavel", "projects": 25},
        {"name": "10,000 projects", "binary": "horavel", "projects": 10000},
        {"name": "100,000 projects", "binary": "horavel", "projects": 100000},
    ]
    display, helpers = start_x()
    runtime_dir = tempfile.mkdtemp(prefix="horavel-bench-xdg-")
    os.chmod(runtime_dir, 0o700)
    config_dir = tempfile.mkdtemp(prefix="horavel-bench-config-")
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", XDG_RUNTIME_DIR=runtime_dir,
               XDG_CONFIG_HOME=config_dir, HORAVEL_REPORT_FIRST_FRAME="1")
    samples = {c["name"]: [] for c in cases}
    starts = {c["name"]: [] for c in cases}
    try:
        # Start-up times from quick starts, a round a few seconds long: a slow spell of the
        # machine, which can last minutes, then touches every case alike.
        for r in range(STARTS):
            for case in cases:
                result = run_case(case, env, build, whole=False)
                if result:
                    starts[case["name"]].append(result)
        print(f"{STARTS} rounds of start-ups done", file=sys.stderr)
        for r in range(ROUNDS):
            for case in cases:
                result = run_case(case, env, build)
                if result:
                    samples[case["name"]].append(result)
            print(f"round {r + 1}/{ROUNDS} done", file=sys.stderr)
    finally:
        for p in helpers:
            p.terminate()
            p.wait()
        shutil.rmtree(runtime_dir, ignore_errors=True)
        shutil.rmtree(config_dir, ignore_errors=True)

    def median(name, key):
        values = [s[key] for s in (starts if key in ("paint_ms", "first_ms") else samples)[name] if key in s]
        return statistics.median(values) if values else None

    def fmt(value, digits=1):
        return "-" if value is None else f"{value:.{digits}f}"

    print(f"\nWhole process under Xvfb: medians of {STARTS} interleaved rounds of start-ups, and of "
          f"{ROUNDS} of longer runs (idle over {IDLE:g} s after {SETTLE:g} s, running over {RUN:g} s)")
    def slowest(name, key):
        values = [s[key] for s in starts[name] if key in s]
        return max(values) if values else None

    header = (f"{'case':<17}{'first paint ms':>15}{'projects ms':>12}{'slowest':>9}{'RSS MiB':>9}{'anon MiB':>10}"
              f"{'idle CPU %':>12}{'idle wakes/s':>14}{'run CPU %':>11}{'run wakes/s':>13}{'ran':>7}")
    print(header)
    print("-" * len(header))
    for case in cases:
        n = case["name"]
        ran = [s["ran"] for s in samples[n] if "ran" in s]
        print(f"{n:<17}{fmt(median(n, 'paint_ms')):>15}{fmt(median(n, 'first_ms')):>12}"
              f"{fmt(slowest(n, 'first_ms')):>9}{fmt(median(n, 'rss_mib')):>9}"
              f"{fmt(median(n, 'anon_mib')):>10}{fmt(median(n, 'idle_cpu'), 2):>12}"
              f"{fmt(median(n, 'idle_wakes')):>14}{fmt(median(n, 'run_cpu'), 2):>11}"
              f"{fmt(median(n, 'run_wakes')):>13}{(f'{sum(ran)}/{len(ran)}' if ran else '-'):>7}")

    minimal = median("minimal window", "first_ms")
    empty = median("no data file", "first_ms")
    empty_paint = median("no data file", "paint_ms")
    empty_rss = median("no data file", "rss_mib")
    print()
    if minimal and empty_paint:
        print(f"first paint, no data file vs minimal window: {empty_paint / minimal:.2f}x "
              f"({empty_paint - minimal:+.1f} ms)")
    if minimal and empty:
        print(f"projects screen, no data file vs minimal window: {empty / minimal:.2f}x ({empty - minimal:+.1f} ms; "
              f"the start-up picture shows until the second tick, due {1000 / 24:.1f} ms after the process "
              f"started)")
    for n in ("10,000 projects", "100,000 projects"):
        paint, first, rss = median(n, "paint_ms"), median(n, "first_ms"), median(n, "rss_mib")
        if empty_paint and paint:
            print(f"first paint, {n} vs no data file: {paint / empty_paint:.2f}x ({paint - empty_paint:+.1f} ms)")
        if empty and first:
            print(f"projects screen, {n} vs no data file: {first / empty:.2f}x ({first - empty:+.1f} ms)")
        if empty_rss and rss:
            print(f"RSS, {n} vs no data file: {rss - empty_rss:+.1f} MiB")
    few = median("25 projects", "run_cpu")
    for n in ("10,000 projects", "100,000 projects"):
        many = median(n, "run_cpu")
        if few and many:
            print(f"CPU while a project runs, {n} vs 25 projects: {many / few:.2f}x ({few:.2f} % vs {many:.2f} %)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
