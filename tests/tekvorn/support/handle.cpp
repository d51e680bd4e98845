/*
 * Builds a handle wired to a run context whose output streams write to memory, so tests can call
 * functions in-process and read the printed text. The destructor closes both streams before
 * freeing their buffers, because closing still writes to them.
 */
#include "support/handle.h"

#include <cstdlib>

namespace tektest {

TestHandle::TestHandle(const std::string& installDir) : h_(std::make_unique<QmrHandle>())
{
    ctx_.installDir = installDir;
    ctx_.getenv = [](const char*) -> const char* { return nullptr; };
    ctx_.out = open_memstream(&outbuf_, &outlen_);
    ctx_.err = open_memstream(&errbuf_, &errlen_);
    h_->ctx = &ctx_;
    h_->resultc = 255;
    h_->logconv = 1;
    h_->logrows = QMR_LOG_ROWS_DEFAULT;
    h_->in.desc.fd = -1;
    for (auto& t : h_->out) t.desc.fd = -1;
    std::snprintf(h_->installdir, sizeof h_->installdir, "%s", installDir.c_str());
    std::snprintf(h_->porttext, sizeof h_->porttext, "%s", QMR_DEFAULT_PORT);
}

TestHandle::~TestHandle()
{
    std::fclose(ctx_.out);
    std::fclose(ctx_.err);
    std::free(outbuf_);
    std::free(errbuf_);
}

std::string TestHandle::out()
{
    // The buffer pointer and length of a memory stream are current only after a flush or a close.
    std::fflush(ctx_.out);
    return std::string(outbuf_, outlen_);
}

std::string TestHandle::err()
{
    std::fflush(ctx_.err);
    return std::string(errbuf_, errlen_);
}

Argv::Argv(const std::vector<std::string>& words) : words_{"tekvorn"}
{
    words_.insert(words_.end(), words.begin(), words.end());
    // Pointers are taken after the last insert, since growing words_ would leave them dangling.
    for (auto& w : words_) ptrs_.push_back(w.data());
    ptrs_.push_back(nullptr);
}

} // namespace tektest
