// Edits typed into the Custom OFDM page's basic setup tree (and its block panel) with the keyboard,
// as a user makes them: the page holds its setup while the resource pictures' job runs and gives
// the field its focus back, and one edit still commits once, asks for one refresh and runs one
// pictures job. An edit that the hold interrupts is neither lost nor committed under the job, and
// commits once after.
#include "ofdm_test_support.h"
#include "page_view_test_support.h"
#include "ui_ofdm_basic_setup_tree.h"
#include "ui_ofdm_page.h"
#include "ui_ofdm_resource_mapping_widget.h"

#include "gui/widgets/ui_tree_setup.h"

#include <QtCore/QThreadPool>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>

#include <functional>
#include <memory>

using namespace brimvale_test;
using namespace ofdm_test;
using page_view_test::action;

namespace {

class ofdm_page_edits : public testing::Test {
protected:
    ofdm_page_edits()
    {
        capture_stdout([&] { page = std::make_unique<ui_ofdm_page_t>(); });
        page->show();
        QApplication::setActiveWindow(page.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(page.get()));
        // "Custom OFDM" shows the basic setup tree.
        emit page->get_navigation_tree()->itemClicked(page->get_navigation_tree()->topLevelItem(0)->child(0), 0);
        settle();
    }
    ~ofdm_page_edits() override
    {
        page.reset();
        QThreadPool::globalInstance()->waitForDone();
    }
    // Calls queued by the end of a job (an edit waiting for its field) run first. A page that
    // keeps asking starts job after job: the wait ends at its second extra job, not after 20 s.
    void settle() const
    {
        QCoreApplication::processEvents();
        const int jobs = page->get_pictures_jobs();
        EXPECT_TRUE(wait_until([&] { return !page->are_pictures_pending() || page->get_pictures_jobs() > jobs + 2; }));
        EXPECT_FALSE(page->are_pictures_pending()) << "the page keeps asking for pictures";
    }
    cfg_t* cfg() const { return page->get_ofdm_cfg(); }
    ui_ofdm_basic_setup_tree_t* tree() const { return page->get_basic_tree(); }

