#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "DaemonProcess.h"
#include "TesselTestSupport.h"
#include "tessel/Server.h"
#include "tessel/ServerConfig.h"
#include "tessel/SocketServer.h"

namespace linkdtest {

// Writes a servers file naming `configs`.
void WriteServersFile(const std::filesystem::path& path,
                      const std::vector<tessel::ServerConfig>& configs);

// A daemon serving the built-in servers on a socket in a fresh folder.
class LinkdFixture : public ::testing::Test {
protected:
    LinkdFixture();

    // (Re)starts the daemon on the fixture's socket with these extra arguments.
    void StartDaemon(std::vector<std::string> extraArgs = {});
    tessel::Server SocketServer(const std::u16string& name = u"Kinemo") const;

    tesseltest::TempDir dir;
    std::filesystem::path socket;
    std::unique_ptr<DaemonProcess> daemon;
};

}  // namespace linkdtest
