// bench_table RESULTS: prints the rows every benchmark left in the results
// folder (see results.h) as one table, files in name order.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Columns are measured in characters, not bytes: case names hold UTF-8.
size_t width(const std::string& s)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so a two-byte "é"
    // has width 1.
    return size_t(
        std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// Empty cells are kept, so columns stay in place: two tabs in a row give an empty cell between
// them. The last cell runs to the end of the line.
std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return cells;
        start = tab + 1;
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s RESULTS\n", argv[0]);
        return 2;
    }
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code given, a folder that cannot be opened yields no entries instead of an
    // exception, and the run ends at the "no benchmark left rows" message.
    for (const auto& e : fs::directory_iterator(argv[1], ec))
        if (e.path().extension() == ".tsv") names.push_back(e.path().string());
    std::sort(names.begin(), names.end());
    // The heading is an ordinary row, so it counts for the widths, and a size of 1 later means
    // that no results were read.
    std::vector<std::vector<std::string>> rows = {{"benchmark", "case", "measure", "ratio", "goal", "detail"}};
    for (const std::string& name : names) {
        std::ifstream in(name);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) rows.push_back(split(line));
    }
    if (rows.size() == 1) {
        std::fprintf(stderr, "no benchmark left rows in %s\n", argv[1]);
        return 1;
    }
    std::vector<size_t> widths;
    for (const auto& r : rows)
        for (size_t i = 0; i < r.size(); ++i) {
            // Rows may differ in length. The index grows by one, so adding a single column is
            // enough before it is used.
            if (widths.size() <= i) widths.push_back(0);
            widths[i] = std::max(widths[i], width(r[i]));
        }
    std::printf("\n");
    for (size_t k = 0; k < rows.size(); ++k) {
        std::string line;
        for (size_t i = 0; i < rows[k].size(); ++i) {
            const std::string& cell = rows[k][i];
            // Cannot go below zero, since the width is the largest in that column, this cell
            // included.
            const size_t pad = widths[i] - width(cell);
            // Ratios to the right, text to the left.
            if (i == 3)
                line += std::string(pad, ' ') + cell;
            else
                line += cell + (i + 1 < rows[k].size() ? std::string(pad, ' ') : "");
            // Two spaces separate the columns. The last cell gets neither these nor padding,
            // unless it is a ratio, which is padded in front.
            if (i + 1 < rows[k].size()) line += "  ";
        }
        std::printf("%s\n", line.c_str());
        if (k == 0) {
            size_t total = 0;
            // Counts a separator after each column and takes the last one off again: widths 9 and
            // 4 give 11 + 6 - 2 = 15 dashes.
            for (size_t w : widths) total += w + 2;
            std::printf("%s\n", std::string(total - 2, '-').c_str());
        }
    }
    return 0;
}
