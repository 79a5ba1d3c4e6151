#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "moxcore/utility/Guid.h"
#include "tessel/Server.h"
#include "tessel/ServerBackend.h"

namespace tesselui::testing {

// A link server for tests that need to see exactly what the library asks: it opens any path
// (recording it), serves every guid as a source named by its text form unless told otherwise,
// and counts the extension queries.
class FakeServerBackend : public tessel::ServerBackend {
public:
    explicit FakeServerBackend(std::vector<std::u16string> extensions,
                               std::u16string name = u"Fake");

    std::u16string GetServerName() override { return name; }
    std::u16string GetSourceKind() override { return u"Composition"; }
    std::vector<std::u16string> GetProjectExtensions() override;

    tessel::ProjectId OpenProject(const moxcore::filesupport::File& file) override;
    void CloseProject(tessel::ProjectId project) override;
    moxcore::filesupport::File GetProjectFile(tessel::ProjectId project) override;
    tessel::ItemRecord GetRootItem(tessel::ProjectId project) override;
    tessel::ItemRecord GetSource(tessel::ProjectId project,
                                 const moxcore::utility::Guid& guid) override;
    std::shared_ptr<const tessel::ItemList> GetContainerItems(
        tessel::ProjectId project, tessel::ContainerId container) override;
    // The fake's projects hold no items, so a search finds nothing.
    tessel::SearchBatch SearchProject(tessel::ProjectId project, const std::u16string&,
                                      tessel::SearchPosition, std::size_t) override {
        CheckOpen(project);
        return {};
    }
    std::size_t GetOpenProjectCount() override { return open.size(); }

    std::size_t extensionQueries = 0;
    bool failExtensions = false;
    std::vector<std::u16string> openedPaths;
    std::set<moxcore::utility::Guid> missingSources;

private:
    void CheckOpen(tessel::ProjectId project) const;

    std::vector<std::u16string> extensions;
    std::u16string name;
    std::map<tessel::ProjectId, moxcore::filesupport::File> open;
    tessel::ProjectId nextId = 1;
};

// A Server handle on a new FakeServerBackend; `backend` receives the backend for inspection.
tessel::Server MakeFakeServer(std::vector<std::u16string> extensions,
                              std::shared_ptr<FakeServerBackend>* backend = nullptr);

}  // namespace tesselui::testing
