#pragma once

#include <QString>
#include <cstddef>

#include "ImportRecord.h"

// The host's JSON lines on stdout, one per event, each flushed as it is written. Qt's JSON
// writer escapes every text; the members keep the order tessel-host writes them in.
namespace qthost::lines {

void Tick(long long n);
void Import(const examplehost::ImportRecord& record);
void Alert(const QString& title, const QString& message);
void Exit(std::size_t openProjects);

}  // namespace qthost::lines
