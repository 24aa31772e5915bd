#pragma once
// The page kinds the program can build: per protocol type code 1 to 9 how to make a new page and
// which configurations such a page takes. main fills it; the main window builds every page through
// it, so a kind without an entry is simply not offered.
#include "files_io/cfg_protocol_base.h"

#include <QtCore/QMap>
#include <QtCore/QString>

#include <array>
#include <functional>

class ui_page_base_t;

// Protocol type code to page title, "Home" for 0 to "Toolkit" for 9. The title names the tab and
// selects the page to build (compared exactly).
extern const QMap<int, QString> page_names;

struct page_entry_t {
    // A new page without parent, with its default configuration.
    std::function<ui_page_base_t*()> create;
    // True for a configuration of the class the page holds.
    std::function<bool(const dsq::cfg_protocol_base_t*)> holds;
};

class page_table_t {
public:
    static constexpr int k_first_key = 1;
    static constexpr int k_last_key = 9;

    // False, nothing stored, for a key outside 1..9 or an entry without both functions.
    bool set_entry(int key, page_entry_t entry);
    // Registers page_t (default-constructible without parent) for configurations of cfg_t.
    template <class page_t, class cfg_t>
    bool register_page(int key);

    // The entry of the key, null when none is registered.
    const page_entry_t* find(int key) const;
    // The key whose page takes this configuration, 0 when none does.
    int key_of(const dsq::cfg_protocol_base_t* cfg) const;
    // The key whose title is `title` and that has a page, 0 when none.
    int key_of_title(const QString& title) const;

private:
    std::array<page_entry_t, k_last_key + 1> entries_;
};

template <class page_t, class cfg_t>
bool page_table_t::register_page(int key)
{
    return set_entry(key, {[] { return static_cast<ui_page_base_t*>(new page_t()); },
                           [](const dsq::cfg_protocol_base_t* cfg) { return dynamic_cast<const cfg_t*>(cfg) != nullptr; }});
}
