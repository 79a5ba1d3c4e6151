// A tiny host built against the installed package: it must find every header and library.
#include <moxcore/utility/UnicodeString.h>
#include <tessel/BuiltInServers.h>
#include <tesselui/DragAndDrop.h>
#include <tesselui/ServerLookup.h>

#include <iostream>

int main() {
    tesselui::ServerList servers;
    for (auto& server : tessel::GetBuiltInServers()) {
        servers.emplace_back(server, 0);
    }
    const moxcore::filesupport::File file(std::u16string(u"/tmp/x.vireoproj"));
    const tessel::Server found = tesselui::FindServerForProject(servers, file);
    std::cout << moxcore::utility::UTF16to8(tesselui::GetDragAndDropType()) << ' '
              << moxcore::utility::UTF16to8(found.GetServerName()) << '\n';
    return found.GetServerName() == u"Vireo" ? 0 : 1;
}
