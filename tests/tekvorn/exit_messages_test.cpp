// Exit messages by result code and first recorded error, and the texts in both languages.
#include "support/handle.h"

#include <gtest/gtest.h>

#include "tekvorn/qmr_texts.h"

using tektest::TestHandle;

namespace {

TEST(TekvornExitMessage, CodeAndFirstErrorChooseTheTexts)
{
    // Status, text and log line hang together: logLine is the last line of err with
    // (status-number) put in after the program name. The number is the recorded error when that
    // one picks the text, otherwise the exit code, so {61, 202} gives 131-202 while {82, 229}
    // gives 131-82.
    struct Case {
        int code;
        int firstError; // 0: none recorded
        std::string err;
        int status;
        std::string logLine;
    };
    const Case cases[] = {
        {101, 0, "tekvorn: [EX_CMDRJE] The control command rejected.\n", 221,
         "tekvorn: (221-101) [EX_CMDRJE] The control command rejected."},
        {61, 202, "tekvorn: Please check target file permission.\ntekvorn: [EW_SYSERR] Certificate file invalid.\n",
         131, "tekvorn: (131-202) [EW_SYSERR] Certificate file invalid."},
        {61, 206,
         "tekvorn: Please move 'tekvorncer' or 'log' file from the installation directory.\n"
         "tekvorn: [EW_SYSERR] The file is illegal.\n",
         131, "tekvorn: (131-206) [EW_SYSERR] The file is illegal."},
        {16, 240,
         "tekvorn: Please confirm the setting of HTTP_PROXY.\ntekvorn: [EW_UNWOPT] Invalid environment value.\n", 252,
         "tekvorn: (252-240) [EW_UNWOPT] Invalid environment value."},
        {81, 231, "tekvorn: Please confirm the setting of proxy server.\ntekvorn: [EW_WEBERR] Web access error.\n", 131,
         "tekvorn: (131-231) [EW_WEBERR] Web access error."},
        // 229 is no sub-error: the main row stays.
        {82, 229,
         "tekvorn: Input argument server is incorrect or server is not ready.\ntekvorn: [EW_WEBERR] Server is no "
         "response.\n",
         131, "tekvorn: (131-82) [EW_WEBERR] Server is no response."},
        {255, 0, "tekvorn: Please call to service center.\ntekvorn: [EW_SYSERR] System error.\n", 131,
         "tekvorn: (131-255) [EW_SYSERR] System error."},
        {99, 0, "tekvorn: Please call to service center.\ntekvorn: [EW_SYSERR] System error.\n", 131,
         "tekvorn: (131-99) [EW_SYSERR] System error."},
        {20, 0, "tekvorn: Please refer to the help.\ntekvorn: [EW_INVARG] Invalid argument.\n", 253,
         "tekvorn: (253-20) [EW_INVARG] Invalid argument."},
        {28, 0, "tekvorn: Please refer to the help.\ntekvorn: [EW_UNWCMD] Unknown command.\n", 230,
         "tekvorn: (230-28) [EW_UNWCMD] Unknown command."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.firstError));
        // The first recorded error and the log queue live in the handle, so each case needs a new
        // one; a shared handle would keep the error of an earlier case.
        TestHandle h;
        h->out[QMR_OUT_RINGLOG].hdlp = h.get();
        // Zero skips the call, so the exit code alone has to select the text.
        if (c.firstError != 0) qmr_setSysErrorInfo(h.get(), c.firstError, "text", nullptr);
        EXPECT_EQ(qmr_OutputExitMessage(h.get(), c.code), c.status);
        EXPECT_EQ(h->resultc, c.status);
        EXPECT_EQ(h.err(), c.err);
        // The next line indexes count - 1, which would lie before the array if nothing had been
        // queued.
        ASSERT_GE(h->logq.count, 1);
        EXPECT_EQ(std::string(h->logq.lines[h->logq.count - 1]), c.logLine);
    }
}

TEST(TekvornExitMessage, FirstRecordedErrorStaysFirst)
{
    TestHandle h;
    QMR_TRACE(h.get(), QMR_TR_ERROR, 202, "first");
    // The code differs from the first, so an overwrite would show in both code and text.
    QMR_TRACE(h.get(), QMR_TR_ERROR, 231, "second");
    EXPECT_EQ(h->firsterr.code, 202);
    EXPECT_STREQ(h->firsterr.msg, "first");
    // Levelled traces below the level and screen lines record nothing.
    TestHandle g;
    QMR_TRACE(g.get(), QMR_TR_INOUT, 0, "IN.");
    EXPECT_EQ(g->firsterr.recorded, 0);
}

TEST(TekvornExitMessage, EveryTextHasBothLanguages)
{
    // Ids run from 0 to QMR_T_COUNT - 1, so an id added without a text in either language fails
    // here. Equal texts fail too, which catches an entry that was copied but not translated.
    for (int id = 0; id < QMR_T_COUNT; ++id) {
        EXPECT_STRNE(qmr_text_lang(id, false), "") << id;
        EXPECT_STRNE(qmr_text_lang(id, true), "") << id;
        EXPECT_STRNE(qmr_text_lang(id, false), qmr_text_lang(id, true)) << id;
    }
    EXPECT_TRUE(qmr_locale_is_japanese(nullptr, nullptr, "ja_JP.UTF-8"));
    // The first argument that is neither null nor empty decides: "C" wins here over two Japanese
    // values, and the empty string in the next call lets "ja" win over "en_US".
    EXPECT_FALSE(qmr_locale_is_japanese("C", "ja_JP", "ja_JP"));
    EXPECT_TRUE(qmr_locale_is_japanese("", "ja", "en_US"));
    EXPECT_FALSE(qmr_locale_is_japanese(nullptr, nullptr, nullptr));
}

} // namespace
