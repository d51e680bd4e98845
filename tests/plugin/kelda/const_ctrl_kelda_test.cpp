// The five newer-family model classes: constants, rows and defaults, building
// and numbering.
#include "plugin/kelda/const_ctrl_kelda.h"

#include "plugin/common/library.h"
#include "tests/plugin/kelda/kelda_bench.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace plugin;
using namespace plugin::kelda;
using kelda_test::KeldaBench;
using plugin_testkit::FakeSettings;

namespace {

// The getters hand back bare pointers without a length, so the caller has to supply the count. A
// null table gives "null" before the count is looked at, which keeps it apart from an empty table,
// whose text is "". The values 6, 7, 4, 5 with count 4 give "6,7,4,5".
std::string table(const std::int32_t* values, int count)
{
    if (values == nullptr) return "null";
    std::string text;
    for (int i = 0; i < count; ++i) text += (i ? "," : "") + std::to_string(values[i]);
    return text;
}

// The constant answers of a model in one line.
std::string constants(const CConstCtrl& m)
{
    std::ostringstream out;
    // Wording and order must match the expected strings of the constants test character for
    // character, so a new getter means changing the five strings there too. Both domain starts are
    // asked for even when the model has one domain: HN answers 0/4 and MN 50/100.
    out << "racks " << m.GetMaxRackCount() << " pairs " << m.GetCbxPairCount() << " domains " << m.GetDomainCount()
        << " max " << m.GetMaxBoxesPerDomain() << " loops " << m.GetLoopCount() << "x" << m.GetBoxesPerLoop() << " dkc "
        << m.GetDkcPerPair() << "x" << m.GetCtlPerDkc() << " cells " << m.GetPortCellCount() << " ports "
        << m.GetBackEndPortCount() << "/" << m.GetPortCount2() << " chb " << m.GetChbCount() << " kvn "
        << m.GetKvnCount() << " U " << m.GetDkcHeight() << " digits " << m.GetUnitIdDigits() << " title "
        << m.GetTitleVariant() << " base " << m.GetBaseDialogId() << " starts " << m.GetDomainStart(0) << "/"
        << m.GetDomainStart(1);
    return out.str();
}

// Two groups of eight digits, pairs first and then controllers. The digits are joined without a
// separator, so a position can be read as a path only while the answers stay below ten. In
// "01012323 00110011" path 2 is the third digit of each group: pair 0, controller 1.
std::string ports(const CConstCtrl& m)
{
    std::string text;
    for (int path = 0; path < 8; ++path) text += std::to_string(m.PairFromIndex(path));
    text += " ";
    for (int path = 0; path < 8; ++path) text += std::to_string(m.ControllerFromIndex(path));
    return text;
}

// Prints the packed rows in list order, so a comparison also catches two kinds that changed
// places. The last three hex digits are the ones defaults() prints in decimal: row 01040208 ends
// in 0x208, which appears there as 520.
std::string rows(const CConstCtrl& m)
{
    std::string text;
    for (const DriveBoxInfo& row : m.m_DriveBoxInfo) {
        char buffer[16];
        // A separating space, eight hex digits and the terminator take ten bytes, so the buffer of
        // 16 can't cut a row short.
        std::snprintf(buffer, sizeof buffer, "%s%08X", text.empty() ? "" : " ", static_cast<unsigned>(row.value));
        text += buffer;
    }
    return text;
}

// Looks up the six known types under the key (0, 0, type) and then adds the size of the whole map.
// An entry under another key isn't listed but still raises the size, so "256=1 519=2 of 2" also
// proves that the map holds nothing else.
std::string defaults(const CConstCtrl& m)
{
    std::string text;
    for (const std::uint16_t type : {TYPE_DKC, TYPE_KVH, TYPE_KVF, TYPE_KVQ, TYPE_KVB, TYPE_KVJ}) {
        const std::uint32_t n = countOf(m.m_UnitMap, UnitMapKey(0, 0, type));
        // Zero counts are left out. The type is masked to its low twelve bits and printed in
        // decimal, so 0x100 reads 256 and 0x207 reads 519.
        if (n != 0) text += (text.empty() ? "" : " ") + std::to_string(type & 0xFFF) + "=" + std::to_string(n);
    }
    return text + " of " + std::to_string(m.m_UnitMap.size());
}

} // namespace

