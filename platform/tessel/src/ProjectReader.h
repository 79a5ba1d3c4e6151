#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "LoadedProject.h"
#include "moxcore/proplist/PropList.h"
#include "tessel/ProjectLimits.h"

// Internal to libtessel: kept out of its exported symbols.
#pragma GCC visibility push(hidden)

namespace tessel {

// Turns a project file's property list into a LoadedProject. Anything that is not a well-formed
// project within the limits throws std::runtime_error naming the item at fault; the server
// turns it into LinkError(errors::kNotAProjectFile).
class ProjectReader {
public:
    explicit ProjectReader(const ProjectLimits& limits) : limits(limits) {}

    LoadedProject Read(const moxcore::proplist::PropList& top, moxcore::filesupport::File file);

private:
    void ReadTop(const moxcore::proplist::PropList& top);
    void ReadRoot(const moxcore::proplist::PropList& root);
    // Reads the children map of a container whose items stand at `level`; gives its id.
    ContainerId ReadContainer(const moxcore::proplist::PropList* children, std::size_t level);
    ItemRecord ReadItem(const moxcore::proplist::PropList& item, std::size_t level);
    std::int32_t ReadType(const moxcore::proplist::PropList& item);
    std::u16string ReadName(const moxcore::proplist::PropList& item, bool required);
    moxcore::utility::Guid ReadGuid(const moxcore::proplist::PropList& item, bool required);
    void CountItem();
    void IndexSources();

    [[noreturn]] void Fail(const std::string& why) const;

    const ProjectLimits& limits;
    LoadedProject project;
    std::size_t itemCount = 0;
    // The child numbers leading to the item being read, for error messages.
    std::vector<std::uint32_t> path;
};

}  // namespace tessel

#pragma GCC visibility pop
