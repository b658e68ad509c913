#pragma once
// One thread of its own that runs posted jobs one at a time, in the order posted: for work
// whose order matters (file writes that must land oldest first). The thread starts with
// the first job. drain waits until every job posted so far has run; the destructor drains,
// then stops the thread, so nothing posted is ever dropped. An exception from a job is
// logged with the worker's name and the next job runs.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace engine {

class SerialWorker {
public:
    // name: the "[Name] " prefix of its log lines.
    explicit SerialWorker(std::string name);
    ~SerialWorker();
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void post(std::function<void()> job);
    // Blocks until the jobs posted before the call have run. Not from inside a job.
    void drain();
    // Jobs posted and not yet finished.
    std::size_t pending() const;

private:
    void work();

    std::string _name;
    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::function<void()>> _jobs;
    std::size_t _running = 0;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace engine
