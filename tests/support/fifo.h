// A FIFO for the tests of readers that must refuse one at once: a reader that
// opens it and waits for a writer would block the program.
#pragma once

#include <functional>
#include <string>

namespace testing_support {

// Makes a FIFO at path (throws when it cannot).
std::string makeFifo(const std::string& path);

// Runs read, which takes the FIFO at fifoPath, and tells whether it came back
// within a generous deadline. When it did not, the FIFO is opened and closed
// for writing, so that the blocked reader sees its end and the test goes on.
bool returnsAtOnce(const std::string& fifoPath, const std::function<void()>& read);

} // namespace testing_support
