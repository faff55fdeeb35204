// Linked into every shipped module that carries its C++ runtime inside itself (the static
// runtime: both DLLs, the Linux module outside sanitizer builds), ahead of the runtime's own
// library, so that these definitions stand in for the runtime's.
//
// Size: the runtime's ways of reporting a fault it cannot recover from pulled in code the
// effect never runs: the verbose terminate handler brings the symbol demangler (45 kB in the
// 32-bit DLL) to print a type name on a console no host shows; the throw helpers of the
// standard containers and locks bring every standard exception class with two copies of
// std::string and std::random_device (another 100 kB), only to word a message. The
// replacements below throw exceptions that need none of that; every host-facing entry of the
// module catches whatever is thrown.
//
// Unloading: the runtime allocates an emergency pool for exceptions (about 70 kB) when the
// module is loaded and never frees it; a module that hosts load and unload while scanning
// lost that much every time. It is given back when the module's statics are destroyed.
#include <cstdlib>
#include <exception>
#include <new>

namespace grizzlewick {
namespace {

// A lock of the runtime (std::mutex) refused to lock or unlock.
class SystemFault final : public std::exception {
public:
    const char* what() const noexcept override { return "system call failed"; }
};

}  // namespace
}  // namespace grizzlewick

namespace __gnu_cxx {

// Called by std::terminate: an exception escaped where none may. Nobody reads stderr here.
void __verbose_terminate_handler() { std::abort(); }

// The runtime's own: frees the emergency exception pool.
void __freeres();

}  // namespace __gnu_cxx

namespace std {

// A container asked for more elements than memory can hold: an allocation failure.
void __throw_length_error(const char*) { throw std::bad_alloc(); }
void __throw_bad_alloc() { throw std::bad_alloc(); }  // what the runtime's own does
void __throw_bad_array_new_length() { throw std::bad_array_new_length(); }
void __throw_system_error(int) { throw grizzlewick::SystemFault(); }

}  // namespace std

namespace grizzlewick {
namespace {

// Destroyed when the module is unloaded (or the process ends), after every instance is gone.
struct RuntimePoolRelease {
    ~RuntimePoolRelease() { __gnu_cxx::__freeres(); }
} runtimePoolRelease;

}  // namespace
}  // namespace grizzlewick