TEST(KeldaModels, AnswerTheirConstantsAndPortTables)
{
    struct Case {
        int code;
        const char* constants;
        const char* ports; // PairFromIndex, then ControllerFromIndex, of paths 0..7
        const char* chbLabels;
        const char* backEnd;
    };
    // MN and SN expect the same strings. S1N differs from them in two numbers, 2 port cells
    // instead of 3 and 1 CHB instead of 2, while its label and port tables stay the same.
    const Case cases[] = {
        {MODEL_HN,
         "racks 5 pairs 1 domains 1 max 4 loops 8x1 dkc 1x2 cells 8 ports 4/0 chb 4 kvn 0 U 4 digits 2 title 0 base "
         "6914 starts 0/4",
         "01012323 00110011", "0,0,1,2,3", "6,7,4,5"},
        {MODEL_MH4,
         "racks 5 pairs 1 domains 2 max 50 loops 4x5 dkc 1x2 cells 8 ports 4/0 chb 4 kvn 0 U 4 digits 2 title 0 base "
         "6915 starts 0/50",
         "01012323 00110011", "0,0,1,2,3", "6,7,4,5"},
        {MODEL_MN,
         "racks 5 pairs 1 domains 1 max 50 loops 4x4 dkc 1x2 cells 3 ports 1/0 chb 2 kvn 0 U 2 digits 2 title 4 base "
         "6917 starts 50/100",
         "01010101 00110011", "0,0,2", "1"},
        {MODEL_SN,
         "racks 5 pairs 1 domains 1 max 50 loops 4x4 dkc 1x2 cells 3 ports 1/0 chb 2 kvn 0 U 2 digits 2 title 4 base "
         "6917 starts 50/100",
         "01010101 00110011", "0,0,2", "1"},
        {MODEL_S1N,
         "racks 5 pairs 1 domains 1 max 50 loops 4x4 dkc 1x2 cells 2 ports 1/0 chb 1 kvn 0 U 2 digits 2 title 4 base "
         "6917 starts 50/100",
         "01010101 00110011", "0,0,2", "1"},
    };
    for (const Case& c : cases) {
        KeldaBench bench(c.code);
        const CConstCtrl& m = *bench.model;
        EXPECT_EQ(constants(m), c.constants) << std::hex << c.code;
        EXPECT_EQ(ports(m), c.ports) << std::hex << c.code;
        // The label table is read to five entries for the models of height 4 and to three for
        // those of height 2. These lengths are written down here because the getter returns just a
        // pointer.
        EXPECT_EQ(table(m.GetChbLabelOffsets(), m.GetDkcHeight() == 4 ? 5 : 3), c.chbLabels) << std::hex << c.code;
        // Here the model gives the length itself: a count of 4 reads "6,7,4,5", a count of 1 reads
        // "1".
        EXPECT_EQ(table(m.GetBackEndPortPositions(), m.GetBackEndPortCount()), c.backEnd) << std::hex << c.code;
        EXPECT_EQ(m.GetPortPositions2(), nullptr);
        EXPECT_TRUE(m.UsesWeightedCount());
        // The options are joined with "or", so a single one that answers true fails the line. The
        // message doesn't tell which one it was.
        EXPECT_FALSE(m.HasSingleDualOption() || m.Has360HddOption() || m.HasDkbOption() || m.HasRackAddDelete());
        EXPECT_FALSE(m.AllowsLogicalEdit() || m.NumbersAcrossLoops() || m.IsChbRequired() || m.HasKvnBox());
        // DKC has no row in the list that rows() prints, yet the lookup must find one for it. The
        // result is dereferenced unchecked, so a lookup that returned null would crash the test
        // instead of failing it.
        EXPECT_EQ(m.FindDriveBoxInfo(TYPE_DKC)->value, DriveBoxInfo::make(TYPE_DKC, 1, 1).value);
        EXPECT_EQ(m.FindDriveBoxInfo(TYPE_KVN)->value, DriveBoxInfo::make(TYPE_KVN, 0, 0).value);
        EXPECT_EQ(m.m_SupportedChb, (std::vector<std::uint8_t>{1, 2, 4}));
    }
}

