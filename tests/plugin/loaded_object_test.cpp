// The lookup behind the modules' stand-in for glibc's _dl_find_object against the real one
// (glibc 2.35 and later have it): for addresses in the program, in the libraries it loaded and
// at the edges of a mapping, the same mapping and unwind table; for addresses no object maps,
// nothing.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "plugin/loaded_object.h"

namespace grizzlewick::testing {
namespace {

int dataOfThisProgram = 1;

void* codeOfThisProgram() { return reinterpret_cast<void*>(&codeOfThisProgram); }

struct Place {
    std::string what;
    void* address;
    bool inAnObject;
};

void* symbol(const char* name) {
    void* address = dlsym(RTLD_DEFAULT, name);
    EXPECT_NE(address, nullptr) << name;
    return address;
}

char* byteAt(void* address, long offset) { return static_cast<char*>(address) + offset; }

TEST(LoadedObject, FindsWhatGlibcFinds) {
    dl_find_object program{};
    ASSERT_EQ(_dl_find_object(codeOfThisProgram(), &program), 0);
    int onTheStack = 0;
    const std::unique_ptr<char[]> large(new char[8 << 20]);  // mapped apart from any object
    const std::vector<Place> places = {
        {"code of this program", codeOfThisProgram(), true},
        {"data of this program", &dataOfThisProgram, true},
        {"the start of this program's mapping", program.dlfo_map_start, true},
        {"the last byte of this program's mapping", byteAt(program.dlfo_map_end, -1), true},
        {"just past this program's mapping", program.dlfo_map_end, false},
        {"the C library", symbol("qsort"), true},
        {"the loader", symbol("__tls_get_addr"), true},
        {"the C++ runtime", symbol("__cxa_throw"), true},
        {"the unwinder", symbol("_Unwind_RaiseException"), true},
        {"the stack", &onTheStack, false},
        {"a large allocation", large.get(), false},
        {"address zero", nullptr, false},
    };
    for (const Place& place : places) {
        dl_find_object want{};
        LoadedObject got;
        ASSERT_EQ(_dl_find_object(place.address, &want), place.inAnObject ? 0 : -1) << "glibc, " << place.what;
        ASSERT_EQ(findLoadedObject(place.address, got), place.inAnObject) << place.what;
        if (!place.inAnObject) continue;
        EXPECT_EQ(got.mapStart, want.dlfo_map_start) << place.what;
        EXPECT_EQ(got.mapEnd, want.dlfo_map_end) << place.what;
        EXPECT_EQ(got.unwindTable, want.dlfo_eh_frame) << place.what;
    }
}

}  // namespace
}  // namespace grizzlewick::testing
