// The Toolkit page when set_cfg replaces its configuration while an import runs: the import's
// results belong to the configuration it was made for and are not shown for the new one; the
// new configuration is imported and shown once the running import is done.
#include "toolkit_test_support.h"
#include "page_view_test_support.h"
#include "window_test_support.h"

#include "engines/toolkit/cfg_toolkit.h"

#include <gtest/gtest.h>

#include <memory>

using namespace brimvale_test;
using namespace toolkit_test;
using page_view_test::action;
using page_view_test::shown_points;
using window_test::wait_for_job;

namespace {

std::unique_ptr<dsq::cfg_toolkit_t> ascii_cfg(const std::string& path, std::size_t lines)
{
    write_ascii(path, lines);
    auto cfg = std::make_unique<dsq::cfg_toolkit_t>();
    cfg->set_source_file_type(1);
    EXPECT_TRUE(cfg->load_ascii_file(path));
    return cfg;
}

TEST(toolkit_page_replaced_cfg, an_import_for_a_replaced_configuration_is_not_shown)
{
    temp_dir_t dir;
    ui_toolkit_page_t page;
    page.set_cfg(ascii_cfg(dir.file("first.txt"), 300));
    ASSERT_TRUE(wait_for_job(page));
    ASSERT_EQ(shown_points(page), 300);

    message_box_recorder_t boxes;
    action(page, "Update")->trigger();
    ASSERT_TRUE(page.is_job_running());
    // The replacement has built nothing yet: showing the old import's results for it would warn
    // that it holds no samples and empty the previews.
    page.set_cfg(ascii_cfg(dir.file("second.txt"), 700));
    for (int round = 0; round < 3 && (page.is_job_running() || shown_points(page) != 700); ++round)
        ASSERT_TRUE(wait_for_job(page));
    EXPECT_EQ(boxes.records.size(), 0);
    EXPECT_EQ(shown_points(page), 700);
    EXPECT_EQ(page.get_toolkit_cfg()->get_iq_data_ref().size(), 700u);
}

} // namespace
