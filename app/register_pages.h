#pragma once
class page_table_t;

// Registers every page kind this program offers.
void register_pages(page_table_t& pages);

// The table register_pages fills, built once on first use (for tools and tests that drive the
// program's own window).
const page_table_t& program_pages();
