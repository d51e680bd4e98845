#pragma once
// The wx application of a GUI test program: started once before the first test,
// on this program's turn of the display, and ended after the last.
#include <gtest/gtest.h>

#include <memory>
#include <string>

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

} // namespace probe
