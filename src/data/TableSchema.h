#pragma once
// A table's columns, named once: the loader reads each cell through its column
// and the table checker judges the cells by the same list.
#include <string>
#include <vector>

namespace Quellora {

enum class CellKind {
    Integer,  // reads 0 when not an integer
    Number,   // reads 0 when not a number
    Text,     // taken as written
    Word,     // one of a few words; any other reads as the fallback
};

template <class Row>
struct TableColumn {
    const char* name = "";
    CellKind kind = CellKind::Text;
    void (*read)(Row& row, const std::string& cell) = nullptr;
    // Number: a negative value breaks play.
    bool nonNegative = false;
    // Word: the words the game knows, what the column holds ("movement") and
    // what an unknown word reads as.
    bool (*isWord)(const std::string& word) = nullptr;
    const char* wordMeaning = "";
    const char* fallback = "";
};

template <class Row>
using TableColumns = std::vector<TableColumn<Row>>;

// Null when `name` is no column of the table.
template <class Row>
const TableColumn<Row>* FindColumn(const TableColumns<Row>& columns, const std::string& name) {
    for (const auto& c : columns)
        if (name == c.name) return &c;
    return nullptr;
}

template <class Row>
std::vector<std::string> ColumnNames(const TableColumns<Row>& columns) {
    std::vector<std::string> names;
    for (const auto& c : columns) names.emplace_back(c.name);
    return names;
}

}  // namespace Quellora
