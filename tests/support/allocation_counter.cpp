/*
 * Replaces the program's global allocation operators so that a test can count heap requests while
 * a switch is on. Memory comes from malloc and goes back through free, and the array and nothrow
 * forms of new pass through the plain one, so a request is counted once.
 */
#include "tests/support/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace grizzlewick::testing {
std::atomic<bool> countAllocations{false};
std::atomic<int> allocations{0};
}  // namespace grizzlewick::testing

void* operator new(std::size_t n) {
    if (grizzlewick::testing::countAllocations) ++grizzlewick::testing::allocations;
    // malloc(0) may return null, but new must not, so an empty request asks for one byte.
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return operator new(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
