#include "host/module.h"

#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "host/errors.h"

namespace grizzlewick::host {

namespace {

// Is `symbol` inside the object that `handle` opened (not in one of its dependencies)?
bool definedIn(void* handle, void* symbol) {
    struct link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr) return false;
    Dl_info info{};
    if (dladdr(symbol, &info) == 0) return false;
    // dli_fbase is the load address; l_addr the difference to the link-time address, which
    // for a shared object linked at 0 is the load address too. Compare object names as well
    // so either form of the answer identifies the object.
    if (info.dli_fname != nullptr && map->l_name != nullptr && std::strcmp(info.dli_fname, map->l_name) == 0)
        return true;
    return reinterpret_cast<ElfW(Addr)>(info.dli_fbase) == map->l_addr;
}

std::string lastDlError() {
    const char* e = dlerror();
    return e ? e : "unknown error";
}

}  // namespace

std::unique_ptr<Module> Module::open(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        throw RunError("cannot open module '" + path + "': " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) throw RunError("module '" + path + "' is not a regular file");

    // A name without '/' would make dlopen search the library path instead of opening the file.
    const std::string where = path.find('/') == std::string::npos ? "./" + path : path;
    std::unique_ptr<Module> m(new Module());
    m->filePath = path;
    dlerror();
    m->handle = dlopen(where.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m->handle == nullptr) throw RunError("cannot load module: " + lastDlError());

    for (const char* name : {"VSTPluginMain", "main"}) {
        dlerror();
        void* sym = dlsym(m->handle, name);
        if (sym != nullptr && definedIn(m->handle, sym)) {
            m->entryPoint = reinterpret_cast<EntryPoint>(sym);
            m->entrySymbol = name;
            return m;
        }
    }
    throw RunError("'" + path + "' is not a VST module: it exports neither VSTPluginMain nor main");
}

Module::~Module() {
    if (handle != nullptr) dlclose(handle);
}

}  // namespace grizzlewick::host
