// The rows a benchmark gives the one table that `make bench` prints: each
// benchmark writes its rows to a file of its own in the results folder (tab
// separated: benchmark, case, measure, ratio, goal, detail), and bench_table
// prints every file of the folder as one table after the last benchmark.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace bench {

class Results {
public:
    // path: this benchmark's file; benchmark: its name in the table's first column.
    Results(std::string path, std::string benchmark) : path_(std::move(path)), benchmark_(std::move(benchmark))
    {
        std::remove(path_.c_str()); // a failed run leaves no rows of an older one
    }

    // A ratio against the baseline; goal and detail are free text.
    void row(const std::string& name, const std::string& measure, double ratio, const std::string& goal,
             const std::string& detail)
    {
        char value[32];
        std::snprintf(value, sizeof value, "%.2f", ratio);
        rows_.push_back(benchmark_ + "\t" + name + "\t" + measure + "\t" + value + "\t" + goal + "\t" + detail);
        std::fprintf(stderr, "%s\n", rows_.back().c_str());
    }

    // Writes the rows; false when the file could not be written.
    bool close() const
    {
        const std::string part = path_ + ".part";
        FILE* f = std::fopen(part.c_str(), "w");
        if (!f) return false;
        for (const std::string& r : rows_) std::fprintf(f, "%s\n", r.c_str());
        return std::fclose(f) == 0 && std::rename(part.c_str(), path_.c_str()) == 0;
    }

    // Empty when value meets the goal (at most or at least `goal`), else by
    // how much it misses: "over the goal by 0.24 (20 %)".
    static std::string miss(double value, double goal, bool atMost, const char* unit = "")
    {
        const double by = atMost ? value - goal : goal - value;
        if (by <= 0) return {};
        char text[96];
        std::snprintf(text, sizeof text, "%s the goal by %.2f%s (%.0f %%)", atMost ? "over" : "short of", by, unit,
                      100 * by / goal);
        return text;
    }

private:
    std::string path_;
    std::string benchmark_;
    std::vector<std::string> rows_;
};

} // namespace bench