TEST(KeldaModels, WeighTheirTypesAndNameTheirDomains)
{
    KeldaBench hn(MODEL_HN), mh4(MODEL_MH4), mn(MODEL_MN);
    // The three models cover the three outcomes: HN weighs none of these types, MN weighs them
    // all, and MH4 weighs KVB and KVH but not KVJ. The MH4 expectation is therefore computed from
    // the type.
    for (const std::uint16_t t : {TYPE_KVB, TYPE_KVH, TYPE_KVJ}) {
        EXPECT_FALSE(hn.model->IsWeightedType(t));
        EXPECT_EQ(mh4.model->IsWeightedType(t), t != TYPE_KVJ);
        EXPECT_TRUE(mn.model->IsWeightedType(t));
    }
    EXPECT_EQ(mh4.model->GetDomainCaption(0), "Basic Loop");
    EXPECT_EQ(mh4.model->GetDomainCaption(1), "Option Loop");
    EXPECT_EQ(hn.model->GetDomainCaption(0), "");
    // MH4 prints a KVJ's path, anything else the counter.
    CConstData kvj;
    kvj.m_Type = TYPE_KVJ;
    kvj.m_Path = 6;
    // Copied so that the two units differ in nothing but their type. Both have path 6 and both are
    // asked with counter 51, so the answers 6 and 51 can come only from the type.
    CConstData kvb = kvj;
    kvb.m_Type = TYPE_KVB;
    EXPECT_EQ(mh4.model->AdjustPosition(51, kvj), 6);
    EXPECT_EQ(mh4.model->AdjustPosition(51, kvb), 51);
    // The same KVJ on HN gives back the counter 3, not its path 6: printing the path is particular
    // to MH4.
    EXPECT_EQ(hn.model->AdjustPosition(3, kvj), 3);
}

TEST(KeldaModels, ReadTheWiringPortFromTheFirstSelectionByte)
{
    KeldaBench bench(MODEL_MN);
    // The six pairs fit one sum: twice the low four bits, plus 1 if bit 0x10 is set, plus 4 if bit
    // 0x20 is set. So 0x13 gives 6 + 1 = 7, 0x21 gives 2 + 4 = 6 and 0x3F gives 30 + 1 + 4 = 35.
    const std::pair<std::uint8_t, int> cases[] = {{0x00, 0}, {0x01, 2}, {0x10, 1}, {0x13, 7}, {0x21, 6}, {0x3F, 35}};
    for (const auto& [p, slot] : cases) {
        CConstData unit;
        unit.m_Select[0] = p;
        EXPECT_EQ(bench.model->SlotFromRecord(unit), slot) << int(p);
    }
}

TEST(KeldaModels, OfferTheKindsThatAreOnAndTheirDefaults)
{
    using Prepare = std::function<void(FakeSettings&)>;
    const Prepare overseasOff = [](FakeSettings& s) { s.setOverseas(false); };
    struct Case {
        const char* what;
        int code;
        Prepare prepare;
        const char* rows;
        const char* defaults;
    };
    // In these cases the default is one DKC plus the kind of the first remaining row, two of it if
    // that is KVH and otherwise one. Switching a kind off therefore moves the default too: MH4
    // goes from 519 to 517 when KVH drops out and to 513 when KVF goes as well. For MN, switching
    // off row 7 leaves the same result as S1N shows without OVERSEAS.
    const Case cases[] = {
        {"HN", MODEL_HN, {}, "01040208", "256=1 520=1 of 2"},
        {"MH4", MODEL_MH4, {}, "01020207 01080205 01100201 01100200", "256=1 519=2 of 2"},
        {"MH4 without OVERSEAS", MODEL_MH4, overseasOff, "01080205 01100201 01100200", "256=1 517=1 of 2"},
        {"MH4 without OVERSEAS and KVF", MODEL_MH4,
         [](FakeSettings& s) {
             s.setOverseas(false);
             s.switchOffBox(5);
         },
         "01100201 01100200", "256=1 513=1 of 2"},
        {"MN", MODEL_MN, {}, "01020207 01080205 01080201 01080200", "256=1 519=2 of 2"},
        {"MN with KVH off", MODEL_MN, [](FakeSettings& s) { s.switchOffBox(7); }, "01080205 01080201 01080200",
         "256=1 517=1 of 2"},
        {"S1N without OVERSEAS", MODEL_S1N, overseasOff, "01080205 01080201 01080200", "256=1 517=1 of 2"},
        // Both values are compared byte for byte.
        {"OVERSEAS \"On\" is not on", MODEL_SN, [](FakeSettings& s) { s.marketValues[1] = "On"; },
         "01080205 01080201 01080200", "256=1 517=1 of 2"},
        {"a kind named \"Off\" stays", MODEL_HN, [](FakeSettings& s) { s.setBoxName(8, "Off"); }, "01040208",
         "256=1 520=1 of 2"},
    };
    for (const Case& c : cases) {
        // The preparation goes in through the constructor because the model is initialized there,
        // and changing the settings afterwards would come too late. An empty function means that
        // the settings stay as they are.
        KeldaBench bench(c.code, c.prepare);
        EXPECT_EQ(rows(*bench.model), c.rows) << c.what;
        EXPECT_EQ(defaults(*bench.model), c.defaults) << c.what;
    }
}

