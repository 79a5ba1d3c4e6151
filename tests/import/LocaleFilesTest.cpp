/*
 * Keeps the translation keys used in the source tree and the English and French locale files in
 * step. KeysInRepository walks the source folders and gathers keys with their default texts, using
 * StringLiterals for C++ code and a plain pattern search for layouts and locale files.
 * ReadLocaleFile parses one locale file and reports malformed or repeated lines as it goes. The
 * tests compare these maps, and the last one loads the French file into the shared localizer.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ClipTestSupport.h"
#include "moxcore/config/Localizer.h"
#include "moxcore/utility/UnicodeString.h"
#include "support/SourceTree.h"

namespace tesselui::testing {
namespace {

namespace fs = std::filesystem;
using testsupport::SourceDir;

// A file that cannot be opened gives an empty string, not an error, so a wrong path shows up only
// as missing keys.
std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A key as it appears in code: "$$$/" and the path up to "=", a quote or a parenthesis.
const std::regex kKeyPattern(R"(\$\$\$/[A-Za-z0-9_./-]+(=[^"()\r\n]*)?)");

// The string literals of a C++ source; comments are skipped, so the example keys of
// documentation comments do not count.
std::vector<std::string> StringLiterals(const std::string& code) {
    std::vector<std::string> literals;
    // In each branch i ends on the last character of what was consumed, and the loop's own
    // increment steps past it.
    for (std::size_t i = 0; i < code.size(); ++i) {
        if (code.compare(i, 2, "//") == 0) {
            i = code.find('\n', i);
            // This check must come before the increment: npos plus one wraps to 0, and the scan
            // would start over from the beginning.
            if (i == std::string::npos)
                break;
        } else if (code.compare(i, 2, "/*") == 0) {
            i = code.find("*/", i + 2);
            if (i == std::string::npos)
                break;
            ++i;
        } else if (code[i] == '\'') {
            // A character literal ('"' for example) or a digit separator.
            const std::size_t end = code.find('\'', i + 1);
            // A closing quote at most three characters on covers '"' (distance 2) and '\n'
            // (distance 3). In 1'000'000 the distance is 4, so only the quote itself is passed
            // over.
            if (end != std::string::npos && end - i <= 3)
                i = end;
        } else if (code[i] == '"') {
            std::string literal;
            // The backslash is dropped and the next character kept, so an escaped quote does not
            // end the literal; \n becomes a plain n. Adjacent literals are stored separately, so a
            // key and its whole default must stand in one literal.
            for (++i; i < code.size() && code[i] != '"'; ++i) {
                if (code[i] == '\\' && i + 1 < code.size())
                    ++i;
                literal += code[i];
            }
            literals.push_back(literal);
        }
    }
    return literals;
}

// Key to the default text written with it (empty when written without one).
using KeyUses = std::map<std::string, std::set<std::string>>;

// Splits each match at its first "=": "$$$/a/B=Text" records key "$$$/a/B" with default "Text".
// The default ends at the first quote, parenthesis or line break, as the pattern excludes them.
void CollectKeys(const std::string& text, KeyUses& uses, bool withDefaults = true) {
    for (std::sregex_iterator it(text.begin(), text.end(), kKeyPattern), end; it != end; ++it) {
        const std::string match = it->str();
        const std::size_t equals = match.find('=');
        // Indexing creates the entry even when no default is stored, so a key written without one
        // still has to be in the locale files.
        auto& defaults = uses[match.substr(0, equals)];
        if (withDefaults && equals != std::string::npos)
            defaults.insert(match.substr(equals + 1));
    }
}

KeyUses KeysInRepository() {
    KeyUses uses;
    for (const char* folder : {"import", "browser", "dialogs", "host", "platform"}) {
        const fs::path root = SourceDir() / folder;
        // A missing folder is skipped silently; the first test asserts two known keys so that an
        // empty scan cannot pass.
        if (!fs::exists(root))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            if (!entry.is_regular_file())
                continue;
            const std::string ext = entry.path().extension().string();
            const std::string text = ReadText(entry.path());
            if (ext == ".h" || ext == ".cpp") {
                // A key is a whole literal; a message that merely shows the key form is not.
                for (const std::string& literal : StringLiterals(text)) {
                    if (literal.rfind("$$$/", 0) == 0)
                        CollectKeys(literal, uses);
                }
            } else if (entry.path().parent_path().filename() == "locales") {
                // A locale file's texts are translations, not defaults.
                CollectKeys(text, uses, false);
            } else if (ext == ".xml" || entry.path().parent_path().filename() == "layouts") {
                // These files are searched as raw text, so a key counts wherever it stands; the
                // quote that closes an attribute also ends the default.
                CollectKeys(text, uses);
            }
        }
    }
    return uses;
}

