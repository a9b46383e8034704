/*
 * Keeps jobs in one map under a mutex, numbered by a single counter for all companies. No thread
 * drives a timed job: row() works out its progress from the elapsed time at each poll. A manual
 * job moves only through set(), which also turns a timed job into a manual one.
 */
#include "process_table.h"

#include <algorithm>

namespace qv::server {

std::int64_t ProcessTable::startTimed(std::int32_t company, const std::string& description, const ProcessPlan& plan,
                                      const std::string& result, ProcessOwner owner)
{
    std::lock_guard g(mutex_);
    std::int64_t id = next_++;
    Process p;
    p.company = company;
    p.description = description;
    p.timed = true;
    p.plan = plan;
    // At least one step, because row() divides by this number.
    p.plan.steps = std::max(1, plan.steps);
    p.result = result;
    p.owner = std::move(owner);
    p.started = now();
    processes_[id] = p;
    return id;
}

std::int64_t ProcessTable::startManual(std::int32_t company, const std::string& description, ProcessOwner owner)
{
    std::lock_guard g(mutex_);
    std::int64_t id = next_++;
    Process p;
    p.company = company;
    p.description = description;
    p.owner = std::move(owner);
    p.started = now();
    processes_[id] = p;
    return id;
}

std::optional<ProcessOwner> ProcessTable::owner(std::int32_t company, std::int64_t id)
{
    std::lock_guard g(mutex_);
    auto it = processes_.find(id);
    if (it == processes_.end() || it->second.company != company)
        return std::nullopt;
    return it->second.owner;
}

void ProcessTable::setClock(Clock clock)
{
    std::lock_guard g(mutex_);
    clock_ = std::move(clock);
}

// Reads clock_, so callers hold mutex_; a clock given to setClock must not call back into the
// table, since the mutex is not recursive.
std::chrono::steady_clock::time_point ProcessTable::now() const
{
    return clock_ ? clock_() : std::chrono::steady_clock::now();
}

bool ProcessTable::set(std::int64_t id, int percent, const std::string& content)
{
    std::lock_guard g(mutex_);
    auto it = processes_.find(id);
    if (it == processes_.end())
        return false;
    // Without this the next row() would overwrite the state set here with one derived from the
    // elapsed time.
    it->second.timed = false;
    it->second.percent = std::clamp(percent, 0, 100);
    it->second.content = content;
    return true;
}

std::optional<nlohmann::json> ProcessTable::row(std::int32_t company, std::int64_t id)
{
    std::lock_guard g(mutex_);
    auto it = processes_.find(id);
    if (it == processes_.end() || it->second.company != company)
        return std::nullopt;
    Process& p = it->second;
    if (p.timed) {
        auto elapsed = now() - p.started;
        // At least 1 ms, so that a zero step cannot cause a division by zero.
        auto step = std::max<std::chrono::nanoseconds>(p.plan.step, std::chrono::milliseconds(1));
        // Whole intervals only: with 4 steps of 500 ms, 1200 ms gives 2, hence 50 %.
        auto done = static_cast<long long>(elapsed / step);
        if (done >= p.plan.steps) {
            p.percent = 100;
            // Until this point a timed job's content stays empty.
            p.content = p.plan.errorText.empty() ? p.result : p.plan.errorText;
        } else {
            p.percent = static_cast<int>(done * 100 / p.plan.steps);
        }
    }
    return nlohmann::json{{"referencia", id}, {"descricao", p.description}, {"conteudo", p.content}, {"percentual", p.percent}};
}

} // namespace qv::server
