// The main of the benchmarks that paint with the toolkit: the program's resources, the
// offscreen platform unless another is asked for, and the application object, which outlives
// every benchmark and the cleanup run after them (windows must go before it does).
#pragma once

#include <benchmark/benchmark.h>

#include <QApplication>

#include "platform/ResourceModule.h"
#include "res/ResourceModule.h"

namespace mirelo::bench {

template <class TCleanup> int RunQtBenchmarks(int argc, char** argv, TCleanup&& cleanup) {
    AfxSetResourceModule(ProgramResources());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    cleanup();
    return 0;
}

} // namespace mirelo::bench
