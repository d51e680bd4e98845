/*
 * Checks the default mapping of CDumpAnalyze from a box index to a word index, with one analyzer
 * pointed first at the Voks model and then at the Mn model.
 */
#include "plugin/common/dump_analyze.h"

#include "plugin/common/entry.h"
#include "tests/fixtures/nelktemp/nelktemp.h"
#include "tests/plugin/common/kit/plugin_testkit.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace plugin;
using plugin_testkit::Bench;
using plugin_testkit::Column;
using plugin_testkit::ProgramFolder;
namespace fixture = nelktemp_fixture;

TEST(DumpAnalysisBase, WordIndexFormulaOfTheGeometry)
{
    // The base formula for a weighted model of 8 loops of 8 boxes, and for the
    // titled variants.
    Bench voks(Column::Voks);
    Bench mn(Column::Mn);
    CDumpAnalyze base;
    base.m_pConstCtrl = &voks.model;
    EXPECT_EQ(base.MapWordIndex(0), 0);
    // Inside a loop each box adds 16 and each further loop adds 1, so 8 gives 1. Index 64 starts
    // the next block, at 8 times 16, or 128.
    EXPECT_EQ(base.MapWordIndex(1), 16);
    EXPECT_EQ(base.MapWordIndex(8), 1);
    EXPECT_EQ(base.MapWordIndex(64), 128);
    base.m_pConstCtrl = &mn.model;
    EXPECT_EQ(base.MapWordIndex(0), 0);
    EXPECT_EQ(base.MapWordIndex(1), 16);
    EXPECT_EQ(base.MapWordIndex(250), 9);
}