TEST(KeldaModels, FailToInitializeWithoutAnyKind)
{
    struct Case {
        const char* what;
        int code;
        std::vector<int> off;
        bool overseas;
    };
    // Row 8 is the one kind HN offers, so switching it off is enough. MH4 leaves row 7, KVH,
    // switched on, but that kind needs OVERSEAS as well, so nothing remains.
    const Case cases[] = {
        {"HN without KVJ", MODEL_HN, {8}, true},
        {"MN without any kind", MODEL_MN, {5, 7, 1, 0}, true},
        {"MH4 with KVH on but OVERSEAS off", MODEL_MH4, {5, 1, 0}, false},
    };
    for (const Case& c : cases) {
        // The bench is built inside the macro because its constructor initializes the model and so
        // is what throws. The list of rows to switch off differs per case, which is why the lambda
        // captures the case by reference.
        EXPECT_THROW(KeldaBench(c.code,
                                [&](FakeSettings& s) {
                                    for (const int row : c.off) s.switchOffBox(row);
                                    s.setOverseas(c.overseas);
                                }),
                     std::exception)
            << c.what;
    }
}

TEST(KeldaModels, TheVariantTableHasFiveRowsAndOnlyHnStartsFromADump)
{
    const ModelTableRow* table = variantTable();
    // The order is that of the table rows, with MH4 last although the other tests name it second.
    // Moving a row of the table fails here.
    const int codes[] = {MODEL_HN, MODEL_MN, MODEL_SN, MODEL_S1N, MODEL_MH4};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(table[i].modelCode, codes[i]);
        // A fatal check, since the next line calls through this pointer.
        ASSERT_NE(table[i].createModel, nullptr);
        const auto model = table[i].createModel();
        // The cast to a reference throws when the row creates some other class, so the test fails
        // there before the code is compared.
        EXPECT_EQ(dynamic_cast<CConstCtrlKELDA&>(*model).spec().modelCode, codes[i]);
        // Compares two truth values, so it fails both when HN lacks an analyzer and when another
        // variant has one.
        EXPECT_EQ(table[i].createAnalyzer != nullptr, codes[i] == MODEL_HN) << std::hex << codes[i];
        EXPECT_EQ(table[i].lanDialog, nullptr);
    }
    EXPECT_EQ(table[5].createModel, nullptr); // the end row
}

TEST(KeldaModels, TheMnNoteIsStringKvfUnlessKvfIsOff)
{
    // The leading blanks and the line break belong to the text that is compared.
    const std::string english =
        "        Restrictions apply to mounting KVF.\n        For details, see NELK User's Guide.";
    // S1N takes this part in place of MN: the note is the same for both.
    KeldaBench mn(MODEL_S1N);
    EXPECT_EQ(mn.model->GetNoteText(), english);
    // The language is a global that is read when the note is asked for, not when the model is
    // built, so the same model answers in the other language right after the change.
    PluginLanguage = 0;
    EXPECT_EQ(mn.model->GetNoteText(),
              "     KVFを配置する場合は搭載ルールに制限があるため、\n     NELKユーザーズガイドを参照して下さい。");
    // Back to 1 before the next models are asked, and so that tests running later in this process
    // find English again. The checks above are non-fatal, so this line is reached even when one of
    // them fails.
    PluginLanguage = 1;
    KeldaBench kvfOff(MODEL_MN, [](FakeSettings& s) { s.switchOffBox(5); });
    EXPECT_EQ(kvfOff.model->GetNoteText(), "");
    KeldaBench hn(MODEL_HN), mh4(MODEL_MH4);
    EXPECT_EQ(hn.model->GetNoteText(), "");
    EXPECT_EQ(mh4.model->GetNoteText(), "");
}

