/*
 * Guards a run's warnings with one mutex, so that several threads can add to, copy or take the
 * list.
 */
#include "services/run.h"

#include <algorithm>

Run::~Run() = default;

void Run::SetCaption(const std::string&) {}

void Run::Warn(std::string_view text) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (std::find(warnings_.begin(), warnings_.end(), text) == warnings_.end()) warnings_.emplace_back(text);
}

std::vector<std::string> Run::Warnings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return warnings_;
}

std::vector<std::string> Run::TakeWarnings() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> taken;
    // Swapped under a single lock, so no warning slips in between reading and emptying.
    taken.swap(warnings_);
    return taken;
}
