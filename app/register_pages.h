#pragma once
class page_table_t;

// Registers every page kind this program offers.
void register_pages(page_table_t& pages);
