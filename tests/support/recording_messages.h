// Keeps every message the core asks to show, so tests can check texts and order.
#pragma once

#include <string>
#include <vector>

#include "progfile/messages.h"

namespace wpgtest {

class RecordingMessages : public common::MessageSink {
public:
    void show(const common::Message& message) override { texts.emplace_back(message.text); }
    std::vector<std::string> texts;
};

}  // namespace wpgtest
