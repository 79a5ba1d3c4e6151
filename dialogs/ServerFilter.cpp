/*
 * Turns a list of servers into the file types a browser shows and the popup entries that choose
 * among them. ListServers caches each name with its extensions in list order, so popup entry k,
 * servers[k - 1] and listedServers[k - 1] are one server, with entry 0 left to the layout. Icons,
 * Restore and Save work from that cache and so need ListServers first, while ShowFileTypesFor goes
 * back to the servers themselves.
 */
#include "dialogs/ServerFilter.h"

#include <algorithm>

#include "dialogs/ControlIds.h"
#include "dialogs/ProjectFileIcon.h"
#include "moxcore/config/Localizer.h"
#include "moxcore/proplist/PropList.h"
#include "moxcore/utility/ReplaceInString.h"
#include "moxui/controls/UI_Popup.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/ui/UI_ArchivedDialog.h"
#include "moxui/utility/DynamicCastOrThrow.h"
#include "tessel/LinkError.h"
#include "vell/sharedui/UIShellTrackView.h"

namespace tesselui {

namespace {

// With one server the server row is hidden and the labels take its place.
constexpr float kSingleServerLift = 44.0f;

std::u16string Localized(const char* keyWithDefault) {
    return moxcore::config::Localizer::Get().GetString(keyWithDefault);
}

// The static text `id` of `dialog`, moved up by `distance`; throws the invalid-type-conversion
// error when there is none or it is of another class.
moxui::controls::UI_StaticText& MoveUp(moxui::ui::UI_Node& dialog, const char* id, float distance) {
    const moxui::ui::UI_Node::Ptr node = dialog.GetNodeForID(id);
    auto* label = moxui::utility::DynamicCastOrThrow<moxui::controls::UI_StaticText>(node.get());
    // Only the top changes, so the label keeps its size and column: with a distance of 44, a top
    // of 60 becomes 16.
    moxcore::geom::RectF rect = label->UI_GetLocalRectF(true);
    rect.top -= distance;
    label->UI_SetLocalRectF(rect);
    return *label;
}

// "N (*e1, *e2)"; "N (*)" for a server without extensions.
std::u16string PopupLabel(const std::u16string& name,
                          const std::vector<std::u16string>& extensions) {
    std::u16string label = name + u" (*";
    // The opening text brings the first star and each separator the next, so nothing trails the
    // last extension.
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        label += extensions[i];
        if (i + 1 < extensions.size()) {
            label += u", *";
        }
    }
    return label + u")";
}

}  // namespace

ServerFilter::ServerFilter(const ServerList& servers, vell::sharedui::UIShellTrackView& browser)
    : servers(servers), browser(browser) {}

void ServerFilter::LocalizeAllServers(moxui::controls::UI_Popup& popup) {
    // Only the untranslated text is replaced, so a popup that is empty or starts with another
    // entry stays as it is.
    if (!popup.GetItems().empty() && popup.GetItems().front() == u"All Servers") {
        popup.SetItemText(0, Localized("$$$/tesselui/ImportDlog/AllServers=All Servers"));
    }
}

void ServerFilter::ShowSingleServer(moxui::ui::UI_ArchivedDialog& dialog,
                                    moxui::controls::UI_Popup* popup,
                                    moxui::controls::UI_StaticText* serverStatic) const {
    if (popup != nullptr) {
        popup->UI_Hide(true);
    }
    if (serverStatic != nullptr) {
        serverStatic->UI_Hide(true);
    }
    MoveUp(dialog, ids::kProjectLabel, kSingleServerLift);
    moxui::controls::UI_StaticText& sourceLabel =
        MoveUp(dialog, ids::kSourceLabel, kSingleServerLift);

    // The list must not be empty here. The row is hidden and the labels moved before the server is
    // asked its kind, so an error from that call leaves those changes in place.
    const tessel::Server& only = servers.front().first;
    const std::u16string kind =
        only.GetSourceKind() == u"Sequence"
            ? Localized("$$$/tesselui/ImportSource/VireoSequenceName=Sequence")
            : Localized("$$$/tesselui/ImportSource/KinemoCompName=Composition");
    dialog.UI_SetTitle(moxcore::utility::ReplaceInString(
        Localized("$$$/tesselui/ImportSource/Title2=Import @0 @1"), only.GetServerName(), kind));
    sourceLabel.SetValue(
        moxcore::utility::ReplaceInString(Localized("$$$/tesselui/ImportSource/Stat=@0:"), kind));
}