TEST(KeldaBuilding, NumbersEachVariantsDefaults)
{
    struct Case {
        const char* what;
        int code;
        plugin_testkit::Counts counts;
        const char* boxes;
    };
    // A line reads rack/box@height, kind, number, path/depth and half. The heights start at the
    // DKC's own, 4 for HN and MH4 and 2 for MN, and grow by 2 for each box. The two halves of a
    // KVJ share a number, while those of a KVH have one each, so two KVH take #50 to #53. Numbers
    // start at the domain's start: #50 for MN and for the option loop of MH4, whose fifth KVB
    // wraps from path 7 back to path 4 at depth 1.
    const Case cases[] = {
        {"HN: four KVJ fill the eight paths of depth 0",
         MODEL_HN,
         {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVJ), 4}},
         "0/1@4 KVJ #00 p0/d0 h0 n0\n0/1@4 KVJ #00 p1/d0 h1 n0\n"
         "0/2@6 KVJ #01 p2/d0 h0 n0\n0/2@6 KVJ #01 p3/d0 h1 n0\n"
         "0/3@8 KVJ #02 p4/d0 h0 n0\n0/3@8 KVJ #02 p5/d0 h1 n0\n"
         "0/4@10 KVJ #03 p6/d0 h0 n0\n0/4@10 KVJ #03 p7/d0 h1 n0\n"},
        {"MN: after a first KVB every second path",
         MODEL_MN,
         {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVB), 4}},
         "0/1@2 KVB #50 p0/d0 h0 n0\n0/2@4 KVB #51 p2/d0 h0 n0\n0/3@6 KVB #52 p0/d1 h0 n0\n"
         "0/4@8 KVB #53 p2/d1 h0 n0\n"},
        {"MN: after a first KVH all four paths",
         MODEL_MN,
         {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVH), 2}, {UnitMapKey(0, 0, TYPE_KVB), 2}},
         "0/1@2 KVH #50 p0/d0 h0 n0\n0/1@2 KVH #51 p1/d0 h1 n0\n0/2@4 KVH #52 p2/d0 h0 n0\n"
         "0/2@4 KVH #53 p3/d0 h1 n0\n0/3@6 KVB #54 p0/d1 h0 n0\n0/4@8 KVB #55 p1/d1 h0 n0\n"},
        {"MH4: the option loop from #50 on paths 4 to 7",
         MODEL_MH4,
         {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVH), 1}, {UnitMapKey(0, 1, TYPE_KVB), 5}},
         "0/1@4 KVH #00 p0/d0 h0 n0\n0/1@4 KVH #01 p1/d0 h1 n0\n"
         "0/2@6 KVB #50 p4/d0 h0 n0\n0/3@8 KVB #51 p5/d0 h0 n0\n0/4@10 KVB #52 p6/d0 h0 n0\n"
         "0/5@12 KVB #53 p7/d0 h0 n0\n0/6@14 KVB #54 p4/d1 h0 n0\n"},
    };
    for (const Case& c : cases) {
        KeldaBench bench(c.code);
        // Fatal, because the front of the unit list is read below.
        ASSERT_TRUE(bench.build(c.counts)) << c.what;
        EXPECT_EQ(bench.boxes(), c.boxes) << c.what;
        // The DKC comes first in the list. On MN it carries a number of its own, "#00", outside
        // the #50 range of the drive boxes; HN and MH4 leave it empty.
        const CConstData& dkc = *bench.model->m_pUnitList->front();
        EXPECT_EQ(dkc.m_UnitNo, c.code == MODEL_MN ? "#00" : "") << c.what;
    }
}

TEST(KeldaBuilding, HnRefusesAFifthKvj)
{
    KeldaBench bench(MODEL_HN);
    ASSERT_TRUE(bench.build({{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVJ), 4}}));
    // Four boxes end with number 4 at height 10, so 5 at height 12 is the next regular place. The
    // position is thus in order, and the count alone makes the insert fail.
    EXPECT_EQ(bench.model->InsertUnits({0, 5, 12}, 0, 0, TYPE_KVJ), -1);
    EXPECT_EQ(bench.lastText(), "KVJ has more rack-mountable numbers than allowed.");
    // One DKC and four KVJ of two halves make nine units; a refused insert must leave nothing
    // behind.
    EXPECT_EQ(bench.model->m_pUnitList->size(), 9u);
}

