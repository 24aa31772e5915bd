#pragma once
// The page's record of its job and its loans (see ui_page_base_t): whether a job or a loan still
// uses the configuration, and the way back from their threads to the page. Only the page's own
// sources include it.
#include "ui_page_base.h"

#include "signal_lib/lib_stop_request.h"

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Shared with the page's jobs and loans: it outlives the page, so a worker's last touch never
// reaches a page that is already gone. A borrower waits for the job and for the results the job
// hands to the GUI thread; the page alone counts its loans.
struct ui_page_base_t::job_sync_t {
    // A generation job's results on their way to the configuration (a recalled one adopted, a read
    // import taken): queued for the GUI thread, being taken there, or none.
    enum class results_t { none, queued, taking };

    // What a job's end carries to the page. A call the page never runs (it went first) is dropped
    // by the GUI thread: what it carries then goes to a worker.
    struct carried_t {
        std::function<void()> step;
        ~carried_t();
    };

    std::mutex mutex;
    std::condition_variable done;
    int jobs = 0; // the page's job on its worker
    results_t results = results_t::none;
    int borrowers_waiting = 0; // in wait_for_cfg now: whatever ends their wait must wake them
    // The configuration the page holds now, for a borrower that takes it once the job is over.
    // Weak: the configuration's callbacks hold this record.
    std::weak_ptr<dsq::cfg_protocol_base_t> cfg;
    // Held while another thread posts a call to the page and taken again before the page runs
    // one: Qt's event queue orders the two already, this makes the order visible to race checkers
    // (ThreadSanitizer does not see inside Qt's own lock). It also guards page.
    std::mutex post_mutex;
    ui_page_base_t* page = nullptr; // null once the page let go (closed or destroyed)

    void count_job(int step);
    void wait_for_jobs();
    // Waits until no job uses the configuration and no results of one are left for the GUI thread
    // (on the borrower's thread, never the GUI thread), then gives the configuration the page holds.
    std::shared_ptr<dsq::cfg_protocol_base_t> wait_for_cfg();
    void hold_cfg(const std::shared_ptr<dsq::cfg_protocol_base_t>& held);
    int waiting_borrowers();
    // From the GUI thread, at the start of the queued results' step: false when they were dropped.
    bool begin_taking();
    void end_results();
    // A stop (or the page going) drops results still queued: nothing stopped is taken, and a
    // borrower goes on with the configuration as it is. Called after the stop request was raised.
    void drop_queued_results();
    bool attached();
    // Runs call in the page's thread while the page is there: at once from that thread, queued
    // from any other; dropped once the page let go. A call that runs may use the page: it is
    // alive until it lets go, and its posted events go with it.
    static void post(const std::shared_ptr<job_sync_t>& sync, std::function<void()> call);
    // The end of a generation job on its worker: its step goes to the page as results that a
    // borrower waits for, unless the job was stopped (then they go here) or the page let go.
    static void end_generation(const std::shared_ptr<job_sync_t>& sync, std::shared_ptr<carried_t> carried,
                               const dsq::lib_stop_request_t& stop);

private:
    // Queues call on the page, with post_mutex held; it runs while the page is still attached.
    static void _queue(const std::shared_ptr<job_sync_t>& sync, std::function<void()> call);
};
