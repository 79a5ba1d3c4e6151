#include "vell/sharedui/LocationField.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "moxcore/config/Localizer.h"
#include "moxcore/filesupport/Dir.h"
#include "moxcore/utility/ReplaceInString.h"
#include "moxcore/utility/UnicodeString.h"
#include "moxui/controls/UI_EditText.h"
#include "moxui/controls/UI_ScrollView.h"
#include "moxui/controls/UI_StaticText.h"
#include "moxui/ui/OS_Window.h"
#include "vell/sharedui/UIShellFileNode.h"
#include "vell/sharedui/UIShellFolderNode.h"
#include "vell/sharedui/UIShellTrackView.h"

namespace vell::sharedui {

namespace {

namespace fs = std::filesystem;
using moxcore::filesupport::Dir;
using moxcore::filesupport::File;
using moxui::ui::Key;

constexpr const char* kNotFound = "$$$/vell/Location/NotFound=There is no such file or folder.";
constexpr const char* kNoAccess =
    "$$$/vell/Location/NoAccess=You do not have permission to open that place.";
constexpr const char* kNotAFile =
    "$$$/vell/Location/NotAFile=That is not a regular file or a folder.";

constexpr float kFieldHeight = 24.0f;
constexpr float kMessageHeight = 18.0f;
// A Tab that leaves several candidates lists them below the field, one a line, this many at
// most.
constexpr std::size_t kMostCandidatesListed = 8;
constexpr float kCandidateLineHeight = 14.0f;

// The path typed, with "~" for the home folder; a relative path starts at the home folder.
fs::path Expanded(const std::u16string& text) {
    const fs::path home = Dir::Home().GetFSPath();
    if (text == u"~") {
        return home;
    }
    if (text.starts_with(u"~/")) {
        return home / fs::path(moxcore::utility::UTF16ToPathBytes(text.substr(2)));
    }
    const fs::path typed(moxcore::utility::UTF16ToPathBytes(text));
    return typed.is_absolute() ? typed : home / typed;
}

// Without "." and ".." steps, and without a trailing "/" (but "/" itself).
fs::path Normal(const fs::path& path) {
    fs::path normal = path.lexically_normal();
    if (normal.has_filename() || normal == normal.root_path()) {
        return normal;
    }
    return normal.parent_path();
}

// False for a folder that exists but may not be read (EACCES), which lists as empty.
bool CanBeListed(const Dir& folder) {
    DIR* stream = ::opendir(folder.GetFSPath().c_str());
    if (stream != nullptr) {
        ::closedir(stream);
        return true;
    }
    return errno != EACCES;
}

std::u16string Localized(const char* keyWithDefault) {
    return moxcore::config::Localizer::Get().GetString(keyWithDefault);
}

std::u16string CommonPrefix(const std::vector<std::u16string>& names) {
    std::u16string prefix = names.front();
    for (const std::u16string& name : names) {
        const auto mismatch = std::mismatch(prefix.begin(), prefix.end(), name.begin(), name.end());
        prefix.erase(mismatch.first, prefix.end());
    }
    return prefix;
}

}  // namespace

// The text field: Return, Tab and Escape act on the location instead of going on to the dialog.
class LocationField::Field : public moxui::controls::UI_EditText {
public:
    explicit Field(LocationField& owner) : owner(owner) {}

