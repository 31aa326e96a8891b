/*
 * Gives a benchmark program a main that has a Qt GUI application in place before benchmarks run.
 */
#pragma once
// Benchmarks that draw need a GUI application; the offscreen platform needs no display.
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

// Expand once per program, at global scope. The environment is set before QGuiApplication because
// Qt picks its platform there, and the last argument 0 keeps values the caller already set. Qt
// removes its own options from argv first, so Google Benchmark parses what is left.
#define HORAVEL_BENCHMARK_MAIN()                                                                             \
    int main(int argc, char** argv)                                                                          \
    {                                                                                                        \
        setenv("QT_QPA_PLATFORM", "offscreen", 0);                                                           \
        setenv("XDG_RUNTIME_DIR", "/tmp", 0);                                                                \
        QGuiApplication app(argc, argv);                                                                     \
        benchmark::Initialize(&argc, argv);                                                                  \
        benchmark::RunSpecifiedBenchmarks();                                                                 \
        benchmark::Shutdown();                                                                               \
        return 0;                                                                                            \
    }
