// A stand-in for the window system in the shell tests: counts redraws, answers dialogs from a
// queue (OK with values, or Cancel), runs withModel at once and records what was asked.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/shell.h"

namespace vemto::test {

struct ScriptedUi : UiServices {
    struct Answer {
        int button = 1;
        std::vector<std::pair<int, std::string>> values;
    };
    int redraws = 0;
    int prints = 0;
    int modelRuns = 0;
    bool runModelWork = true;            // false: withModel only counts
    std::vector<int> dialogsShown;       // resource numbers
    std::vector<std::string> warnings;   // texts of the warning boxes
    std::deque<Answer> answers;          // an empty queue cancels
    std::vector<DialogForm> forms;       // the forms as they were closed

    void redrawAll() override { ++redraws; }
    int runDialog(DialogForm& form) override {
        dialogsShown.push_back(form.resource);
        if (form.resource == 133) warnings.push_back(form.fields.at(0).value);
        int button = 2;
        if (!answers.empty()) {
            const Answer a = answers.front();
            answers.pop_front();
            for (const auto& [control, value] : a.values) form.set(control, value);
            button = a.button;
        }
        forms.push_back(form);
        return button;
    }
    void withModel(std::function<void()> fn) override {
        ++modelRuns;
        if (runModelWork) fn();
    }
    void print() override { ++prints; }
    void printPreview() override { ++prints; }
    void printSetup() override {}
    void copyToClipboard() override {}
};

// Worker services that record the threads' bodies and exit codes instead of starting and ending.
struct RecordedWorkers {
    std::vector<std::function<void()>> bodies;
    std::vector<int> exits;
    std::vector<std::string> writeFailures;  // the reports of computations that a failed write ended
    WorkerServices services() {
        return {[this](std::function<void()> body) { bodies.push_back(std::move(body)); },
                [this](int code) { exits.push_back(code); },
                [this](const std::string& report) { writeFailures.push_back(report); }};
    }
    void runAll() {
        auto all = std::move(bodies);
        bodies.clear();
        for (auto& body : all) body();
    }
};

}  // namespace vemto::test
