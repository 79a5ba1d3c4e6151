#include "import/TesselClipParseHandler.h"

#include <exception>
#include <vector>

#include "import/shared/ErrorReporting.h"
#include "moxcore/config/Localizer.h"
#include "moxcore/filesupport/File.h"
#include "moxcore/utility/Guid.h"
#include "tessel/Item.h"
#include "tessel/LinkError.h"
#include "tesselui/ServerLookup.h"

namespace tesselui {

namespace {

using moxcore::filesupport::File;

const std::u16string kSourceElement = u"Source";
const std::u16string kProjectPathElement = u"ProjectPath";
const std::u16string kIdElement = u"ID";

std::u16string UnknownErrorText() {
    return moxcore::config::Localizer::Get().GetString(
        "$$$/tesselui/ImportDlog/UnknownError=Unknown Tessel error.");
}

// After a failure the project must not stay open on its server; a failure of this close has
// nothing more to tell the user than the alert that follows.
void CloseAfterFailure(const tessel::Server& server, tessel::Project& project) {
    try {
        server.CloseProject(project);
    } catch (...) {
    }
}

}  // namespace

TesselClipParseHandler::TesselClipParseHandler(ServerList& servers, TesselImportFunc& importFunc)
    : importFunc(importFunc), servers(servers) {}

TesselClipParseHandler::~TesselClipParseHandler() = default;

void TesselClipParseHandler::StartElement(const std::u16string& name,
                                          const moxcore::xml::Attributes& /*attributes*/) {
    if (name == kProjectPathElement) {
        collecting = kProjectPath;
    } else if (name == kIdElement) {
        collecting = kId;
    }
}

void TesselClipParseHandler::EndElement(const std::u16string& name) {
    if (name == kProjectPathElement || name == kIdElement) {
        collecting = kNothing;
    } else if (name == kSourceElement) {
        RecordSource();
    }
}

void TesselClipParseHandler::Characters(const std::u16string& text) {
    if (collecting == kProjectPath) {
        projectPathText += text;
    } else if (collecting == kId) {
        idText += text;
    }
}

void TesselClipParseHandler::EndDocument() {
    for (const auto& [path, ids] : sourcesByProject) {
        ImportProjectGuarded(path, ids);
    }
    failureAlerts.Finish();
}

void TesselClipParseHandler::RecordSource() {
    sourcesByProject[projectPathText].push_back(idText);
    projectPathText.clear();
    idText.clear();
}

void TesselClipParseHandler::ImportProjectGuarded(const std::u16string& path,
                                                  const std::list<std::u16string>& ids) {
    tessel::Server server;
    tessel::Project project;
    bool projectOpen = false;
    const ErrorContext context{"clip data import of a project", File(path)};
    try {
        ImportProject(path, ids, server, project, projectOpen);
        return;
    } catch (const tessel::LinkError& error) {
        if (projectOpen) {
            CloseAfterFailure(server, project);
        }
        failureAlerts.LinkFailure(error, context);
    } catch (const std::exception& error) {
        // std::exception and anything else get the same alert; only the cause differs.
        if (projectOpen) {
            CloseAfterFailure(server, project);
        }
        failureAlerts.OtherFailure(UnknownErrorText(), context, error.what());
    } catch (...) {
        if (projectOpen) {
            CloseAfterFailure(server, project);
        }
        failureAlerts.OtherFailure(UnknownErrorText(), context,
                                   "an exception that is not a std::exception");
    }
}

void TesselClipParseHandler::ImportProject(const std::u16string& path,
                                           const std::list<std::u16string>& ids,
                                           tessel::Server& server, tessel::Project& project,
                                           bool& projectOpen) {
    server = FindServerForProject(servers, File(path));
    project = server.OpenProject(File(path));
    projectOpen = true;
    SourceSelection selection = LookUpSources(project, ids);

    // The host gets its own temporaries, so whatever it does to them cannot change which
    // server the project is closed on.
    tessel::Server importServer = server;
    File importFile(path);
    importFunc.Import(importServer, importFile, selection);

    server.CloseProject(project);
    projectOpen = false;
    project.UnLink();
}

SourceSelection TesselClipParseHandler::LookUpSources(const tessel::Project& project,
                                                      const std::list<std::u16string>& ids) const {
    // The identifiers up to the first that is no guid are looked up in one batch; a lookup that
    // fails before it is reported first, as when they were looked up one by one.
    std::vector<moxcore::utility::Guid> guids;
    std::exception_ptr badIdentifier;
    for (const std::u16string& text : ids) {
        try {
            guids.emplace_back(text);
        } catch (...) {
            badIdentifier = std::current_exception();
            break;
        }
    }
    tessel::SourceLookup lookup = project.GetSources(guids);
    if (lookup.failure) {
        throw *lookup.failure;
    }
    if (badIdentifier) {
        std::rethrow_exception(badIdentifier);
    }
    SourceSelection selection;
    for (std::size_t i = 0; i < guids.size(); ++i) {
        const tessel::Item item(lookup.sources[i]);
        selection.emplace_back(guids[i], item.GetName());
    }
    return selection;
}

}  // namespace tesselui
