#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <utility>

namespace course {

// Memory for the records of a table, read over as soon as it is taken: new elements are left
// uninitialised, and a large block is mapped on its own and asked for huge pages, so that
// reading a large table does not fault in and zero it 4 KB at a time.
template <typename T>
struct RecordMemory {
    using value_type = T;

    RecordMemory() = default;
    template <typename U>
    explicit RecordMemory(const RecordMemory<U>&) {}

    T* allocate(std::size_t n) {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLarge) return static_cast<T*>(::operator new(bytes));
        void* block = ::mmap(nullptr, Rounded(bytes), PROT_READ | PROT_WRITE,
                             MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) throw std::bad_alloc();
        ::madvise(block, Rounded(bytes), MADV_HUGEPAGE);
        return static_cast<T*>(block);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLarge) {
            ::operator delete(p);
        } else {
            ::munmap(p, Rounded(bytes));
        }
    }

    template <typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const RecordMemory&, const RecordMemory&) { return true; }

private:
    static constexpr std::size_t kHugePage = std::size_t{2} << 20;
    static constexpr std::size_t kLarge = kHugePage;
    static std::size_t Rounded(std::size_t bytes) {
        return (bytes + kHugePage - 1) / kHugePage * kHugePage;
    }
};

}  // namespace course
