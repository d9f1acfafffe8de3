#pragma once
// A table's columns, named once: the loader reads each cell through its column
// and the table checker judges the cells by the same list.
#include <cmath>
#include <string>
#include <vector>

#include "data/CSVManager.h"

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

namespace detail {
template <class M>
struct FieldOf;
template <class Row, class T>
struct FieldOf<T Row::*> {
    using RowType = Row;
};
}  // namespace detail

// Larger numbers are typing slips no design needs, and would overflow the sums
// and whole-point displays they feed: a number column reads them as 0.
inline constexpr float kMaxNumberMagnitude = 100000.0f;
inline bool IsNumberTooLarge(const std::string& cell) {
    float v = 0;
    return CSVManager::TryParseFloat(cell, v) && std::fabs(v) > kMaxNumberMagnitude;
}

// Readers for the plain cells: an integer or a number into one field of the row.
template <auto Field>
void ReadInteger(typename detail::FieldOf<decltype(Field)>::RowType& row, const std::string& cell) {
    row.*Field = CSVManager::ParseIntOrZero(cell);
}
template <auto Field>
void ReadNumber(typename detail::FieldOf<decltype(Field)>::RowType& row, const std::string& cell) {
    row.*Field = IsNumberTooLarge(cell) ? 0.0f : CSVManager::ParseFloatOrZero(cell);
}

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
