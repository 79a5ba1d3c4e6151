#pragma once

#include <benchmark/benchmark.h>

#include <iostream>
#include <string>

#include "moxui/backend/WindowBackend.h"

namespace benchsupport {

// Whether a window backend can be made here. When it cannot (no display), says so once on
// stderr: the program then leaves its window variants out instead of reporting each one as an
// error, so that `make bench` on a machine without a display reads clean.
inline bool WindowBackendAvailable(const char* program) {
    std::string reason;
    if (moxui::backend::CreateWindowBackend(&reason)) {
        return true;
    }
    std::cerr << program << ": the window variants are left out: " << reason << '\n';
    return false;
}

// A main for a program with window variants: `registerWindowVariants` registers them, and is
// called only when a window backend can be made.
template <typename RegisterWindowVariants>
int RunBenchmarks(int argc, char** argv, RegisterWindowVariants registerWindowVariants) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    if (WindowBackendAvailable(argv[0])) {
        registerWindowVariants();
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace benchsupport