TEST(KeldaBuilding, MnSkipsEverySecondPathOnlyAfterAOneUnitFirstBox)
{
    KeldaBench bench(MODEL_MN);
    // Sets type, number, path and depth by hand instead of building a configuration, so a list can
    // hold exactly one box at a chosen place.
    auto box = [](std::uint16_t type, int path, int depth) {
        auto u = std::make_unique<CConstData>();
        u->m_Type = type;
        u->m_Number = 0;
        u->m_Path = path;
        u->m_Depth = depth;
        return u;
    };
    UnitList none;
    UnitList kvbFirst;
    kvbFirst.push_back(box(TYPE_KVB, 0, 0));
    UnitList kvhFirst;
    kvhFirst.push_back(box(TYPE_KVH, 0, 0));
    struct Case {
        const char* what;
        const UnitList& given;
        bool currentHasKvb; // the model's own list holds a KVB at path 0, depth 0
        PathCursor from;
        PathCursor to;
    };
    // With a KVB at path 0, depth 0 the odd paths are passed over. From path 0 the step reaches 1
    // and goes on to 2; from path 2 it reaches 3 and goes on to path 0 of the next depth. From
    // path 3 the step itself wraps to path 0, which is even and so is kept. The last two cases fix
    // the order of the lookup: the given list first, the model's own list if that has no box at
    // the first place.
    const Case cases[] = {
        {"before the first place", none, false, {-1, -1}, {0, 0}},
        {"nothing at the first place: the base step", none, false, {0, 0}, {1, 0}},
        {"a KVB first: the next path is skipped", kvbFirst, false, {0, 0}, {2, 0}},
        {"a KVB first: wrapping takes the next depth", kvbFirst, false, {2, 0}, {0, 1}},
        {"a KVB first: path 0 of the next depth is not skipped", kvbFirst, false, {3, 0}, {0, 1}},
        {"a KVH first: every path", kvhFirst, false, {0, 0}, {1, 0}},
        {"the model's list answers when the given one has none", none, true, {0, 0}, {2, 0}},
        {"the given list answers first", kvhFirst, true, {0, 0}, {1, 0}},
    };
    for (const Case& c : cases) {
        // The cases share one bench, so the box of the case before has to go first. This also
        // removes the DKC, which the step can do without.
        bench.model->m_pUnitList->clear();
        if (c.currentHasKvb) bench.model->m_pUnitList->push_back(box(TYPE_KVB, 0, 0));
        PathCursor cursor = c.from;
        bench.model->NextSlotPosition(0, cursor, c.given);
        EXPECT_EQ(cursor.path, c.to.path) << c.what;
        EXPECT_EQ(cursor.depth, c.to.depth) << c.what;
    }
    // NextSlotPositionAt is reached through the MN class; the reference cast throws if the bench
    // ever made another one.
    auto& mn = dynamic_cast<CConstCtrlKELDAMN&>(*bench.model);
    PathCursor cursor{0, 0}; // the model's list holds a KVB first, and the base step ignores it
    mn.NextSlotPositionAt(0, cursor);
    EXPECT_EQ(cursor.path, 1);
    // Path 3 is the last of the four, so the plain step goes to path 0 and from depth 2 to 3.
    cursor = {3, 2};
    mn.NextSlotPositionAt(0, cursor);
    EXPECT_EQ(cursor.path, 0);
    EXPECT_EQ(cursor.depth, 3);
}

TEST(KeldaBuilding, MnInsertsByTheBaseStepWhenTheFirstPlaceIsEmpty)
{
    for (const bool firstPlaceEmpty : {true, false}) {
        KeldaBench bench(MODEL_MN);
        ASSERT_TRUE(bench.build({{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVB), 2}}));
        // A loaded file's boxes at paths 1 and 2 (out of filling order), or at 0 and 2.
        CConstData& first = *(*bench.model->m_pUnitList)[1];
        // The build put the two KVB on paths 0 and 2. Moving the first to path 1 leaves path 0,
        // depth 0 empty, so there is no first box to decide about skipping.
        if (firstPlaceEmpty) first.m_Path = 1;
        // Both runs continue from path 2. Without a first box the plain step gives p3/d0; with the
        // KVB at path 0 that odd path is skipped and the new box lands on p0/d1. Number and height
        // are the same either way.
        ASSERT_EQ(bench.model->InsertUnits({0, 3, 6}, 0, 0, TYPE_KVB), 0);
        const CConstData& added = *bench.model->m_pUnitList->back();
        EXPECT_EQ(plugin_testkit::describe(added),
                  firstPlaceEmpty ? "0/3@6 KVB #52 p3/d0 h0 n0" : "0/3@6 KVB #52 p0/d1 h0 n0");
    }
}
