#pragma once
// A Bluetooth tree on a real configuration, with its rows found by caption and the
// configuration's change reports counted (the shared fixture of tree_test_support.h).
#include "gui_test_support.h"
#include "tree_test_support.h"

#include <gtest/gtest.h>

namespace bluetooth_test {

template <class tree_t>
using tree_fixture_t = brimvale_test::cfg_tree_fixture_t<tree_t>;

} // namespace bluetooth_test