    std::unique_ptr<ui_ofdm_page_t> page;
};

struct edit_case_t {
    const char* what;
    std::function<QWidget*(ui_ofdm_basic_setup_tree_t*)> field;
    const char* typed;
    std::function<double(cfg_t&)> stored;
    double expected;       // what the configuration holds after the edit
    const char* kept_text; // what the field shows after it
    std::function<void(cfg_t&)> setup = {};
};

const edit_case_t k_edits[] = {
    {"FFT Length 100 (rounded)", [](auto* t) { return t->get_fft_length()->spin_box; }, "100",
     [](cfg_t& c) { return c.settings.get_fft_length(); }, 128, "128"},
    {"Idle Interval without a number (refused)", [](auto* t) { return t->get_idle_interval()->line_edit; }, "us",
     [](cfg_t& c) { return c.settings.get_frame_idle_interval(); }, 4e-6, "4 us"},
    {"Filter Length of a user-defined filter (refused)", [](auto* t) { return t->get_filter_length()->spin_box; },
     "64", [](cfg_t& c) { return c.settings.get_baseband_filter_length(); }, 32, "32",
     [](cfg_t& c) {
         c.settings.set_baseband_filter_enable(true);
         c.settings.set_baseband_filter_type(4);
     }},
    {"Initial Phase 15 (accepted)", [](auto* t) { return t->get_initial_phase()->line_edit; }, "15",
     [](cfg_t& c) { return c.settings.get_initial_phase(); }, 15, "15 \u00b0"},
    {"Number of OFDM Symbols 12 (accepted)", [](auto* t) { return t->get_symbol_number()->spin_box; }, "12",
     [](cfg_t& c) { return c.settings.get_frame_symbol_number(); }, 12, "12"},
};

// Return commits; the job's hold takes the focus and gives it back; leaving the field afterwards
// commits nothing more.
TEST_F(ofdm_page_edits, one_edit_finished_with_return_asks_for_one_refresh_and_one_pictures_job)
{
    for (const edit_case_t& c : k_edits) {
        SCOPED_TRACE(c.what);
        if (c.setup) {
            capture_stdout([&] { c.setup(*cfg()); });
            tree()->refresh_from_cfg();
            settle();
        }
        QWidget* field = c.field(tree());
        ASSERT_TRUE(field->isVisible());
        QSignalSpy refreshes(tree(), &ui_ofdm_basic_setup_tree_t::sig_update_resource_mapping_view);
        const int jobs = page->get_pictures_jobs();
        capture_stdout([&] {
            ASSERT_TRUE(type_over(field, QString::fromUtf8(c.typed)));
            QTest::keyClick(field, Qt::Key_Return);
            settle();
        });
        EXPECT_EQ(refreshes.count(), 1);
        EXPECT_EQ(page->get_pictures_jobs(), jobs + 1);
        EXPECT_DOUBLE_EQ(c.stored(*cfg()), c.expected);
        EXPECT_EQ(field_text(field), QString::fromUtf8(c.kept_text));
        EXPECT_EQ(QApplication::focusWidget(), field) << "the field keeps the keyboard";

        page->get_navigation_tree()->setFocus(Qt::TabFocusReason);
        capture_stdout([&] { settle(); });
        EXPECT_EQ(refreshes.count(), 1) << "leaving the field committed the edit again";
        EXPECT_EQ(page->get_pictures_jobs(), jobs + 1);
    }
}

// The block panel's typed fields take the same path: one edit, one refresh, one pictures job.
TEST_F(ofdm_page_edits, a_block_field_edit_asks_for_one_pictures_job)
{
    emit page->get_navigation_tree()->itemClicked(
        page->get_navigation_tree()->topLevelItem(0)->child(0)->child(0), 0);
    ui_ofdm_resource_mapping_widget_t* widget = page->get_mapping_widget();
    auto* boost = dynamic_cast<ui_line_widget_t*>(widget->get_field("Boost Level"));
    ASSERT_NE(boost, nullptr);
    ASSERT_TRUE(boost->isVisible());
    QSignalSpy refreshes(widget, &ui_ofdm_resource_mapping_widget_t::sig_update_resource_mapping_view);
    const int jobs = page->get_pictures_jobs();
    capture_stdout([&] {
        ASSERT_TRUE(type_over(boost->line_edit, "2"));
        QTest::keyClick(boost->line_edit, Qt::Key_Return);
        settle();
        page->get_navigation_tree()->setFocus(Qt::TabFocusReason);
        settle();
    });
    EXPECT_DOUBLE_EQ(cfg()->resources.get_block_boost_level(widget->get_current_block()), 2.0);
    EXPECT_EQ(refreshes.count(), 1);
    EXPECT_EQ(page->get_pictures_jobs(), jobs + 1);
}

// Typed, not finished, when Update holds the page: nothing reaches the configuration under the
// job, the text stays, and the edit commits once the field is back; Return then commits nothing.
TEST_F(ofdm_page_edits, an_edit_interrupted_by_the_hold_commits_once_after_it)
{
    const edit_case_t cases[] = {k_edits[0], k_edits[3]};
    for (const edit_case_t& c : cases) {
        SCOPED_TRACE(c.what);
        QWidget* field = c.field(tree());
        const double before = c.stored(*cfg());
        QSignalSpy refreshes(tree(), &ui_ofdm_basic_setup_tree_t::sig_update_resource_mapping_view);
        const int jobs = page->get_pictures_jobs();
        ASSERT_TRUE(type_over(field, QString::fromUtf8(c.typed)));
        capture_stdout([&] {
            action(*page, "Update")->trigger();
            ASSERT_TRUE(page->is_job_running());
            EXPECT_FALSE(field->isEnabled());
            EXPECT_DOUBLE_EQ(c.stored(*cfg()), before) << "committed under the job";
            EXPECT_EQ(field_text(field), QString::fromUtf8(c.typed)) << "the typed text is gone";
            ASSERT_TRUE(page_view_test::wait_for_results(*page));
            settle();
        });
        EXPECT_DOUBLE_EQ(c.stored(*cfg()), c.expected);
        EXPECT_EQ(field_text(field), QString::fromUtf8(c.kept_text));
        EXPECT_EQ(refreshes.count(), 1);
        EXPECT_EQ(page->get_pictures_jobs(), jobs + 1);
        EXPECT_TRUE(page_view_test::pulsing(*page)) << "the waveform shown is older than the edit";
        EXPECT_EQ(QApplication::focusWidget(), field);

        capture_stdout([&] {
            QTest::keyClick(field, Qt::Key_Return);
            page->get_navigation_tree()->setFocus(Qt::TabFocusReason);
            settle();
        });
        EXPECT_EQ(refreshes.count(), 1) << "the edit committed twice";
        EXPECT_EQ(page->get_pictures_jobs(), jobs + 1);
        capture_stdout([&] {
            action(*page, "Update")->trigger();
            ASSERT_TRUE(page_view_test::wait_for_results(*page));
            settle();
        });
    }
}

} // namespace
