#include "runcontrol/run_state.h"

#include <thread>

#include "model/model.h"

namespace vemto {

void SharedText::set(std::string_view text) {
    std::lock_guard lock(mutex_);
    text_.assign(text.substr(0, capacity_));
}

std::string SharedText::get() const {
    std::lock_guard lock(mutex_);
    return text_;
}

void setStatus(Model& m, std::string_view text) { m.run.StatusText.set(text); }

void pausePoint(Model& m, int point, std::string_view text) {
    if (!m.run.interactive) return;
    long polls = 0;
    while (m.run.PauseFlag.load() == point) {
        if (++polls % 100000 == 0) setStatus(m, text);
        std::this_thread::yield();
    }
}

}  // namespace vemto
