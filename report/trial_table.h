// The table of trials that the CSV and the workbook share: one row per trial in the order of
// the files and of the records in them, its columns, and each cell as text and, for a number,
// as that number.
#pragma once

#include <cstddef>
#include <string>

#include "report/class_results.h"

enum class cell_kind { text, number, height };

struct trial_cell {
    cell_kind kind;
    std::string text;   // a number's digits with the decimal mark asked for; "" for no value
    double number = 0;  // a number's value (a height rounded to its three decimals)
};

inline constexpr const char *trial_column_titles[] = {
    "Ficheiro", "Edição", "Registo",  "Número",    "Nome",       "Ensaio", "Problema", "Ao acaso",
    "A",        "B",      "C",        "Resultado", "Altura (m)", "Flor",   "Recorde mundial",
    "Recebido",
};
inline constexpr std::size_t trial_columns = std::size(trial_column_titles);

// The columns a class's table has: the last, when the class server received the trials, only
// when a file was read with the server's journal beside it.
std::size_t trial_columns_of(const class_results &results);

// The cells of one trial, in the order of the titles.
void trial_cells(const class_results &results, const class_trial &t, char decimal_mark,
                 trial_cell (&cells)[trial_columns]);

// "sim" / "não", as the report's marks are written.
const char *yes_no(bool value);
