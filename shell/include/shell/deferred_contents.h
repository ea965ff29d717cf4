#pragma once

#include <functional>
#include <utility>

namespace shell {

// The contents of a window that is hidden at start, built once on first need: the window's
// first show, or the first call that hands out or works on one of its controls. Until then the
// window costs the program's start next to nothing; once built it is as if built at once.
class DeferredContents {
public:
    explicit DeferredContents(std::function<void()> build) : build_(std::move(build)) {}

    bool built() const { return !build_; }
    void ensure() const {
        if (!build_) return;
        const std::function<void()> build = std::exchange(build_, nullptr);
        build();
    }

private:
    mutable std::function<void()> build_;
};

}  // namespace shell
