#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Every result the wheel has shown, newest last, in a table of its own in
// "option.db" beside the saved lists. Each operation opens the file, works
// in one transaction and closes it again, as the saved lists do; a database
// without the table gets it on first use. Only the latest `capacity`
// results are kept.
class ResultHistory {
public:
    struct Entry {
        std::int64_t id = 0;
        std::int64_t time = 0;  // seconds since 1970, UTC
        std::string title;
        int options = 0;       // how many options the wheel had
        std::string listName;  // the saved list the wheel came from, or ""
    };
    // How often one option of a wheel has won, among the results of wheels
    // with as many options.
    struct Wins {
        std::string title;
        int wins = 0;
    };

    static constexpr int capacity = 10000;

    // The file to use; empty: "option.db" in the writable directory.
    explicit ResultHistory(std::string path = {});

    bool record(const std::string& title, int options, const std::string& listName, std::int64_t time);
    // At most `limit` results, newest first.
    std::vector<Entry> latest(int limit) const;
    // For each title (in the order given), its wins among the results of
    // wheels with `options` options; `total` gets how many such results
    // there are.
    std::vector<Wins> winsFor(const std::vector<std::string>& titles, int options, int& total) const;
    // Removes every result and hands them back, oldest first, for restore.
    bool clear(std::vector<Entry>& removed);
    // Puts removed results back with their ids.
    bool restore(const std::vector<Entry>& entries);

private:
    std::string filePath() const;
    std::string path;
};
