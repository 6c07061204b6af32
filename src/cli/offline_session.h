// A session without a serial port, for the commands that only read and translate program files: the
// system's texts go to stderr, the window's fields nowhere.
#pragma once

#include <cstdio>

#include "cli/stderr_messages.h"
#include "download/no_port.h"
#include "session/session.h"

namespace cli {

class OfflineSession {
public:
    OfflineSession(session::SettingsStore& store, std::FILE* err)
        : m_messages(err), m_session(m_port, m_view, m_messages, store) {
        m_session.loadSettings();
    }

    session::Session& operator*() { return m_session; }
    session::Session* operator->() { return &m_session; }

private:
    // Only the link would use these, and it never opens here.
    class Unseen : public session::SessionView {
        void setInfoLine(std::string_view) override {}
        void showProgress(int) override {}
        void hideProgress() override {}
        void setCommandButtonsEnabled(bool) override {}
        void show(const common::Message&) override {}
        bool confirmPowerCycle(std::string_view) override { return false; }
    };

    download::NoPort m_port;
    Unseen m_view;
    StreamMessages m_messages;
    session::Session m_session;
};

}  // namespace cli
