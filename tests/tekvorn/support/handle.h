// Test support: a handle for calling the tool's functions in-process, with the screen output
// captured.
#pragma once

#include "tekvorn/qmr_comm.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tektest {

class TestHandle {
public:
    explicit TestHandle(const std::string& installDir = "/nonexistent-tekvorn-test/");
    ~TestHandle();
    QmrHandle* get() { return h_.get(); }
    QmrHandle* operator->() { return h_.get(); }
    QmrRunContext& ctx() { return ctx_; }
    std::string out();
    std::string err();

private:
    QmrRunContext ctx_;
    std::unique_ptr<QmrHandle> h_;
    char* outbuf_ = nullptr;
    char* errbuf_ = nullptr;
    std::size_t outlen_ = 0;
    std::size_t errlen_ = 0;
};

// argv for a command line, with the program name first; the strings live as long as it.
class Argv {
public:
    explicit Argv(const std::vector<std::string>& words);
    int argc() const { return static_cast<int>(ptrs_.size()) - 1; }
    char** argv() { return ptrs_.data(); }
    const std::string& word(int i) const { return words_[static_cast<std::size_t>(i)]; }

private:
    std::vector<std::string> words_;
    std::vector<char*> ptrs_;
};

} // namespace tektest
