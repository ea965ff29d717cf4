#pragma once

#include <string>

#include "course/mount_locks.h"

namespace course::testing {

// Puts FOLDER, for the guard's life, on a mount of TYPE with the file system's OPTIONS, as the
// mount table and statfs tell it (ActiveMountSources); every other path stays on an ext4 root.
class FakeMount {
public:
    FakeMount(const std::string& folder, const std::string& type, const std::string& options);
    ~FakeMount();
    FakeMount(const FakeMount&) = delete;
    FakeMount& operator=(const FakeMount&) = delete;

private:
    MountSources saved_;
};

}  // namespace course::testing
