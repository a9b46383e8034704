// Long server jobs ("processes") as the client polls them: a reference, a description, a
// content (the result, or an error text holding "ERRO") and a percentage.
//
// A timed process advances by itself: it reaches 100 % after `steps` intervals of `step` and
// then shows its result (or its error text). A manual process stays where its owner puts it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace qv::server {

struct ProcessPlan {
    int steps = 4;
    std::chrono::milliseconds step{500};
    std::string errorText;   // not empty: the process ends with this content instead of its result
};

// Whose a job's state and result are: the user that started it (0: any user of its company) and
// the form whose consult right its request asked for (empty: none).
struct ProcessOwner {
    std::int32_t user = 0;
    std::string form;
};

class ProcessTable {
public:
    std::int64_t startTimed(std::int32_t company, const std::string& description, const ProcessPlan& plan,
                            const std::string& result, ProcessOwner owner = {});
    // Whose the company's process is; nothing when unknown or another company's.
    std::optional<ProcessOwner> owner(std::int32_t company, std::int64_t id);
    std::int64_t startManual(std::int32_t company, const std::string& description, ProcessOwner owner = {});
    // Sets a manual (or timed) process's state; false when no such process exists.
    bool set(std::int64_t id, int percent, const std::string& content);

    // The process row ("referencia", "descricao", "conteudo", "percentual") of the company's
    // process, or nothing (unknown, or another company's).
    std::optional<nlohmann::json> row(std::int32_t company, std::int64_t id);

    // The clock timed processes advance by: the steady clock, unless a test sets its own
    // (an empty function restores the steady clock).
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    void setClock(Clock clock);

private:
    std::chrono::steady_clock::time_point now() const;

    struct Process {
        std::int32_t company = 0;
        std::string description;
        bool timed = false;
        ProcessPlan plan;
        std::string result;
        std::chrono::steady_clock::time_point started;
        int percent = 0;
        std::string content;
        ProcessOwner owner;
    };
    std::mutex mutex_;
    Clock clock_;
    std::int64_t next_ = 1;
    std::map<std::int64_t, Process> processes_;
};

} // namespace qv::server
