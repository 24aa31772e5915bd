/*
 * Holds one create/holds pair per key 1 to 9, in an array indexed by the key itself (slot 0 stays
 * empty). An entry counts as registered when its create function is set, and set_entry stores one
 * only when holds is set too.
 */
#include "page_table.h"

#include <utility>

const QMap<int, QString> page_names{
    {0, QStringLiteral("Home")},
    {1, QStringLiteral("Bluetooth Low Energy")},
    {2, QStringLiteral("Bluetooth BR+EDR")},
    {3, QStringLiteral("Custom OFDM")},
    {4, QStringLiteral("802.105.4 O-QPSK BPSK")},
    {5, QStringLiteral("802.15.4 SUN FSK")},
    {6, QStringLiteral("802.15.4 SUN OFDM")},
    {7, QStringLiteral("ITU-T G.9959")},
    {8, QStringLiteral("Custom IQ")},
    {9, QStringLiteral("Toolkit")},
};

bool page_table_t::set_entry(int key, page_entry_t entry)
{
    if (key < k_first_key || key > k_last_key || !entry.create || !entry.holds)
        return false;
    // Setting a key again replaces its entry.
    entries_[std::size_t(key)] = std::move(entry);
    return true;
}

const page_entry_t* page_table_t::find(int key) const
{
    if (key < k_first_key || key > k_last_key || !entries_[std::size_t(key)].create)
        return nullptr;
    return &entries_[std::size_t(key)];
}

int page_table_t::key_of(const dsq::cfg_protocol_base_t* cfg) const
{
    if (!cfg)
        return 0;
    // Keys are tried from 1 upward and the first page whose holds accepts the configuration wins,
    // so overlapping classes resolve to the lowest key.
    for (int key = k_first_key; key <= k_last_key; ++key)
        if (const page_entry_t* entry = find(key); entry && entry->holds(cfg))
            return key;
    return 0;
}

int page_table_t::key_of_title(const QString& title) const
{
    for (int key = k_first_key; key <= k_last_key; ++key)
        if (page_names.value(key) == title && find(key))
            return key;
    return 0;
}