    bool UI_KeyDown(const moxui::ui::KeyEvent& event) override {
        // Closing takes this node out of its window: it stays alive until the handler is done.
        const boost::intrusive_ptr<Field> self(this);
        const bool plain = !event.modifiers.Any(moxui::ui::kModControl | moxui::ui::kModAlt |
                                                moxui::ui::kModShift);
        switch (event.key) {
            case Key::kReturn:
                owner.Go();
                return true;
            case Key::kEscape:
                owner.Close();
                return true;
            case Key::kTab:
                if (plain) {
                    owner.Complete();
                    return true;
                }
                break;
            default:
                break;
        }
        return UI_EditText::UI_KeyDown(event);
    }

private:
    LocationField& owner;  // owns this field
};

LocationField::LocationField(UIShellTrackView& browser, moxui::controls::UI_ScrollView& view)
    : browser(browser), view(view) {
    browser.SetLocationRequest([this](std::u16string text) { Open(std::move(text)); });
}

LocationField::~LocationField() {
    browser.SetLocationRequest(nullptr);
    Close();
}

void LocationField::Open(std::u16string text) {
    moxui::ui::UI_Node* parent = view.GetParent();
    if (parent == nullptr) {
        return;
    }
    if (!field) {
        field.reset(new Field(*this));
        field->SetID(kFieldID);
        // A screen reader's name for the field, which has no label of its own.
        field->SetAccessibleName(Localized("$$$/vell/Location/Name=Location"));
        message.reset(new moxui::controls::UI_StaticText);
        message->SetID(kMessageID);
        // It lies over the browser's rows: a panel of its own keeps it readable.
        message->SetPanel(true);
    }
    if (!IsOpen()) {
        parent->AddChild(field);
        parent->AddChild(message);
    }
    Place();
    field->SetText(std::move(text));
    ShowMessage({});
    if (moxui::ui::OS_Window* window = field->GetWindow()) {
        window->UI_SetFocus(field.get());
    }
}

void LocationField::Close() {
    if (!IsOpen()) {
        return;
    }
    moxui::ui::OS_Window* window = field->GetWindow();
    const bool hadFocus = window != nullptr && window->UI_GetFocus() == field.get();
    field->GetParent()->RemoveChild(field.get());
    if (message->GetParent() != nullptr) {
        message->GetParent()->RemoveChild(message.get());
    }
    if (hadFocus && window != nullptr && view.GetContentView()) {
        window->UI_SetFocus(view.GetContentView().get());
    }
}

bool LocationField::IsOpen() const {
    return field && field->GetParent() != nullptr;
}

void LocationField::Place() {
    if (!IsOpen()) {
        return;
    }
    const moxcore::geom::RectF under = view.UI_GetLocalRectF(true);
    field->UI_SetLocalRectF({under.left, under.top, under.width, kFieldHeight});
    const float height = messageLines <= 1
                             ? kMessageHeight
                             : 6.0f + kCandidateLineHeight * static_cast<float>(messageLines);
    message->UI_SetLocalRectF({under.left, under.top + kFieldHeight, under.width,
                               std::min(height, std::max(kMessageHeight, under.height))});
}

bool LocationField::Go() {
    if (!IsOpen()) {
        return false;
    }
    const std::u16string text = field->GetText();
    const fs::path path = Normal(Expanded(text));
    // stat, not opening: a FIFO or a device is only looked at, never waited on.
    struct stat info {};
    if (text.empty() || ::stat(path.c_str(), &info) != 0) {
        // The field shows the path; the line below it says only what is wrong with it.
        const bool denied = !text.empty() && errno == EACCES;
        ShowMessage(denied ? Localized(kNoAccess) : Localized(kNotFound));
        return false;
    }
    if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) {
        ShowMessage(Localized(kNotAFile));
        return false;
    }
    hierarchyview::HierarchyEntryBase* entry = nullptr;
    if (S_ISDIR(info.st_mode)) {
        entry = browser.RevealFolder(Dir(path));
    } else {
        entry = browser.RevealFile(File(path));
    }
    if (entry == nullptr) {
        ShowMessage(Localized("$$$/vell/Location/NotShown=This browser does not show that place."));
        return false;
    }
    browser.DoSelectEntry(entry, false);
    browser.SetFocusItem(entry, true);
    Close();
    return true;
}

void LocationField::Complete() {
    if (!IsOpen()) {
        return;
    }
    const std::u16string text = field->GetText();
    if (text == u"~") {
        field->SetText(u"~/");
        return;
    }
    const std::size_t slash = text.find_last_of(u'/');
    const std::u16string head = slash == std::u16string::npos ? u"" : text.substr(0, slash + 1);
    const std::u16string stem = text.substr(head.size());
    const Dir folder(Normal(Expanded(head.empty() ? u"~" : head)));
    std::vector<std::u16string> names;
    std::vector<std::u16string> shown;  // as the list gives them: folders end in "/"
    bool onlyFolder = false;
    for (const Dir::Entry& entry : folder.List()) {
        const bool hidden = entry.name.starts_with(u'.') && !stem.starts_with(u'.');
        const bool shows =
            entry.isFolder || browser.MatchesFileType(folder.GetChildFile(entry.name));
        if (!hidden && shows && entry.name.starts_with(stem)) {
            names.push_back(entry.name);
            shown.push_back(entry.isFolder ? entry.name + u'/' : entry.name);
            onlyFolder = entry.isFolder;
        }
    }
    if (names.empty() && !CanBeListed(folder)) {
        ShowMessage(Localized(kNoAccess));  // what is there may not be read
        return;
    }
    if (names.empty()) {
        ShowMessage(moxcore::utility::ReplaceInString(
            Localized("$$$/vell/Location/NoMatch=Nothing here begins with “@0”."), stem));
        return;
    }
    std::u16string completed = head + CommonPrefix(names);
    if (names.size() == 1 && onlyFolder) {
        completed += u'/';
    }
    field->SetText(std::move(completed));
    if (names.size() == 1) {
        ShowMessage({});
        return;
    }
    // Several go on from here: the person sees which, to type the letter that tells them apart.
    std::sort(shown.begin(), shown.end());
    std::u16string list;
    std::size_t lines = 0;
    for (; lines < shown.size() && lines < kMostCandidatesListed; ++lines) {
        list += (lines > 0 ? u"\n" : u"") + shown[lines];
    }
    if (lines < shown.size()) {
        list += u"\n" + moxcore::utility::ReplaceInString(
                            Localized("$$$/vell/Location/More=… and @0 more"),
                            moxcore::utility::UTF8to16(std::to_string(shown.size() - lines)));
        ++lines;
    }
    ShowMessage(list, lines);
}

std::u16string LocationField::GetText() const {
    return field ? field->GetText() : std::u16string();
}

std::u16string LocationField::GetMessage() const {
    return message ? message->GetValue() : std::u16string();
}

void LocationField::ShowMessage(const std::u16string& text, std::size_t lines) {
    messageLines = lines;
    message->SetMultiLine(lines > 1);
    message->SetValue(text);
    message->UI_Hide(text.empty());
    Place();
}

}  // namespace vell::sharedui
