#pragma once
// The wx application of a GUI test program: started once before the first test,
// on this program's turn of the display, and ended after the last.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "x11_probe.h"

namespace platform::wx {
class TemplateDialog;
}

namespace probe {

class DisplayTurn;

class WxEnvironment : public ::testing::Environment {
public:
    explicit WxEnvironment(std::string programName);
    ~WxEnvironment() override;
    void SetUp() override;
    void TearDown() override;

private:
    std::string name_;
    std::unique_ptr<DisplayTurn> turn_;
};

// Lets the application run its events for `time`.
void pump(std::chrono::milliseconds time);

// Runs the dialog modally; once its window `title` is on the screen and
// painted (showing `colour`), `look` sees it. The dialog ends afterwards
// if look does not end it.
int whileShown(platform::wx::TemplateDialog& dlg, const std::string& title, Rgb colour,
               const std::function<void()>& look);

} // namespace probe
