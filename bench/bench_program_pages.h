#pragma once
// The page table the program fills at start, for the benchmarks that drive its main window.
#include "register_pages.h"

#include "gui/shell/page_table.h"

inline const page_table_t& program_pages()
{
    static const page_table_t table = [] {
        page_table_t pages;
        register_pages(pages);
        return pages;
    }();
    return table;
}
