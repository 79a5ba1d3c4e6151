#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <string>

#include "import/ClipFailureAlerts.h"
#include "moxcore/xml/AbstractParseHandler.h"
#include "tessel/Project.h"
#include "tessel/Server.h"
#include "tesselui/ImportTypes.h"

namespace tesselui {

// Gathers the (project path, identifier) pairs of a clip data document and, when the document
// ends, imports them: one TesselImportFunc::Import per project, projects in the order of their
// path texts (UTF-16 code units, case-sensitive), identifiers in document order.
//
// Only "Source", "ProjectPath" and "ID" mean anything. Text inside a "ProjectPath" or "ID"
// element accumulates, whitespace included, until a "Source" element ends; that end records the
// gathered pair and empties both texts.
//
// A failure while one project is imported (a LinkError, a bad identifier, the host's Import
// throwing) shows one alert, skips that project's import and closes the project if it had been
// opened; the next project is processed all the same. After the first three such alerts of
// one document, the rest are summed up in one alert at its end (ClipFailureAlerts).
class TesselClipParseHandler : public moxcore::xml::AbstractParseHandler {
public:
    // Keeps references to both: they must outlive the handler.
    TesselClipParseHandler(ServerList& servers, TesselImportFunc& importFunc);
    ~TesselClipParseHandler() override;

    void StartElement(const std::u16string& name,
                      const moxcore::xml::Attributes& attributes) override;
    void EndElement(const std::u16string& name) override;
    void Characters(const std::u16string& text) override;
    void EndDocument() override;

private:
    enum Collecting : std::int32_t { kNothing = 0, kProjectPath = 1, kId = 2 };

    void RecordSource();
    void ImportProjectGuarded(const std::u16string& path, const std::list<std::u16string>& ids);
    void ImportProject(const std::u16string& path, const std::list<std::u16string>& ids,
                       tessel::Server& server, tessel::Project& project, bool& projectOpen);
    SourceSelection LookUpSources(const tessel::Project& project,
                                  const std::list<std::u16string>& ids) const;

    std::map<std::u16string, std::list<std::u16string>> sourcesByProject;
    TesselImportFunc& importFunc;
    std::u16string projectPathText;
    std::u16string idText;
    ServerList& servers;
    std::int32_t collecting = kNothing;
    ClipFailureAlerts failureAlerts;
};

}  // namespace tesselui
