#pragma once

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>
#include <string>
#include <thread>

namespace quiz::test_support {

// A FIFO into which a thread writes `bytes` once a reader opens it, as a program would that
// pipes a file in. A reader that waits for the writer gets the bytes; one that refuses the FIFO
// never waits.
class FeedingFifo {
public:
    FeedingFifo(std::string path, std::string bytes) : path_(std::move(path)) {
        if (::mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + path_);
        writer_ = std::thread([this, bytes = std::move(bytes)] {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
            const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0) return;
            if (::write(fd, bytes.data(), bytes.size()) < 0) {
                // The reader refused the FIFO and closed it; nothing to do.
            }
            ::close(fd);
        });
    }
    ~FeedingFifo() {
        // A reader of our own lets the writer through when the one under test never opened.
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        writer_.join();
        if (fd >= 0) ::close(fd);
    }
    FeedingFifo(const FeedingFifo&) = delete;
    FeedingFifo& operator=(const FeedingFifo&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::thread writer_;
};

}  // namespace quiz::test_support
