#include "HostSettings.h"

#include <filesystem>
#include <iostream>
#include <system_error>

#include "moxcore/filesupport/File.h"
#include "moxcore/proplist/PropListXML.h"

namespace tesselhost {

std::unique_ptr<HostSettings> HostSettings::Open(const std::optional<std::string>& file,
                                                 bool none) {
    std::unique_ptr<HostSettings> settings(new HostSettings());
    settings->none = none;
    settings->path = file;
    if (!file) {
        return settings;
    }
    const std::filesystem::path fsPath(*file);
    std::error_code error;
    if (!std::filesystem::exists(fsPath, error)) {
        std::cerr << "tessel-host: warning: settings file " << *file
                  << " does not exist; starting with empty settings\n";
        return settings;
    }
    try {
        settings->list = moxcore::proplist::ReadPropListFile(moxcore::filesupport::File(fsPath));
    } catch (const std::exception& e) {
        std::cerr << "tessel-host: warning: settings file " << *file << " cannot be read ("
                  << e.what() << "); starting with empty settings\n";
        settings->corrupt = true;
        settings->list.Clear();
    }
    return settings;
}

moxcore::proplist::PropList* HostSettings::Get() {
    return none ? nullptr : &list;
}

bool HostSettings::Save() {
    if (none || !path) {
        return true;
    }
    const std::filesystem::path fsPath(*path);
    if (corrupt) {
        std::error_code error;
        std::filesystem::path kept = fsPath;
        kept += ".corrupt";
        std::filesystem::rename(fsPath, kept, error);
        if (error) {
            std::cerr << "tessel-host: warning: cannot keep the unreadable settings as "
                      << kept.string() << ": " << error.message() << "; not overwriting it\n";
            return false;
        }
        corrupt = false;
    }
    try {
        moxcore::proplist::WritePropListFile(list, moxcore::filesupport::File(fsPath));
        return true;
    } catch (const std::exception& e) {
        std::cerr << "tessel-host: error: cannot write settings " << *path << ": " << e.what()
                  << '\n';
        return false;
    }
}

}  // namespace tesselhost