// The key=text lines of a locale file.
std::map<std::string, std::string> ReadLocaleFile(const std::string& name) {
    std::map<std::string, std::string> entries;
    std::istringstream lines(ReadText(SourceDir() / "import" / "locales" / name));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        // The first "=" separates key from text, so a text may itself contain "=".
        const std::size_t equals = line.find('=');
        EXPECT_NE(equals, std::string::npos) << name << ": " << line;
        EXPECT_EQ(line.rfind("$$$/", 0), 0u) << name << ": " << line;
        // Without this, equals + 1 would wrap to 0 and the whole line would be stored as both key
        // and text.
        if (equals == std::string::npos)
            continue;
        // emplace returns false for a key already present and keeps the first text, so a repeated
        // key fails here rather than silently replacing it.
        EXPECT_TRUE(entries.emplace(line.substr(0, equals), line.substr(equals + 1)).second)
            << name << " repeats " << line;
    }
    return entries;
}

TEST(LocaleFiles, EveryKeyInTheRepositoryIsInBothFiles) {
    // The scan covers import/locales as well, so a key found in one locale file counts as used and
    // must be in the other.
    const KeyUses uses = KeysInRepository();
    const auto english = ReadLocaleFile("en_US.txt");
    const auto french = ReadLocaleFile("fr_FR.txt");
    // The library's own keys must be among those found, or the scan itself is broken.
    ASSERT_TRUE(uses.contains("$$$/tesselui/errutil/ErrTitle"));
    ASSERT_TRUE(uses.contains("$$$/tesselui/ImportDlog/UnknownError"));
    for (const auto& [key, defaults] : uses) {
        EXPECT_TRUE(english.contains(key)) << key << " is missing in en_US.txt";
        EXPECT_TRUE(french.contains(key)) << key << " is missing in fr_FR.txt";
    }
}

TEST(LocaleFiles, BothFilesHoldTheSameKeys) {
    const auto english = ReadLocaleFile("en_US.txt");
    const auto french = ReadLocaleFile("fr_FR.txt");
    std::set<std::string> englishKeys;
    std::set<std::string> frenchKeys;
    for (const auto& entry : english)
        englishKeys.insert(entry.first);
    for (const auto& entry : french)
        frenchKeys.insert(entry.first);
    EXPECT_EQ(englishKeys, frenchKeys);
    for (const auto& [key, text] : french) {
        EXPECT_FALSE(text.empty()) << key;
        EXPECT_TRUE(moxcore::utility::IsValidUTF8(text)) << key;
    }
}

TEST(LocaleFiles, EnglishTextsAreTheDefaultsWrittenInTheCode) {
    const auto english = ReadLocaleFile("en_US.txt");
    for (const auto& [key, defaults] : KeysInRepository()) {
        const auto found = english.find(key);
        if (found == english.end())
            continue;  // reported by the test above
        // The set holds each distinct default for the key, so two places that write different
        // defaults cannot both pass. It is empty for keys seen only without a text.
        for (const std::string& text : defaults) {
            EXPECT_EQ(found->second, text) << key;
        }
    }
}

TEST(LocaleFiles, FrenchFileLoadsAndTranslates) {
    // The localizer is shared by the whole process, hence the Reset at the end; otherwise later
    // tests would see French texts.
    auto& localizer = moxcore::config::Localizer::Get();
    localizer.LoadFile(moxcore::filesupport::File(SourceDir() / "import" / "locales" / "fr_FR.txt"),
                       "fr_FR");
    struct Case {
        const char* key;
        std::u16string text;
    };
    // Each key is passed with its default, as code does. The no-break space before the colon in
    // the last text must match exactly; an ordinary space fails.
    const std::vector<Case> cases = {
        {"$$$/tesselui/errutil/ErrTitle=Tessel Error", u"Erreur Tessel"},
        {"$$$/tesselui/ImportDlog/Cancel=Cancel", u"Annuler"},
        {"$$$/tesselui/ImportSource/VireoSequenceName=Sequence", u"S\u00e9quence"},
        {"$$$/tessel/TesselServer=Tessel Server:", u"Serveur Tessel\u00a0:"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(localizer.GetString(std::string_view(c.key)), c.text) << c.key;
    }
    localizer.Reset();
    // With the French texts gone, the same lookup falls back to the part after "=".
    EXPECT_EQ(localizer.GetString(std::string_view(cases[0].key)), u"Tessel Error");
}

}  // namespace
}  // namespace tesselui::testing
