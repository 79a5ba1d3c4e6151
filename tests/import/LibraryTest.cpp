/*
 * Checks the built shared library through the dynamic linker rather than through its headers:
 * which functions it exports, which it hides, and whether a module knows its own handle. The first
 * two tests turn addresses into symbol names with Locate and Demangle, one starting from function
 * pointers, the other from mangled names. The last test loads a separate probe module and compares
 * the handle it recorded with the one dlopen returned.
 */
#include <cxxabi.h>
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "tesselui/ClipDataImport.h"
#include "tesselui/DragAndDrop.h"
#include "tesselui/ServerLookup.h"

namespace tesselui::testing {
namespace {

// Where an address lies: the file of its object and the dynamic symbol that starts there.
Dl_info Locate(void* address) {
    // The zeroed struct matters on failure: the expectation does not stop the test, and callers
    // then see null names they can assert on.
    Dl_info info{};
    EXPECT_NE(dladdr(address, &info), 0);
    return info;
}

std::string Demangle(const char* name) {
    int status = 0;
    // __cxa_demangle allocates its result with malloc, so std::free has to release it. On a bad
    // name the result is null, hence the status check before a string is built.
    std::unique_ptr<char, void (*)(void*)> text(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 ? std::string(text.get()) : std::string();
}

TEST(Library, DocumentedEntryPointsAreExported) {
    const std::vector<void*> exported = {
        reinterpret_cast<void*>(&FindServerForProject),
        reinterpret_cast<void*>(&GetDragAndDropType),
        reinterpret_cast<void*>(&RegisterDragAndDrop),
        reinterpret_cast<void*>(&ParseAndImportTesselClipData),
    };
    for (void* address : exported) {
        const Dl_info info = Locate(address);
        ASSERT_NE(info.dli_fname, nullptr);
        EXPECT_NE(std::string(info.dli_fname).find("libtesselui.so"), std::string::npos);
        // dladdr reports the nearest exported symbol at or below an address, so only an exact
        // match proves that this very function is exported.
        EXPECT_EQ(info.dli_saddr, address);
        ASSERT_NE(info.dli_sname, nullptr);
        EXPECT_EQ(Demangle(info.dli_sname).rfind("tesselui::", 0), 0u) << info.dli_sname;
    }
}

TEST(Library, InternalsStayHidden) {
    const Dl_info library = Locate(reinterpret_cast<void*>(&FindServerForProject));
    // RTLD_NOLOAD yields a handle only if the library is already loaded, but it still adds a
    // reference, which the dlclose at the end gives back.
    void* handle = dlopen(library.dli_fname, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(handle, nullptr);
    struct Hidden {
        const char* mangled;
        const char* name;
    };
    const std::vector<Hidden> hidden = {
        {"_ZN8tesselui15ReportLinkErrorERKN6tessel9LinkErrorE",
         "tesselui::ReportLinkError(tessel::LinkError const&)"},
        {"_ZN8tesselui18ReportErrorMessageERKNSt7__cxx1112basic_stringIDsSt11char_"
         "traitsIDsESaIDsEEE",
         "tesselui::ReportErrorMessage(std::__cxx11::basic_string<char16_t, "
         "std::char_traits<char16_t>, std::allocator<char16_t> > const&)"},
        {"_ZN8tesselui15GetModuleHandleEv", "tesselui::GetModuleHandle()"},
        {"_ZN8tesselui22TesselClipParseHandler11EndDocumentEv",
         "tesselui::TesselClipParseHandler::EndDocument()"},
    };
    for (const Hidden& symbol : hidden) {
        // The spelling is checked first, so a wrong name cannot pass for a hidden one.
        ASSERT_EQ(Demangle(symbol.mangled), symbol.name);
        EXPECT_EQ(dlsym(handle, symbol.mangled), nullptr) << symbol.name;
    }
    // The same lookup does find an exported function.
    EXPECT_NE(dlsym(handle, library.dli_sname), nullptr);
    dlclose(handle);
}

TEST(Library, RecordsItsModuleHandleWhenLoaded) {
    // The second round loads the module again after dlclose, so the recording has to work on a
    // repeated load too.
    for (int round = 0; round < 2; ++round) {
        void* module = dlopen(TESSEL_MODULE_PROBE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        auto* probe = reinterpret_cast<void* (*)()>(dlsym(module, "TesselTestProbeModuleHandle"));
        ASSERT_NE(probe, nullptr);
        // The probe must be called before dlclose, which may unmap its code.
        void* recorded = probe();
        EXPECT_EQ(recorded, module);
        // The recorded handle is a working handle of that module.
        EXPECT_EQ(dlsym(recorded, "TesselTestProbeModuleHandle"), reinterpret_cast<void*>(probe));
        EXPECT_EQ(dlclose(module), 0);
    }
}

}  // namespace
}  // namespace tesselui::testing
