// Shows the core's messages as lines on a stream, the text exactly as the window would show it.
#pragma once

#include <cstdio>

#include "progfile/messages.h"

namespace cli {

class StreamMessages : public progfile::ProgramMessages {
public:
    explicit StreamMessages(std::FILE* stream) : m_stream(stream) {}

    void show(const progfile::Message& message) override {
        std::fprintf(m_stream, "%.*s\n", static_cast<int>(message.text.size()), message.text.data());
    }

private:
    std::FILE* m_stream;
};

}  // namespace cli
