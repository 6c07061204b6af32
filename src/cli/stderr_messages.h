// Shows the core's messages as lines on a stream, the text exactly as the window would show it.
#pragma once

#include <cstdio>

#include "cli/print.h"
#include "common/message.h"

namespace cli {

class StreamMessages : public common::MessageSink {
public:
    explicit StreamMessages(std::FILE* stream) : m_stream(stream) {}

    void show(const common::Message& message) override {
        printFormatted(m_stream, "%.*s\n", static_cast<int>(message.text.size()), message.text.data());
    }

private:
    std::FILE* m_stream;
};

}  // namespace cli
