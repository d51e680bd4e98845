// A message host for tests: records every box (text, type, help id) and
// answers from a script, then with a default answer.
#pragma once

#include "platform/core/message_host.h"

#include <deque>
#include <string>
#include <vector>

namespace platform {

class RecordingMessageHost : public MessageHost {
public:
    struct Shown {
        std::string text;
        unsigned type;
        unsigned helpId;
    };

    explicit RecordingMessageHost(int defaultAnswer = button::OK) : defaultAnswer_(defaultAnswer) {}

    int DoMessageBox(std::string_view text, unsigned type, unsigned helpId) override
    {
        shown.push_back({std::string(text), type, helpId});
        if (answers.empty()) return defaultAnswer_;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }

    std::vector<Shown> shown;
    std::deque<int> answers; // next answers, in order

private:
    int defaultAnswer_;
};

} // namespace platform