void ServerFilter::ListServers(moxui::controls::UI_Popup* popup) {
    for (const auto& entry : servers) {
        // Both questions come before anything is added, so a server that fails adds nothing of its
        // own, though those before it stay listed.
        const std::vector<std::u16string> extensions = entry.first.GetProjectExtensions();
        const std::u16string name = entry.first.GetServerName();
        for (const std::u16string& extension : extensions) {
            browser.AddFileType(extension, false);
        }
        if (popup != nullptr) {
            popup->AddItem(PopupLabel(name, extensions));
        }
        // Appends without clearing, so a second call would list the servers twice and break the
        // match between popup entries and servers.
        listedServers.push_back({name, extensions});
    }
}

void ServerFilter::SetProjectFileIcons() {
    // Bounded by both lists, so before ListServers has run this does nothing.
    for (std::size_t i = 0; i < servers.size() && i < listedServers.size(); ++i) {
        std::u16string kind;
        try {
            kind = servers[i].first.GetSourceKind();
        } catch (const tessel::LinkError&) {
            // Skips just this server; the ones after it still get their icons.
            continue;
        }
        const auto icon = ProjectFileIcon(kind);
        for (const std::u16string& extension : listedServers[i].extensions) {
            browser.SetFileTypeImage(extension, icon);
        }
    }
}

void ServerFilter::AddFileTypesOf(const tessel::Server& linkServer) {
    for (const std::u16string& extension : linkServer.GetProjectExtensions()) {
        browser.AddFileType(extension, false);
    }
}

void ServerFilter::ShowFileTypesFor(std::int32_t value) {
    // Cleared first because AddFileTypesOf only adds. A value outside the list, negative or too
    // large, therefore leaves the browser with no file types from here.
    browser.ClearFileTypes();
    if (value == 0) {
        for (const auto& entry : servers) {
            AddFileTypesOf(entry.first);
        }
    } else if (value >= 1 && static_cast<std::size_t>(value) <= servers.size()) {
        // Entry 0 stands for all servers, so entry 2 is servers[1].
        AddFileTypesOf(servers[static_cast<std::size_t>(value) - 1].first);
    }
}

void ServerFilter::Restore(moxui::controls::UI_Popup* popup,
                           const moxcore::proplist::PropList* settings, const char* key) {
    if (settings == nullptr || popup == nullptr || !popup->UI_IsVisible()) {
        return;
    }
    const std::u16string* saved = settings->GetUString(key);
    if (saved == nullptr) {
        return;  // none saved, or a value of another type: the default, all servers
    }
    const auto found =
        std::find_if(listedServers.begin(), listedServers.end(),
                     [&](const ListedServer& listed) { return listed.name == *saved; });
    if (found == listedServers.end()) {
        return;  // that server is no longer in the list
    }
    // The inverse of the lookup in ShowFileTypesFor: a match at index 2 gives popup value 3.
    const auto value = static_cast<std::int32_t>(found - listedServers.begin()) + 1;
    popup->SetValue(value);
    ShowFileTypesFor(value);
}

void ServerFilter::Save(const moxui::controls::UI_Popup* popup,
                        moxcore::proplist::PropList* settings, const char* key) const {
    if (settings == nullptr || popup == nullptr || !popup->UI_IsVisible()) {
        return;
    }
    const std::int32_t value = popup->GetValue();
    // Testing for at least 1 before the cast keeps a negative value from turning into a huge
    // index.
    if (value >= 1 && static_cast<std::size_t>(value) <= listedServers.size()) {
        settings->SetUString(key, listedServers[static_cast<std::size_t>(value) - 1].name);
    } else {
        // Drops an earlier saved name, which Restore would otherwise choose again next time.
        settings->Remove(key);
    }
}

}  // namespace tesselui
