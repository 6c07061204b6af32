// A SessionView and message sink that write down, in order, everything a session shows.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "common/message.h"
#include "session/session_view.h"

namespace session::testing {

class RecordingSessionView : public SessionView {
public:
    bool acceptPowerCycle = true;
    // Runs while the prompt shows, as a window's modal box lets notifications through.
    std::function<void()> whilePrompting;
    std::vector<std::string> shown;
    std::vector<std::string> details;  // what each box says beneath its text, in order
    std::string path;
    std::string fileInfo;
    std::string listing;
    std::string info;

    void setPathText(std::string_view text) override { path = text; }
    void setFileInfo(std::string_view text) override { fileInfo = text; }
    void showListing(std::string_view text) override { listing = text; }
    void setInfoLine(std::string_view text) override { record("info", info = text); }
    void showProgress(int) override {}
    void hideProgress() override {}
    void setCommandButtonsEnabled(bool) override {}
    bool confirmPowerCycle(std::string_view text) override {
        record("prompt", text);
        if (whilePrompting) whilePrompting();
        return acceptPowerCycle;
    }
    void show(const common::Message& message) override {
        record("message", message.text);
        details.emplace_back(message.detail);
    }

    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(shown);
        return taken;
    }

private:
    void record(std::string_view what, std::string_view text) {
        shown.push_back(std::string(what) + " " + std::string(text));
    }
};

}  // namespace session::testing
