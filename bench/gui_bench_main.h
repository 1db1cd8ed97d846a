// main() for benchmarks that draw text: Qt's text drawing needs a
// QGuiApplication, which benchmark_main does not make. The offscreen
// platform is used unless the caller chose another.
#pragma once

#include <QGuiApplication>

#include <benchmark/benchmark.h>

namespace fadewise::bench {

inline int RunWithGuiApplication(int argc, char** argv, const char* name) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    char* qtArgv[] = {const_cast<char*>(name), nullptr};
    QGuiApplication application(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace fadewise::bench
