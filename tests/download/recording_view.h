// A LinkView that writes down everything the sequences show, in order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "download/link_view.h"

namespace download::testing {

// Each call lands in `shown` as one string, in call order, except showProgress, which only sets
// `progress`. showEnding records the outcome and passes its text on to showMessage.
class RecordingView : public LinkView {
public:
    // The answer confirmPowerCycle gives, after it has recorded the prompt and run whilePrompting.
    bool acceptPowerCycle = true;
    // Runs while the prompt shows, as a window's modal box lets notifications through.
    std::function<void()> whilePrompting;
    std::vector<std::string> shown;
    std::vector<LinkOutcome> outcomes;
    std::vector<ExchangeEnd> endings;
    std::vector<LinkOutcome> shownEndings;  // the ending each ending's box came with
    std::string info;
    int progress = -1;  // -1: hidden
    bool buttonsEnabled = true;

    void setInfoLine(std::string_view text) override {
        info = text;
        shown.push_back("info " + info);
    }
    void showProgress(int percent) override { progress = percent; }
    void hideProgress() override {
        progress = -1;
        shown.push_back("hide progress");
    }
    void setCommandButtonsEnabled(bool enabled) override {
        buttonsEnabled = enabled;
        shown.push_back(enabled ? "buttons on" : "buttons off");
    }
    void show(const common::Message& message) override { shown.push_back("message " + std::string(message.text)); }
    void showEnding(std::string_view text, const ExchangeEnd& ending) override {
        shownEndings.push_back(ending.outcome);
        showMessage(text);
    }
    bool confirmPowerCycle(std::string_view text) override {
        shown.push_back("prompt " + std::string(text));
        // This runs before the answer returns, so whatever it causes lands in `shown` after the
        // prompt's entry and before anything that follows the answer.
        if (whilePrompting) whilePrompting();
        return acceptPowerCycle;
    }
    void exchangeEnded(const ExchangeEnd& ending) override {
        outcomes.push_back(ending.outcome);
        endings.push_back(ending);
    }

    // Swapping with an empty vector hands over everything recorded since the last take and leaves
    // `shown` empty, so each check sees only new entries.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(shown);
        return taken;
    }
};

}  // namespace download::testing
